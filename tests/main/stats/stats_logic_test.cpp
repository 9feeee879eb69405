/*
 * Checks the statistics helpers in memory, with no table or window involved. It covers the mean
 * and the score of each number, the look a score picks, the count of real draws and the draws
 * since a number was last seen. It also covers per-field frequencies and their sorted lists,
 * companion and month counts, the month of a stored day, and group matches. DecimalPoint fixes the
 * separator wherever a formatted number is compared as text.
 */
#include "main/stats_logic.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/db/dates.h"
#include "platform/sysutils/sysutils.h"

namespace {

// Sets '.' as the decimal separator for its lifetime and restores the one it found, so FormatFloat
// texts compare the same whatever the user's setting; old is initialised before the constructor
// body runs, so it holds the earlier separator.
struct DecimalPoint {
  DecimalPoint() { SetDecimalSeparator('.'); }
  ~DecimalPoint() { SetDecimalSeparator(old); }
  char old = DecimalSeparator();
};

// Frequencies summing to 600: number 1 drawn 14 times, 2..11 drawn 13 times, the rest 12 times.
RealByNumber SixHundredNumbers() {
  RealByNumber frequency{};
  for (int n = 1; n <= kNumbers; ++n) frequency[n] = 12;
  frequency[1] = 14;
  for (int n = 2; n <= 11; ++n) frequency[n] = 13;
  return frequency;
}

TEST(StartupStatistics, MeanAndScoresOfAHundredDraws) {
  DecimalPoint point;
  // 14 + 10 × 13 + 38 × 12 = 600, so the mean is 600 / 49 ≈ 12.245, which "0.0" formats as 12.2.
  const double mean = MeanOf(SixHundredNumbers());
  EXPECT_DOUBLE_EQ(mean, 600.0 / 49);
  EXPECT_EQ(FormatFloat("0.0", mean), "12.2");

  struct Case {
    double frequency, since;
    const char* text;
    Look look;
  } cases[] = {
      {14, 3, "4.323", {clRed, clWhite}},    // drawn 14 times, two records after its latest
      {12, 1, "1.633", {clGreen, clWhite}},  // drawn 12 times, in the last record
  };
  for (const Case& c : cases) {
    // Each case is scored against 100 draws and the mean above, and its look then follows the
    // thresholds tested next.
    const double score = YipScoreOf(c.frequency, c.since, 100, mean);
    EXPECT_EQ(FormatFloat("0.000", score), c.text);
    EXPECT_EQ(YipScoreLook(score), c.look) << c.text;
  }
}

TEST(StartupStatistics, ScoreLooksChangeAtEachThreshold) {
  struct Case {
    double score;
    Look look;
  } cases[] = {
      {0.999, {clWhite, clBlack}}, {1.0, {clBlue, clWhite}},   {1.4999, {clBlue, clWhite}},
      {1.5, {clGreen, clWhite}},   {2.0, {clYellow, clRed}},   {2.999, {clYellow, clRed}},
      {3.0, {clRed, clWhite}},     {4.4999, {clRed, clWhite}}, {4.5, {clRed, clYellow}},
      {99.0, {clRed, clYellow}},
  };
  // Each threshold belongs to the higher band: 1.0 turns white on blue, 1.5 white on green, 2.0
  // red on yellow, 3.0 white on red and 4.5 yellow on red, while 0.999 stays black on white.
  for (const Case& c : cases) EXPECT_EQ(YipScoreLook(c.score), c.look) << c.score;
}

TEST(StartupStatistics, AZeroDivisorDropsItsTermInsteadOfDividing) {
  // With no draws and a zero mean, both divisors are zero and the score comes out exactly 0.
  EXPECT_EQ(YipScoreOf(0, 1, 0, 0), 0.0);  // empty table
  // Every record marked 55, yet numbers drawn: only the absence term is left.
  EXPECT_DOUBLE_EQ(YipScoreOf(10, 2, 0, 5), (2 * 9.98 / 5) * 1.618);
  // Records counted but no number in any field: only the frequency term.
  EXPECT_DOUBLE_EQ(YipScoreOf(0, 4, 10, 0), 0.0);
}

TEST(StartupStatistics, DrawCountLeavesOutRecordsMarked55AndHoldsLongHistories) {
  const std::vector<DrawNumbers> draws = {
      {55, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}, {55, 0, 0, 0, 0, 0}};
  // Only records whose R1 is 55 are left out, so the two marked records drop and the other two,
  // one of them all zeros, give 2.
  EXPECT_EQ(CountRealDraws(draws), 2.0);  // an empty R1 reads 0 and counts
  EXPECT_EQ(CountRealDraws({}), 0.0);
  // DrawCountOf keeps counts past 32,767 and past 65,535 unchanged.
  EXPECT_EQ(DrawCountOf(3622), 3622);
  EXPECT_EQ(DrawCountOf(40000), 40000);
  EXPECT_EQ(DrawCountOf(2580000), 2580000);
}

TEST(StartupStatistics, DrawsSinceSeenCountsRecordsAfterTheLatestHolding) {
  const std::vector<DrawNumbers> draws = {
      {55, 9, 10, 11, 12, 13},  // first: a marked record counts like any other
      {1, 2, 3, 4, 5, 6},
      {1, 20, 21, 22, 23, 24},
      {7, 8, 30, 31, 32, 33},
      {7, 40, 41, 42, 43, 44},  // last
  };
  RealByNumber since;
  since.fill(1.0);
  // since starts at 1 for every number, and each record after the latest one holding n adds 1. For
  // example, 7 is in the last record and stays 1, 1 was last in the third of five records and gets
  // 1 + 2 = 3, and 49, never drawn, gets 1 + 5 = 6.
  AddDrawsSinceSeen(draws, since);
  struct Case {
    int n;
    double expected;
  } cases[] = {{7, 1}, {8, 2}, {1, 3}, {2, 4}, {9, 5}, {49, 6}};
  for (const Case& c : cases) EXPECT_EQ(since[c.n], c.expected) << c.n;

  RealByNumber empty;
  empty.fill(1.0);
  // With no records, every start value stays as it was.
  AddDrawsSinceSeen({}, empty);
  EXPECT_EQ(empty[17], 1.0);
}

TEST(StartupStatistics, FrequenciesCountFieldsNotRecords) {
  ByNumber frequency{};
  // Every field in 1 to 49 counts, even a repeat within one record or a field of a record marked
  // 55, so 7 appears twice in the first record and once in the second, giving 3.
  CountFrequencies({{7, 7, 1, 2, 3, 4}, {55, 7, 0, -3, 50, 49}, {1, 2, 3, 4, 5, 6}}, frequency);
  EXPECT_EQ(frequency[7], 3);
  EXPECT_EQ(frequency[1], 2);
  EXPECT_EQ(frequency[49], 1);
  EXPECT_EQ(frequency[48], 0);
  EXPECT_EQ(frequency[0], 0);  // 0, 55, -3 and 50 are no numbers
}

// Gives every number the count others, then overrides the listed pairs.
ByNumber Frequencies(std::initializer_list<std::pair<int, int>> set, int others) {
  ByNumber frequency{};
  for (int n = 1; n <= kNumbers; ++n) frequency[n] = others;
  for (auto [n, count] : set) frequency[n] = count;
  return frequency;
}

TEST(FrequencyOrder, EqualCountsListTheSmallerNumberFirstInBothOrders) {
  const ByNumber frequency = Frequencies({{7, 150}, {12, 150}, {30, 200}, {3, 0}}, 100);
  // Ties such as 7 and 12 at 150 put the smaller number first in both lists, so least ends 7, 12,
  // 30 rather than simply reversing most.
  const auto most = FrequencyOrder(frequency, true);
  const auto least = FrequencyOrder(frequency, false);
  ASSERT_EQ(most.size(), 49u);
  ASSERT_EQ(least.size(), 49u);
  EXPECT_EQ(most[0], (ListEntry{30, 200}));
  EXPECT_EQ(most[1], (ListEntry{7, 150}));
  EXPECT_EQ(most[2], (ListEntry{12, 150}));
  EXPECT_EQ(most[3], (ListEntry{1, 100}));
  EXPECT_EQ(most[48], (ListEntry{3, 0}));
  EXPECT_EQ(least[0], (ListEntry{3, 0}));
  EXPECT_EQ(least[1], (ListEntry{1, 100}));
  EXPECT_EQ(least[46], (ListEntry{7, 150}));
  EXPECT_EQ(least[47], (ListEntry{12, 150}));
  EXPECT_EQ(least[48], (ListEntry{30, 200}));
}

TEST(FrequencyOrder, EveryNumberIsListedHoweverOftenDrawn) {
  const ByNumber frequency = Frequencies({{5, 221}, {6, 443}}, 400);
  const auto most = FrequencyOrder(frequency, true);
  ASSERT_EQ(most.size(), 49u);
  EXPECT_EQ(most[0], (ListEntry{6, 443}));
  EXPECT_EQ(most[1], (ListEntry{1, 400}));
  EXPECT_EQ(most[48], (ListEntry{5, 221}));

  // With all counts equal, the list is plain number order.
  const auto equal = FrequencyOrder(Frequencies({}, 9), false);
  for (int r = 0; r < 49; ++r) EXPECT_EQ(equal[r].number, r + 1);
}

// A number drawn in every one of 40,000 draws: no count wraps where 16 bits would.
TEST(StartupStatistics, CountsPastSixteenBitsHoldTheirTrueValue) {
  const std::vector<DrawNumbers> draws(40000, DrawNumbers{1, 2, 3, 4, 5, 6});
  ByNumber frequency{};
  CountFrequencies(draws, frequency);
  EXPECT_EQ(frequency[1], 40000);
  EXPECT_EQ(FrequencyOrder(frequency, true)[0], (ListEntry{1, 40000}));
  EXPECT_EQ(FrequencyOrder(frequency, false)[48], (ListEntry{6, 40000}));
  // Companion and month counts are indexed by number minus one, so index 5 holds number 6.
  ByPlace companions{}, months{};
  for (const DrawNumbers& draw : draws) {
    CountCompanions(draw, companions);
    CountMonthNumbers(draw, months);
  }
  EXPECT_EQ(companions[5], 40000);
  EXPECT_EQ(months[5], 40000);
}

TEST(CompanionCounts, ARecordAddsOncePerNumberItHolds) {
  ByPlace count{};
  CountCompanions({1, 2, 3, 4, 5, 6}, count);
  CountCompanions({1, 7, 8, 9, 10, 11}, count);
  // This record holds 7 twice and 49, while 0, 55 and -1 are no numbers and add nothing.
  CountCompanions({7, 7, 0, 55, -1, 49}, count);
  EXPECT_EQ(count[0], 2);   // 1
  EXPECT_EQ(count[1], 1);   // 2
  EXPECT_EQ(count[6], 2);   // 7: twice in one record counts once
  EXPECT_EQ(count[48], 1);  // 49
  EXPECT_EQ(count[11], 0);  // 12
}

TEST(MonthCounts, ARecordAddsOncePerField) {
  ByPlace count{};
  // Unlike CountCompanions, each field adds one, so the repeated 7 gives 2 while 0 and 55 add
  // nothing.
  CountMonthNumbers({7, 7, 0, 55, 49, 1}, count);
  EXPECT_EQ(count[6], 2);
  EXPECT_EQ(count[48], 1);
  EXPECT_EQ(count[0], 1);
  EXPECT_EQ(count[1], 0);
}

TEST(MonthCounts, ADateOutsideTheShortDatesBelongsToNoMonth) {
  // Turns a civil date into the stored day number that MonthOfDay reads.
  const auto day = [](int y, int m, int d) { return static_cast<std::int32_t>(dates::ParadoxDayFromCivil({y, m, d})); };
  EXPECT_EQ(MonthOfDay(day(2001, 3, 12)), 3);
  EXPECT_EQ(MonthOfDay(day(1, 1, 1)), 1);
  EXPECT_EQ(MonthOfDay(day(9999, 12, 31)), 12);
  EXPECT_EQ(MonthOfDay(0), 0);  // no date
  // A day past 9999-12-31, or a negative day, gives 0 as well.
  EXPECT_EQ(MonthOfDay(day(10000, 5, 1)), 0);
  EXPECT_EQ(MonthOfDay(-40), 0);
}

TEST(GroupAnalysis, ARecordMatchesWhenItHoldsEveryPickedNumber) {
  struct Case {
    std::int16_t group[kPlaces];
    DrawNumbers draw;
    int matches;
  } cases[] = {
      {{5, 12, 0, 0, 0, 0}, {12, 1, 2, 5, 3, 4}, 2},
      {{5, 12, 0, 0, 0, 0}, {12, 1, 2, 6, 3, 4}, 1},
      // An empty field is no number: four of a five-number group are four matches, not five.
      {{1, 2, 3, 4, 5, 0}, {1, 2, 3, 4, 0, 9}, 4},
      {{5, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0}, 1},
      {{5, 7, 0, 0, 0, 0}, {5, 5, 1, 2, 3, 4}, 1},  // a repeated field does not stand in for 7
      {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, 6},
  };
  for (const Case& c : cases) {
    // CountGroupMatches counts the non-zero picked numbers that appear in some field of the draw,
    // so a repeated field is counted only once.
    EXPECT_EQ(CountGroupMatches(c.group, c.draw), c.matches);
  }
  const std::int16_t two[kPlaces] = {5, 12, 0, 0, 0, 0};
  // GroupSizeOf counts the non-zero entries of the group.
  EXPECT_EQ(GroupSizeOf(two), 2);
}

}  // namespace
