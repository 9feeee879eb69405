// The sample draw table that the build makes from data/lotto649.csv.
#include <gtest/gtest.h>

#include "platform/db/db.h"

namespace {

// Opens the sample table built for the tests, declaring persistent fields in an order other than
// the file's, B66 before B6, and with cached updates on.
class SampleTableTest : public ::testing::Test {
 protected:
  // The main window's table: its persistent fields, with their sizes.
  void SetUp() override {
    table.DatabaseName = ZUV_SAMPLE_TABLE_DIR;
    table.TableName = "sayisal.db";
    table.CachedUpdates = true;
    for (const char* name : {"R1", "R2", "R3", "R4", "R5", "R6", "SS"}) table.AddField<TSmallintField>(name);
    date = table.AddField<TDateField>("TARIH");
    number = table.AddField<TStringField>("ÇEKILIS", 12);
    for (const char* name : {"B66", "B6", "B5", "B55", "B4", "B44", "B3", "B33"})
      table.AddField<TStringField>(name, 22);
    table.Open();
  }

  // The six drawn numbers of the current record, R1 to R6 in that order.
  std::vector<int> Numbers() {
    std::vector<int> numbers;
    for (const char* name : {"R1", "R2", "R3", "R4", "R5", "R6"}) numbers.push_back(table.FieldByName(name)->AsInteger);
    return numbers;
  }

  TTable table;
  TDateField* date = nullptr;
  TStringField* number = nullptr;
};

TEST_F(SampleTableTest, HoldsTheWholeHistoryOldestFirst) {
  // Opening stands on the first record, so the reads before Last are of the oldest draw and those
  // after it are of the newest.
  EXPECT_EQ(table.RecordCount(), 3622);
  EXPECT_EQ(date->AsString.get(), "12.06.1982");
  EXPECT_EQ(number->Value.get(), "1");
  EXPECT_EQ(Numbers(), (std::vector<int>{3, 11, 12, 14, 41, 43}));
  EXPECT_EQ(table.FieldByName("SS")->AsInteger, 0);
  EXPECT_EQ(table.FieldByName("B6")->AsString.get(), "");
  table.Last();
  EXPECT_EQ(date->AsString.get(), "19.11.2025");
  EXPECT_EQ(number->Value.get(), "3622");
  EXPECT_EQ(Numbers(), (std::vector<int>{14, 17, 28, 31, 42, 48}));
}

TEST_F(SampleTableTest, DatesRiseAndTheMistypedOnesAreCorrected) {
  double previous = 0;
  int index = 0;
  for (table.First(); !table.Eof(); table.Next(), ++index) {
    // Each date must be strictly greater than the one before; the failure names the record
    // counting from 1.
    ASSERT_GT(date->AsDateTime, previous) << "record " << index + 1;
    previous = date->AsDateTime;
  }
  // DisplayText takes a record index counting from 0, so these name records 2605, 3365 and 3513.
  EXPECT_EQ(table.DisplayText(2604, "TARIH"), "15.09.2012");
  EXPECT_EQ(table.DisplayText(3364, "TARIH"), "05.02.2020");
  EXPECT_EQ(table.DisplayText(3512, "TARIH"), "28.12.2022");
}

}  // namespace
