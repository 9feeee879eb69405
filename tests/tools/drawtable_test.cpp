/*
 * Checks the draw CSV reader and the draw table writer. The reader tests feed CSV text through an
 * in-memory stream and look at the parsed dates and numbers, the year-correction warnings, and the
 * line number in error messages. The writer tests write into a fresh TempDir and reopen the result
 * with the program's TTable. They check the field layout, the stored values and the primary index
 * file, and that a refused write leaves an older table as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/db/db.h"
#include "tests/support/temp_dir.h"
#include "tools/drawtable/draw_csv.h"
#include "tools/drawtable/draw_table_writer.h"

namespace fs = std::filesystem;

namespace {

drawtable::DrawList Read(const std::string& csv) {
  std::istringstream in(csv);
  return drawtable::ReadDrawsCsv(in);
}

std::string DateOf(const drawtable::Draw& draw) { return dates::FormatShortDate(draw.date); }

const char* const kHeader = "Date,Num1,Num2,Num3,Num4,Num5,Num6,Bonus\r\n";

TEST(DrawCsvTest, ReadsQuotedDatesAndSixNumbers) {
  // The blank line between the draws is skipped and the eighth (Bonus) column is never read, so
  // two draws of six numbers result.
  auto list = Read(std::string(kHeader) + "\"June 12, 1982\",3,11,12,14,41,43,13\r\n\r\n" +
                   "\"Febraury 5, 2020\",1,3,6,24,29,45,48\r\n");
  ASSERT_EQ(list.draws.size(), 2u);
  EXPECT_EQ(DateOf(list.draws[0]), "12.06.1982");
  EXPECT_EQ(list.draws[0].numbers, (std::array<int, 6>{3, 11, 12, 14, 41, 43}));
  EXPECT_EQ(DateOf(list.draws[1]), "05.02.2020");  // known by its first three letters
  EXPECT_TRUE(list.warnings.empty());
}

TEST(DrawCsvTest, MistypedYearTakesTheYearThatFitsBetweenItsNeighbours) {
  auto list = Read(std::string(kHeader) + "\"September 12, 2012\",1,2,3,4,5,6,7\n" +
                   "\"September 15, 2021\",1,2,3,4,5,6,7\n" + "\"September 19, 2012\",1,2,3,4,5,6,7\n" +
                   "\"October 12, 2022\",1,2,3,4,5,6,7\n" + "\"December 28, 2023\",1,2,3,4,5,6,7\n" +
                   "\"February 18, 2023\",1,2,3,4,5,6,7\n");
  EXPECT_EQ(DateOf(list.draws[1]), "15.09.2012");
  EXPECT_EQ(DateOf(list.draws[4]), "28.12.2022");
  ASSERT_EQ(list.warnings.size(), 2u);
  EXPECT_NE(list.warnings[0].find("line 3"), std::string::npos);
}

TEST(DrawCsvTest, ABadLineNamesItsNumber) {
  const char* bad[] = {"\"Jun 31, 1982\",1,2,3,4,5,6", "\"Smarch 1, 1982\",1,2,3,4,5,6", "\"June 1, 1982\",1,2,3,4,5",
                       "\"June 1, 1982\",1,2,x,4,5,6", "June 1 1982,1,2,3,4,5,6"};
  for (const char* line : bad) {
    try {
      Read(std::string(kHeader) + "\"June 12, 1982\",3,11,12,14,41,43,13\n" + line + "\n");
      ADD_FAILURE() << line;
    } catch (const std::runtime_error& e) {
      // rfind with position 0 checks that the message starts with the prefix.
      EXPECT_EQ(std::string(e.what()).rfind("line 3:", 0), 0u) << e.what();
    }
  }
}

class DrawTableWriterTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return temp.Path(name); }

  TempDir temp;
  // This is initialised after temp because members are built in declaration order.
  std::string folder = temp.Path();
};

TEST_F(DrawTableWriterTest, WritesTheDrawRecordKeyedWithItsIndex) {
  auto list = Read(std::string(kHeader) + "\"June 12, 1982\",3,11,12,14,41,43,13\n" +
                   "\"June 19, 1982\",8,33,36,37,39,41,9\n");
  drawtable::WriteDrawTable(File("sayisal.DB"), list.draws);
  EXPECT_TRUE(fs::exists(File("sayisal.PX")));
  EXPECT_FALSE(fs::exists(File("sayisal.DB.tmp")));

  TTable table;
  table.DatabaseName = folder;
  table.TableName = "sayisal.db";
  table.Open();
  const char* names[] = {"TARIH", "ÇEKILIS", "R1", "R2", "R3", "R4", "R5", "R6", "SS",
                         "B6",    "B66",     "B5", "B55", "B4", "B44", "B3", "B33"};
  const TFieldType types[] = {ftDate, ftString, ftSmallint, ftSmallint, ftSmallint, ftSmallint,
                              ftSmallint, ftSmallint, ftSmallint, ftString, ftString, ftString,
                              ftString, ftString, ftString, ftString, ftString};
  ASSERT_EQ(table.FieldCount(), 17);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(table.Fields(i)->FieldName(), names[i]);
    EXPECT_EQ(table.Fields(i)->DataType(), types[i]) << names[i];
  }
  EXPECT_EQ(table.FieldByName("ÇEKILIS")->Size(), 12);
  EXPECT_EQ(table.FieldByName("B33")->Size(), 22);
  table.Last();
  EXPECT_EQ(table.FieldByName("TARIH")->AsString.get(), "19.06.1982");
  // The second draw's ÇEKILIS holds "2", its position in the list counted from one.
  EXPECT_EQ(table.FieldByName("ÇEKILIS")->AsString.get(), "2");
  EXPECT_EQ(table.FieldByName("R6")->AsInteger, 41);
  EXPECT_FALSE(table.FieldByName("SS")->IsNull());
  EXPECT_TRUE(table.FieldByName("B6")->IsNull());
}

TEST_F(DrawTableWriterTest, FallingDatesNeedAnUnkeyedTable) {
  auto rising = Read(std::string(kHeader) + "\"June 12, 1982\",3,11,12,14,41,43,13\n");
  drawtable::WriteDrawTable(File("sayisal.DB"), rising.draws);
  auto falling = Read(std::string(kHeader) + "\"June 19, 1982\",8,33,36,37,39,41,9\n" +
                      "\"June 12, 1982\",3,11,12,14,41,43,13\n");
  // A keyed table needs rising dates, so the falling list is refused here. The unkeyed write below
  // accepts the same list.
  EXPECT_THROW(drawtable::WriteDrawTable(File("sayisal.DB"), falling.draws), std::runtime_error);

  drawtable::WriteDrawTable(File("sayisal.DB"), falling.draws, {.keyed = false});
  EXPECT_FALSE(fs::exists(File("sayisal.PX")));  // the old index went with the old table
  TTable table;
  table.DatabaseName = folder;
  table.TableName = "sayisal";
  table.Open();
  EXPECT_EQ(table.RecordCount(), 2);
  // Right after Open the current record is the first one, so R1 shows the first draw's first
  // number, 8.
  EXPECT_EQ(table.FieldByName("R1")->AsInteger, 8);
}

// Small blocks of four draws each, so a table the program cannot open is quick to ask for. Nothing
// is written then, and an older table stays as it was.
TEST_F(DrawTableWriterTest, RefusesMoreDrawsThanTheProgramOpens) {
  auto one = Read(std::string(kHeader) + "\"June 12, 1982\",3,11,12,14,41,43,13\n");
  drawtable::WriteDrawTable(File("sayisal.DB"), one.draws);
  const auto before = fs::file_size(File("sayisal.DB"));
  // 4 × 32767 + 1 = 131069 draws, one more than 32767 blocks of four can hold.
  std::vector<drawtable::Draw> draws(4 * 32767 + 1, one.draws[0]);
  try {
    drawtable::WriteDrawTable(File("sayisal.DB"), draws, {.keyed = false, .blockSizeKiB = 1});
    ADD_FAILURE() << "written";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("too many draws"), std::string::npos) << e.what();
  }
  // The unchanged size and the absent .tmp file show that the refused write neither altered the
  // old table nor left a partial one behind.
  EXPECT_EQ(fs::file_size(File("sayisal.DB")), before);
  EXPECT_FALSE(fs::exists(File("sayisal.DB.tmp")));
}

}  // namespace
