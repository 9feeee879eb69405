/*
 * Tests TTable against Paradox files written by the pxlib fixture: value types and empty fields,
 * block-chain order in keyed tables, lookup of the file by name, persistent fields, cursor flags
 * and MoveBy, column reads and overrides, and data source notices. Each test writes its tables
 * into its own temporary folder. The files are written with pxlib and read back through TTable;
 * checks on the raw bytes show that TTable never writes to them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/db/db.h"
#include "platform/db/dates.h"
#include "platform/db/paradox_c.h"
#include "tests/platform/db/px_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Four draws in date order.
std::vector<fixture::Row> FourDraws() {
  // Their R1 values are 3, 8, 5 and 4, the sequence the walks below expect.
  return {fixture::DrawRow(1982, 6, 12, "1", {3, 11, 12, 14, 41, 43}),
          fixture::DrawRow(1982, 6, 19, "2", {8, 33, 36, 37, 39, 41}),
          fixture::DrawRow(1982, 8, 7, "3", {5, 10, 23, 27, 37, 38}),
          fixture::DrawRow(1982, 8, 14, "4", {4, 15, 30, 37, 46, 48})};
}

// `count` draws numbered 1.., R1 = the running number, on consecutive days.
std::vector<fixture::Row> NumberedDraws(int count) {
  // Counting from i = 1 puts the first draw one Paradox day after the first day of year 2000.
  std::vector<fixture::Row> rows;
  for (int i = 1; i <= count; ++i) {
    dates::CivilDate date = dates::CivilFromParadoxDay(dates::ParadoxDayFromCivil({2000, 1, 1}) + i);
    rows.push_back(fixture::DrawRow(date.year, date.month, date.day, std::to_string(i), {i, 2, 3, 4, 5, 6}));
  }
  return rows;
}

// Counts the change notices that reach a data link through its data source.
class RecordingLink : public TDataLink {
 public:
  void DataSetChanged() override { ++count; }
  int count = 0;
};

class TableTest : public ::testing::Test {
 protected:
  // The file is written with an upper-case ".DB" and opened as lower-case "sayisal.db", so every
  // test relies on the name lookup ignoring case.
  void WriteDraws(const std::vector<fixture::Row>& rows, const std::string& name = "sayisal.DB",
                  const fixture::Options& options = {}) {
    fixture::WriteTable(folder.Path(name), fixture::DrawFields(), rows, options);
  }
  std::unique_ptr<TTable> MakeTable(const std::string& name = "sayisal.db") {
    auto table = std::make_unique<TTable>();
    table->DatabaseName = folder.Path();
    table->TableName = name;
    return table;
  }
  // Walks First to Eof and collects R1 from each record in the table's order.
  std::vector<int> WalkR1(TTable& table) {
    std::vector<int> values;
    for (table.First(); !table.Eof(); table.Next()) values.push_back(table.FieldByName("R1")->AsInteger);
    return values;
  }

  TempDir folder;
};

TEST_F(TableTest, ReadsATableWrittenByPxlib) {
  WriteDraws(FourDraws());
  auto table = MakeTable();
  table->Open();
  ASSERT_TRUE(table->Active());
  EXPECT_EQ(table->RecordCount(), 4);
  EXPECT_EQ(table->FieldCount(), 17);
  EXPECT_EQ(table->FieldByName("TARIH")->AsString.get(), "12.06.1982");
  // 30114 is 723708 − 693594, the Paradox day of this draw minus that of the day AsDateTime counts
  // from, as the dates test lists both.
  EXPECT_DOUBLE_EQ(table->FieldByName("TARIH")->AsDateTime, 30114.0);
  EXPECT_EQ(table->FieldByName("ÇEKILIS")->AsString.get(), "1");
  EXPECT_EQ(table->FieldByName("ÇEKILIS")->AsInteger, 1);  // a text of digits reads as a number
  // A date field has no integer reading and throws rather than giving its day number.
  EXPECT_THROW((void)table->FieldByName("TARIH")->GetAsInteger(), Exception);
  // Only the ASCII letters differ in case here; the Ç is spelled the same.
  EXPECT_EQ(table->FieldByName("Çekilis")->DataType(), ftString);  // ASCII letters ignore case
  EXPECT_EQ(table->FieldByName("ÇEKILIS")->Size(), 12);
  EXPECT_EQ(WalkR1(*table), (std::vector<int>{3, 8, 5, 4}));
  table->Last();
  EXPECT_EQ(table->FieldByName("R6")->AsInteger, 48);
  EXPECT_EQ(table->FieldByName("TARIH")->AsString.get(), "14.08.1982");
}

TEST_F(TableTest, EmptyFieldsReadZeroAndEmptyText) {
  WriteDraws(FourDraws());
  auto table = MakeTable();
  table->Open();
  for (const char* name : {"SS", "B6", "B33"}) {
    TField* field = table->FieldByName(name);
    // Empty bytes read as null, as zero through AsInteger and as empty text.
    EXPECT_TRUE(field->IsNull()) << name;
    EXPECT_EQ(field->AsInteger, 0) << name;
    EXPECT_EQ(field->AsString.get(), "") << name;
  }
}

TEST_F(TableTest, ReadsEveryValueTypeAndTurkishText) {
  std::vector<fixture::Field> fields = {{"Ad", pxfAlpha, 20}, {"Kısa", pxfShort, 2}, {"Uzun", pxfLong, 4},
                                        {"Sayı", pxfNumber, 8}, {"Gün", pxfDate, 4}};
  // The first row covers Turkish letters in code page 1254, negative numbers and the day that
  // reads as AsDateTime 0; the second covers empty text, the largest short and long, and a stored
  // 0.0.
  fixture::WriteTable(folder.Path("turler.db"), fields,
                      {{std::string("ĞÜŞİÖÇ ğüşıöç"), -12L, -70000L, -2.5, dates::ParadoxDayFromCivil({1899, 12, 30})},
                       {std::string(), 32767L, 2147483647L, 0.0, dates::ParadoxDayFromCivil({2024, 2, 29})}});
  // The name is given without an extension and still finds turler.db.
  auto table = MakeTable("turler");
  table->Open();
  EXPECT_EQ(table->FieldByName("Ad")->AsString.get(), "ĞÜŞİÖÇ ğüşıöç");
  EXPECT_EQ(table->FieldByName("Kısa")->AsInteger, -12);
  EXPECT_EQ(table->FieldByName("Uzun")->AsInteger, -70000);
  EXPECT_EQ(table->FieldByName("Uzun")->DataType(), ftInteger);
  EXPECT_DOUBLE_EQ(table->FieldByName("Sayı")->AsFloat, -2.5);
  EXPECT_DOUBLE_EQ(table->FieldByName("Gün")->AsDateTime, 0.0);
  EXPECT_EQ(table->FieldByName("Gün")->AsString.get(), "30.12.1899");
  table->Next();
  EXPECT_EQ(table->FieldByName("Kısa")->AsInteger, 32767);
  EXPECT_EQ(table->FieldByName("Uzun")->AsInteger, 2147483647);
  EXPECT_FALSE(table->FieldByName("Sayı")->IsNull());  // a stored zero is not empty
  EXPECT_EQ(table->FieldByName("Gün")->AsString.get(), "29.02.2024");
}

// The blocks are stored in the reverse of their chain, so a reader going in file order would see
// the last draws first.
TEST_F(TableTest, KeyedTableFollowsTheBlockChainNotTheFileOrder) {
  // Blocks of 1 KiB hold four draws each: 23 draws take six blocks.
  WriteDraws(NumberedDraws(23), "sayisal.DB", {.keyFields = 1, .maxTableSize = 1});
  std::string path = folder.Path("sayisal.DB");
  fixture::StoreBlocksReversed(path);
  std::vector<int> expected;
  for (int i = 1; i <= 23; ++i) expected.push_back(i);
  // The first block of the file now holds the last draws; pxlib itself follows the chain too.
  auto bytes = fixture::ReadBytes(path);
  // The header's first block is no longer block 1.
  EXPECT_NE(bytes[0x0E], 1);
  // Offset 16 is R1, after the 4-byte TARIH and the 12-byte ÇEKILIS.
  EXPECT_EQ(fixture::PxlibShortColumn(path, 16), expected);

  auto table = MakeTable();
  table->Open();
  EXPECT_EQ(WalkR1(*table), expected);
}

// Both tables must read in stored order, the keyed one opened beside its .PX file and the unkeyed
// one without any index.
TEST_F(TableTest, OpensKeyedTablesWithTheirIndexAndUnkeyedOnesWithout) {
  WriteDraws(FourDraws(), "anahtarsiz.db");
  WriteDraws(FourDraws(), "anahtarli.db", {.keyFields = 1});
  fixture::WritePrimaryIndex(folder.Path("anahtarli.db"), folder.Path("anahtarli.PX"));
  for (const char* name : {"anahtarsiz", "anahtarli"}) {
    auto table = MakeTable(name);
    table->Open();
    EXPECT_EQ(WalkR1(*table), (std::vector<int>{3, 8, 5, 4})) << name;
  }
}

TEST_F(TableTest, FindsTheFileWithoutRegardToCase) {
  WriteDraws(FourDraws(), "Sayisal.DB");
  // The file on disk is "Sayisal.DB"; each spelling, including one with no extension, must open
  // it.
  for (const char* name : {"sayisal.db", "SAYISAL.DB", "sayisal"}) {
    auto table = MakeTable(name);
    EXPECT_NO_THROW(table->Open()) << name;
  }
}

// A failed Open leaves the table inactive, and moving a closed table throws.
TEST_F(TableTest, MissingTableThrowsAndStaysClosed) {
  auto table = MakeTable("yok.db");
  EXPECT_THROW(table->Open(), Exception);
  EXPECT_FALSE(table->Active());
  EXPECT_THROW(table->First(), Exception);
  table->TableName = "";
  table->DatabaseName = folder.Path("klasor-yok");
  // With no table name and a folder that does not exist, SetActive(true) must throw as Open does.
  EXPECT_THROW(table->SetActive(true), Exception);
}

TEST_F(TableTest, PersistentFieldsAreTheOnlyFieldsAndReadThroughValue) {
  WriteDraws(FourDraws());
  auto table = MakeTable();
  TSmallintField* r1 = table->AddField<TSmallintField>("R1");
  TDateField* date = table->AddField<TDateField>("TARIH");
  TStringField* number = table->AddField<TStringField>("ÇEKILIS", 12);
  table->Open();
  // Once any field is declared before Open, only the declared fields exist.
  EXPECT_EQ(table->FieldCount(), 3);
  EXPECT_EQ(r1->Value, 3);
  EXPECT_DOUBLE_EQ(date->Value, 30114.0);
  // Appending "." shows that the value carries no padding up to the field's 12 characters.
  EXPECT_EQ(number->Value + ".", "1.");
  EXPECT_THROW(table->FieldByName("R2"), Exception);
  EXPECT_EQ(table->FindField("R2"), nullptr);
  table->Close();
  EXPECT_EQ(table->FieldByName("R1"), r1);  // persistent fields outlive Close
  // After Close the field object remains but reading it throws.
  EXPECT_THROW((void)r1->GetAsInteger(), Exception);
}

TEST_F(TableTest, PersistentFieldThatDoesNotMatchFailsTheOpen) {
  WriteDraws(FourDraws());
  struct Case {
    const char* what;
    void (*declare)(TTable&);
  };
  const Case cases[] = {
      {"missing field", [](TTable& t) { t.AddField<TSmallintField>("R7"); }},
      {"wrong type", [](TTable& t) { t.AddField<TStringField>("R1"); }},
      {"date as short", [](TTable& t) { t.AddField<TSmallintField>("TARIH"); }},
      {"wrong size", [](TTable& t) { t.AddField<TStringField>("B6", 20); }},
  };
  // Each case declares a correct R1 and one field that does not match the file, so only that one
  // field can fail the Open.
  for (const Case& c : cases) {
    auto table = MakeTable();
    table->AddField<TSmallintField>("R1");
    c.declare(*table);
    EXPECT_THROW(table->Open(), Exception) << c.what;
    EXPECT_FALSE(table->Active()) << c.what;
  }
}

// Last stands on record 4 and sets Eof; MoveBy(-1) then moves one back and clears it. MoveBy(-10)
// from record 3 moves only 2 and stops on record 1 with Bof set; at Eof or Bof a move further out
// returns 0.
TEST_F(TableTest, FlagsAtBothEndsFollowTheTableEngine) {
  WriteDraws(FourDraws());
  auto table = MakeTable();
  table->Open();
  EXPECT_TRUE(table->Bof());  // Open stands on the first record
  EXPECT_FALSE(table->Eof());
  EXPECT_EQ(table->RecNo(), 1);
  table->Next();
  EXPECT_FALSE(table->Bof());
  table->Last();
  EXPECT_TRUE(table->Eof());
  EXPECT_FALSE(table->Bof());
  EXPECT_EQ(table->RecNo(), 4);
  EXPECT_EQ(table->MoveBy(1), 0);
  EXPECT_EQ(table->MoveBy(-1), -1);
  EXPECT_FALSE(table->Eof());
  EXPECT_EQ(table->MoveBy(-10), -2);  // stops on the first record and sets Bof
  EXPECT_TRUE(table->Bof());
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_EQ(table->MoveBy(-1), 0);
  EXPECT_EQ(table->MoveBy(10), 3);
  EXPECT_TRUE(table->Eof());
  table->SetRecNo(2);
  EXPECT_EQ(table->FieldByName("R1")->AsInteger, 8);
  EXPECT_FALSE(table->Bof() || table->Eof());
}

TEST_F(TableTest, BackwardWalkWithFirstEndsLikeTheStatisticsWalk) {
  WriteDraws(FourDraws());
  auto table = MakeTable();
  table->Open();
  // 1 + the records after the last one holding n, walked as the statistics window does.
  auto drawsSince = [&](int n) {
    int since = 1;
    for (table->Last(); !table->Bof(); table->MoveBy(-1)) {
      bool holds = false;
      for (const char* f : {"R1", "R2", "R3", "R4", "R5", "R6"}) holds |= table->FieldByName(f)->AsInteger == n;
      if (holds)
        table->First();
      else
        ++since;
    }
    return since;
  };
  EXPECT_EQ(drawsSince(48), 1);
  EXPECT_EQ(drawsSince(41), 3);
  EXPECT_EQ(drawsSince(49), 5);
}

// An empty table stands on record 0 with both flags set after First and Last, and fields read as
// zero.
TEST_F(TableTest, EmptyTableEndsEveryWalkAtOnce) {
  WriteDraws({});
  auto table = MakeTable();
  table->Open();
  EXPECT_EQ(table->RecordCount(), 0);
  EXPECT_EQ(table->RecNo(), 0);
  table->First();
  EXPECT_TRUE(table->Eof() && table->Bof());
  table->Last();
  EXPECT_TRUE(table->Eof() && table->Bof());
  EXPECT_EQ(table->MoveBy(-1), 0);
  EXPECT_EQ(table->FieldByName("R1")->AsInteger, 0);
  EXPECT_EQ(table->DisplayText(0, "R1"), "");
}

TEST_F(TableTest, TwoTablesOnOneFileAreIndependentCursors) {
  WriteDraws(FourDraws());
  auto a = MakeTable();
  // Two tables open the same file under different spellings; moving one leaves the other's cursor
  // where it was.
  auto b = MakeTable("SAYISAL.DB");
  a->Open();
  b->Open();
  a->Last();
  EXPECT_EQ(b->RecNo(), 1);
}

// Two tables on one file share what they read; a column set on either stays with the table that
// set it, and never reaches the file.
TEST_F(TableTest, TablesSharingAFileKeepTheirColumnsApart) {
  WriteDraws(FourDraws());
  const auto before = fixture::ReadBytes(folder.Path("sayisal.DB"));
  auto a = MakeTable();
  auto b = MakeTable();
  a->Open();
  b->Open();
  const int16_t r1[] = {1, 49, 2, 3};
  // Overrides R1 for table a only: record 2 now reads 49 in a, while b still reads the file's 8.
  a->SetSmallintColumn(a->FieldByName("R1"), r1);
  a->SetRecNo(2);
  b->SetRecNo(2);
  EXPECT_EQ(b->FieldByName("R1")->AsInteger, 8);
  EXPECT_EQ(a->FieldByName("R1")->AsInteger, 49);
  EXPECT_EQ(a->SmallintColumn(a->FieldByName("R1"))[1], 49);
  EXPECT_EQ(b->SmallintColumn(b->FieldByName("R1"))[1], 8);
  a->Close();
  a->Open();
  // Close and Open drop a's override, and the file's bytes are unchanged throughout.
  EXPECT_EQ(a->DisplayText(1, "R1"), "8");
  EXPECT_EQ(fixture::ReadBytes(folder.Path("sayisal.DB")), before);
}

TEST_F(TableTest, SmallintColumnsReadAndWriteEveryRecordAtOnce) {
  std::vector<fixture::Row> rows = FourDraws();
  rows[2][2] = std::monostate{};  // R1 of the third draw left empty
  WriteDraws(rows);
  auto table = MakeTable();
  table->CachedUpdates = true;
  table->Open();
  RecordingLink link;
  TDataSource source;
  source.DataSet = table.get();
  source.AddLink(&link);
  table->SetRecNo(2);
  // An empty R1 appears as 0 in the column.
  const std::vector<int16_t> r1(table->SmallintColumn(table->FieldByName("R1")).begin(),
                                table->SmallintColumn(table->FieldByName("R1")).end());
  EXPECT_EQ(r1, (std::vector<int16_t>{3, 8, 0, 4}));

  link.count = 0;
  const int16_t hits[] = {6, 0, 2, 1};
  // Setting a whole column sends one change notice, keeps the cursor on record 2, and makes SS
  // read as set, not empty, there: hits[1] is 0.
  table->SetSmallintColumn(table->FieldByName("SS"), hits);
  EXPECT_EQ(link.count, 1);
  EXPECT_EQ(table->RecNo(), 2);
  EXPECT_EQ(table->FieldByName("SS")->AsInteger, 0);
  EXPECT_FALSE(table->FieldByName("SS")->IsNull());
  EXPECT_EQ(table->DisplayText(0, "SS"), "6");
  table->SetRecNo(3);
  EXPECT_TRUE(table->FieldByName("R1")->IsNull());
  EXPECT_EQ(table->FieldByName("SS")->AsInteger, 2);

  const int16_t tooFew[] = {1, 2};
  // The column must have one value per record, and only a smallint field has a smallint column.
  EXPECT_THROW(table->SetSmallintColumn(table->FieldByName("SS"), tooFew), Exception);
  EXPECT_THROW((void)table->SmallintColumn(table->FieldByName("TARIH")), Exception);
  table->Close();
  table->Open();
  // After reopening, SS is empty again, so the column never reached the file.
  EXPECT_EQ(table->DisplayText(0, "SS"), "");
}

TEST_F(TableTest, ADateColumnReadsEveryRecordsDayAtOnce) {
  std::vector<fixture::Row> rows = FourDraws();
  rows[3][0] = std::monostate{};  // the last draw has no date
  WriteDraws(rows);
  auto table = MakeTable();
  table->Open();
  TField* date = table->FieldByName("TARIH");
  const auto day = [](int y, int m, int d) { return static_cast<int32_t>(dates::ParadoxDayFromCivil({y, m, d})); };
  const std::vector<int32_t> days(table->DateColumn(date).begin(), table->DateColumn(date).end());
  // The record with no date reads as day 0 in the column, and reading the column leaves the cursor
  // on record 1.
  EXPECT_EQ(days, (std::vector<int32_t>{day(1982, 6, 12), day(1982, 6, 19), day(1982, 8, 7), 0}));
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_THROW((void)table->DateColumn(table->FieldByName("R1")), Exception);
}

TEST_F(TableTest, DataSourcesHearEveryChange) {
  WriteDraws(FourDraws());
  auto table = MakeTable();
  TDataSource source1, source2;
  RecordingLink grid, text;
  source1.AddLink(&grid);
  source2.AddLink(&text);
  source1.DataSet = table.get();
  source2.DataSet = table.get();
  // Counts are reset after DataSet is assigned, so Open gives the first notice, Next the second
  // and SetSmallintColumn the third.
  grid.count = text.count = 0;
  table->Open();
  EXPECT_EQ(grid.count, 1);
  table->Next();
  const int16_t hits[] = {0, 2, 0, 0};
  table->SetSmallintColumn(table->FieldByName("SS"), hits);
  EXPECT_EQ(grid.count, 3);
  EXPECT_EQ(text.count, 3);
  source2.RemoveLink(&text);
  table->Close();
  // Close still notifies the grid, but not the link removed from its source.
  EXPECT_EQ(grid.count, 4);
  EXPECT_EQ(text.count, 3);
}

TEST_F(TableTest, DataSourceAndTableMayGoInEitherOrder) {
  WriteDraws(FourDraws());
  RecordingLink link;
  auto source = std::make_unique<TDataSource>();
  source->AddLink(&link);
  {
    auto table = MakeTable();
    source->DataSet = table.get();
    table->Open();
  }
  // Destroying the table clears the source's DataSet and notifies its link.
  EXPECT_EQ(source->DataSet.get(), nullptr);
  EXPECT_EQ(link.count, 3) << "set, opened, and the table's going";
  auto table = MakeTable();
  source->DataSet = table.get();
  // Destroying the source while the table lives also notifies and unlinks the link, so a later
  // Open reaches no one.
  source.reset();
  EXPECT_EQ(link.count, 5) << "set, and the data source's going";
  EXPECT_EQ(link.LinkedSource(), nullptr);
  table->Open();  // tells nobody
  EXPECT_EQ(link.count, 5);
}

}  // namespace
