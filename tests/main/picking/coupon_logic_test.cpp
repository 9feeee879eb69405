/*
 * Unit tests for the pure coupon routines on plain arrays. CommonNumberCount compares all
 * six-by-six place pairs, so empty zero places match one another. Because of that,
 * FindDuplicateColumns only lets columns with a pick count of exactly six take part. It returns a
 * ColumnMark (coupon from 1, column from 0) for each member of each group of equal columns.
 */
#include "main/coupon_logic.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Six = std::array<std::int16_t, 6>;

// Worked cases: {1,2,3,4,0,0} against itself gives 4 number pairs plus 2 x 2 zero pairs = 8.
// Against {1,2,3,4,5,0} it gives 4 + 2 x 1 = 6. In the last case the two 7s each meet the single
// 7, giving 2.
TEST(CommonNumberCount, CountsEqualPairsOverAllPlacesEmptyOnesIncluded) {
  struct Case {
    Six a, b;
    int expected;
  } cases[] = {
      {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, 6},
      {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 36},
      {{1, 2, 3, 4, 0, 0}, {1, 2, 3, 4, 0, 0}, 8},
      {{1, 2, 3, 4, 0, 0}, {1, 2, 3, 4, 5, 0}, 6},
      {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, 0},
      {{7, 7, 1, 2, 3, 4}, {7, 9, 10, 11, 12, 13}, 2},  // a repeated value counts per pair
  };
  for (const auto& c : cases) EXPECT_EQ(CommonNumberCount(c.a.data(), c.b.data()), c.expected);
}

class DuplicateSearchTest : public ::testing::Test {
 protected:
  // k counts coupons from 1 and c counts columns from 0. The default count of 6 makes the column
  // take part in the search.
  void Complete(int k, int c, Six numbers, std::int16_t count = 6) {
    for (int i = 0; i < 6; ++i) columns[k - 1][c][i] = numbers[i];
    pickCount[k - 1][c] = count;
  }
  std::vector<ColumnMark> Run() { return FindDuplicateColumns(columns, pickCount); }

  std::int16_t columns[kCoupons][kColumns][kPlaces + 1] = {};
  std::int16_t pickCount[kCoupons][kColumns] = {};
};

TEST_F(DuplicateSearchTest, MarksEveryMemberOfAGroupInPassOrder) {
  const Six six = {3, 9, 14, 22, 38, 47};
  Complete(1, 0, six);
  Complete(3, 2, {47, 38, 22, 14, 9, 3});  // stored order does not matter
  Complete(17, 4, six);
  Complete(2, 1, {1, 2, 3, 4, 5, 6});     // differs: never marked
  // The first is marked once (as reference), the second and third twice.
  const std::vector<ColumnMark> expected = {{3, 2}, {17, 4}, {1, 0}, {17, 4}, {3, 2}};
  EXPECT_EQ(Run(), expected);
}

// Counts of 5 and 7 keep three of the four columns out. Only coupon 2 column B counts six, and a
// lone column makes no group.
TEST_F(DuplicateSearchTest, OnlyColumnsCountedAtExactlySixTakePart) {
  // Equal five-number columns compare as 6 common (their empty places match) but are incomplete.
  Complete(1, 0, {4, 8, 15, 16, 23, 0}, 5);
  Complete(1, 1, {4, 8, 15, 16, 23, 0}, 5);
  Complete(2, 0, {4, 8, 15, 16, 23, 42}, 7);
  Complete(2, 1, {4, 8, 15, 16, 23, 42}, 6);
  EXPECT_TRUE(Run().empty());
}

TEST_F(DuplicateSearchTest, SeparateGroupsAreBothFound) {
  Complete(1, 0, {1, 2, 3, 4, 5, 6});
  Complete(1, 7, {7, 8, 9, 10, 11, 12});
  Complete(20, 6, {1, 2, 3, 4, 5, 6});
  Complete(20, 7, {7, 8, 9, 10, 11, 12});
  // Within each group the later column comes first in the result, and the groups follow in column
  // order of coupon 1.
  const std::vector<ColumnMark> expected = {{20, 6}, {1, 0}, {20, 7}, {1, 7}};
  EXPECT_EQ(Run(), expected);
}

}  // namespace
