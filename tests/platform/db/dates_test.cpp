/*
 * Checks the conversion between calendar dates and Paradox day numbers, where day 1 is the first
 * of January of year one, and the dd.mm.yyyy text form that reads and writes them. Each case goes
 * both ways, and the text parser must refuse any input not written exactly in that form.
 */
#include <gtest/gtest.h>

#include "platform/db/dates.h"

namespace {

TEST(DatesTest, ParadoxDaysCountFromTheFirstOfJanuaryOfYearOne) {
  struct Case {
    dates::CivilDate date;
    long paradoxDay;
  };
  const Case cases[] = {{{1, 1, 1}, 1}, {{1899, 12, 30}, 693594}, {{1982, 6, 12}, 723708}, {{2000, 2, 29}, 730179}};
  for (const Case& c : cases) {
    EXPECT_EQ(dates::ParadoxDayFromCivil(c.date), c.paradoxDay);
    dates::CivilDate back = dates::CivilFromParadoxDay(c.paradoxDay);
    // The round trip is compared through the formatted text, so a day number must come back to the
    // same year, month and day.
    EXPECT_EQ(dates::FormatShortDate(back), dates::FormatShortDate(c.date));
  }
}

TEST(DatesTest, ShortDatesReadAndWriteAsDayMonthYear) {
  EXPECT_EQ(dates::FormatShortDate({1982, 6, 12}), "12.06.1982");
  EXPECT_EQ(dates::FormatShortDate({0, 1, 1}), "");
  EXPECT_EQ(dates::FormatShortDate({10000, 1, 1}), "");
  // One-digit day and month are accepted on reading but are written back padded to two digits.
  auto date = dates::ParseShortDate("5.2.2020");
  ASSERT_TRUE(date);
  EXPECT_EQ(dates::FormatShortDate(*date), "05.02.2020");
  // Refused in turn: empty text, the 29th in a non-leap year, month 13, a two-digit year, a
  // trailing space, slash separators and a three-digit day.
  for (const char* bad : {"", "29.02.2021", "1.13.2020", "12.06.82", "12.06.1982 ", "12/06/1982", "123.1.2020"})
    EXPECT_FALSE(dates::ParseShortDate(bad)) << bad;
}

}  // namespace
