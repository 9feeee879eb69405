#include <cstring>
#include <set>

#include "coupons_fixture.h"

namespace {

using RandomFill = CouponsTest;

void ExpectSixDifferent(const std::vector<int>& numbers) {
  EXPECT_EQ(numbers.size(), 6u);
  EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size());
}

TEST_F(RandomFill, AtStartFillsAllEightColumnsOfCouponOne) {
  Click(form().Button[3]);
  for (int c = 0; c < 8; ++c) {
    ExpectSixDifferent(Stored(1, c));
    for (int n : Stored(1, c)) EXPECT_TRUE(IsPicked(c, n));
    EXPECT_TRUE(Box(c)->Checked);
    EXPECT_TRUE(Marker(c)->Visible);
  }
  for (int k = 2; k <= 20; ++k) EXPECT_TRUE(Stored(k, 0).empty());
  EXPECT_TRUE(ui->Messages().empty());
  ExpectAgreement(1);
}

TEST_F(RandomFill, SameSecondSameNumbersAnotherSecondOthers) {
  Click(form().Button[3]);
  const CouponFileData first = CaptureCouponSheet();
  Click(form().SpeedButton[1]);
  Click(form().Button[3]);
  const CouponFileData again = CaptureCouponSheet();
  EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);

  now += 1;
  Click(form().Button[3]);
  const CouponFileData later = CaptureCouponSheet();
  EXPECT_NE(std::memcmp(&first, &later, sizeof first), 0);
  ExpectAgreement(1);
}

// A: on, with banko 7 and 12 and 1 to 6 excluded; B: off; C to H not chosen, keep their picks.
TEST_F(RandomFill, BankoExclusionsAndSwitchedOffColumns) {
  StoreBanko(1, {7, 12});
  StoreExcluded(1, 1, 6);
  StoreColumn(1, 2, {7, 12, 20, 21, 22});
  for (int c = 3; c < 8; ++c) StoreColumn(1, c, {7, 12});
  CouponColumnOn[0][1] = 0;
  for (int c = 2; c < 8; ++c) CouponRandomOn[0][c] = 0;
  ClickCoupon(1);
  CouponColumns[0][4][6] = 3;  // a hit count of an unfilled column goes too

  Click(form().Button[3]);

  const std::vector<int> a = Stored(1, 0);
  ExpectSixDifferent(a);
  EXPECT_TRUE(IsBanko(0, 7) && IsBanko(0, 12));
  for (int n : a) EXPECT_GT(n, 6);
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(form().GridNumber(0, n)->Visible);
  ExpectSixDifferent(Stored(1, 1));
  for (int n : Stored(1, 1)) EXPECT_TRUE(IsPicked(1, n));
  EXPECT_EQ(Stored(1, 2), (std::vector<int>{7, 12, 20, 21, 22}));
  for (int c = 3; c < 8; ++c) EXPECT_EQ(Stored(1, c), (std::vector<int>{7, 12}));

  EXPECT_EQ(form().BankoNumber(7)->Color, clBlue);
  EXPECT_EQ(form().BankoNumber(3)->Color, clGray);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(CouponExcluded[0][n - 1], n);
  EXPECT_EQ(CouponExcluded[0][20], 0);
  EXPECT_EQ(CouponColumns[0][4][6], 0);
  EXPECT_EQ(CouponRandomOn[0][2], 0);
  EXPECT_EQ(ColumnOn[1], 0);
  ExpectAgreement(1);
}

TEST_F(RandomFill, NoBoxCheckedChangesNoNumber) {
  StoreColumn(1, 0, {1, 2, 3});
  for (int c = 0; c < 8; ++c) CouponRandomOn[0][c] = 0;
  ClickCoupon(1);
  CouponColumns[0][0][6] = 3;
  form().HitCell(1, 0)->Color = clCream;

  Click(form().Button[3]);

  EXPECT_EQ(Stored(1, 0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(form().HitCell(1, 0)->Color, clBlack);
  EXPECT_EQ(CouponColumns[0][0][6], 0);
  EXPECT_EQ(Cells(1, 0), (std::vector<std::string>{"1", "2", "3", "0", "0", "0"}));  // redrawn
}

// 44 exclusions leave five numbers for six places: the column is passed over, the others filled.
TEST_F(RandomFill, ColumnWithTooManyExclusionsIsLeftAsItWas) {
  StoreExcluded(2, 6, 49);
  StoreColumn(2, 0, {1, 2});
  StoreColumn(2, 2, {3, 4, 5});
  CouponColumnOn[1][1] = 0;
  CouponRandomOn[1][2] = 0;
  ClickCoupon(2);

  Click(form().Button[3]);

  EXPECT_EQ(Stored(2, 0), (std::vector<int>{1, 2}));
  EXPECT_TRUE(IsPicked(0, 1) && IsFree(0, 3));
  ExpectSixDifferent(Stored(2, 1));  // off: exclusions do not apply
  EXPECT_EQ(Stored(2, 2), (std::vector<int>{3, 4, 5}));
  EXPECT_TRUE(Stored(2, 3).empty());  // on and empty: nothing to draw from either
  ASSERT_EQ(ui->Messages().size(), 1u);
  EXPECT_NE(ui->Messages()[0].find("A, D, E, F, G, H"), std::string::npos) << ui->Messages()[0];
  for (int n = 6; n <= 49; ++n) EXPECT_EQ(CouponExcluded[1][n - 1], n);
  EXPECT_EQ(ExcludedCount, 44);
  ExpectAgreement(2);
}

// What a coupon file can bring: D's column switch 2 keeps its numbers, even excluded ones, and
// draws only its empty places, against the exclusions; D's random-fill entry 5 leaves the box as
// coupon 2 left it, checked, and the box decides.
TEST_F(RandomFill, OddSwitchesKeepTheColumnsNumbersAndTheBoxDecides) {
  StoreExcluded(1, 1, 40);
  StoreColumn(1, 3, {1, 2});
  CouponColumnOn[0][3] = 2;
  for (int c = 0; c < 8; ++c) CouponRandomOn[0][c] = c == 3 ? 5 : 0;
  ClickCoupon(2);
  ClickCoupon(1);
  ASSERT_TRUE(Box(3)->Checked);

  Click(form().Button[3]);

  const std::vector<int> d = Stored(1, 3);
  ExpectSixDifferent(d);
  ASSERT_GE(d.size(), 2u);
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 2);
  for (std::size_t i = 2; i < d.size(); ++i) EXPECT_GT(d[i], 40) << d[i];
  for (int c : {0, 1, 2, 4, 5, 6, 7}) EXPECT_TRUE(Stored(1, c).empty()) << c;
  EXPECT_EQ(CouponRandomOn[0][3], 5);
  EXPECT_EQ(CouponColumnOn[0][3], 2);
  ExpectAgreement(1);
}

}  // namespace
