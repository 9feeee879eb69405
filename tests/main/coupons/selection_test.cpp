#include <cstring>

#include "coupons_fixture.h"

namespace {

using Selection = CouponsTest;

// Coupon 3: banko 7 and 23, 1 to 3 excluded; A complete with both banko numbers; B switched
// off holding 1, 2, 3; C to H only the banko numbers; C not chosen for the random fill.
void StoreCouponThree() {
  StoreBanko(3, {7, 23});
  StoreExcluded(3, 1, 3);
  for (int c = 2; c < 8; ++c) StoreColumn(3, c, {7, 23});
  StoreColumn(3, 0, {7, 10, 20, 23, 30, 40});
  StoreColumn(3, 1, {1, 2, 3});
  CouponColumnOn[2][1] = 0;
  CouponRandomOn[2][2] = 0;
}

TEST_F(Selection, ClickOnPanelShowsTheStoredCoupon) {
  StoreCouponThree();
  ClickCoupon(3);

  for (int k = 1; k <= 20; ++k) {
    EXPECT_EQ(form().CouponPanel(k)->Color, k == 3 ? clMoneyGreen : clSkyBlue) << k;
    EXPECT_EQ(form().CouponPanel(k)->Font->Color, k == 3 ? clGreen : clBlue) << k;
    EXPECT_EQ(form().SpeedButton[k]->Enabled, k == 3) << k;
    for (int c = 0; c < 8; ++c) EXPECT_EQ(form().ColumnLetter(k, c)->Enabled, k == 3);
  }
  // Column A: banko numbers blue, picks black, the rest disabled, exclusions hidden.
  EXPECT_TRUE(IsBanko(0, 7) && IsBanko(0, 23));
  EXPECT_TRUE(IsPicked(0, 10) && IsPicked(0, 40));
  EXPECT_FALSE(form().GridNumber(0, 11)->Enabled);
  EXPECT_FALSE(form().GridNumber(0, 2)->Visible);
  // Column B is off: grey letter, yellow grid, its picks shown even where excluded.
  EXPECT_EQ(form().ColumnLetter(3, 1)->Color, clGray);
  EXPECT_EQ(form().ColumnLetter(3, 1)->Font->Color, clWhite);
  EXPECT_EQ(form().Panel[3]->Color, clYellow);
  EXPECT_TRUE(IsPicked(1, 1) && IsPicked(1, 3));
  EXPECT_FALSE(IsBanko(1, 7));
  EXPECT_EQ(form().ColumnLetter(3, 0)->Color, clWhite);
  EXPECT_EQ(form().Panel[2]->Color, clWhite);
  // Banko panel and random-fill switches.
  EXPECT_EQ(form().BankoNumber(7)->Color, clBlue);
  EXPECT_EQ(form().BankoNumber(2)->Color, clGray);
  EXPECT_FALSE(Box(2)->Checked);
  EXPECT_FALSE(Marker(2)->Visible);
  EXPECT_TRUE(Box(0)->Checked);
  // Counts: the coupon's own row only.
  EXPECT_EQ(CouponPickCount[2][0], 6);
  EXPECT_EQ(CouponPickCount[2][1], 3);
  EXPECT_EQ(CouponPickCount[2][2], 2);
  EXPECT_EQ(BankoCount, 2);
  EXPECT_EQ(ExcludedCount, 3);
  EXPECT_EQ(ColumnOn[1], 0);
  ExpectAgreement(3, false);
}

TEST_F(Selection, ClicksOnDisabledLettersAndSilReachThePanel) {
  Click(form().ColumnLetter(5, 2));
  EXPECT_EQ(form().CouponPanel(5)->Color, clMoneyGreen);
  Click(form().SpeedButton[7]);
  EXPECT_EQ(form().CouponPanel(7)->Color, clMoneyGreen);
  EXPECT_EQ(form().CouponPanel(5)->Color, clSkyBlue);
  EXPECT_TRUE(form().SpeedButton[7]->Enabled);
  EXPECT_FALSE(form().SpeedButton[5]->Enabled);
}

TEST_F(Selection, StoresNothingAndMovesTheGridsBetweenCoupons) {
  StoreCouponThree();
  StoreColumn(1, 4, {2, 4, 6, 8, 10, 12});
  const CouponFileData before = CaptureCouponSheet();
  for (int k : {3, 1, 3, 3, 12, 1}) ClickCoupon(k);
  const CouponFileData after = CaptureCouponSheet();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

  // Coupon 1 shows its own column E and nothing of coupon 3.
  EXPECT_EQ(GridMarks(4), (std::vector<int>{2, 4, 6, 8, 10, 12}));
  EXPECT_TRUE(GridMarks(0).empty());
  EXPECT_TRUE(form().GridNumber(0, 2)->Visible);
  EXPECT_EQ(form().Panel[3]->Color, clWhite);
  EXPECT_EQ(form().BankoNumber(7)->Color, FreeNumberColor);
  EXPECT_TRUE(Box(2)->Checked);
  EXPECT_EQ(CouponPickCount[0][4], 6);
  EXPECT_EQ(CouponPickCount[11][4], 0);
  ExpectAgreement(1, false);
}

TEST_F(Selection, RandomSwitchesFollowTheSelectedCoupon) {
  ClickCoupon(3);
  Click(Box(2));
  EXPECT_EQ(CouponRandomOn[2][2], 0);
  EXPECT_FALSE(Marker(2)->Visible);
  EXPECT_EQ(GridMarks(2), std::vector<int>{});

  ClickCoupon(4);
  EXPECT_TRUE(Box(2)->Checked);
  EXPECT_TRUE(Marker(2)->Visible);
  EXPECT_EQ(CouponRandomOn[2][2], 0);
  EXPECT_EQ(CouponRandomOn[3][2], 1);

  ClickCoupon(3);
  EXPECT_FALSE(Box(2)->Checked);
  EXPECT_FALSE(Marker(2)->Visible);
  Click(Box(2));
  EXPECT_EQ(CouponRandomOn[2][2], 1);
  EXPECT_TRUE(Marker(2)->Visible);
}

TEST_F(Selection, BoxHandlersRunOnlyWhereAStateChanges) {
  int runs[8] = {};
  for (int c = 0; c < 8; ++c) {
    auto inner = Box(c)->OnClick;
    Box(c)->OnClick = [&runs, c, inner](TObject* s) {
      ++runs[c];
      inner(s);
    };
  }
  CouponRandomOn[4][5] = 0;
  ClickCoupon(2);  // same switches as coupon 1
  ClickCoupon(2);
  ClickCoupon(5);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(runs[c], c == 5 ? 1 : 0) << c;
  EXPECT_EQ(CouponRandomOn[4][5], 0);
}

// A switch outside 0..1 is left alone: the box keeps its state and the value stays.
TEST_F(Selection, OddSwitchValuesLeaveTheLooksAsTheyWere) {
  CouponRandomOn[0][0] = 0;
  ClickCoupon(1);
  CouponRandomOn[1][0] = 5;
  CouponColumnOn[1][3] = 7;
  ClickCoupon(2);
  EXPECT_FALSE(Box(0)->Checked);
  EXPECT_EQ(CouponRandomOn[1][0], 5);
  EXPECT_EQ(ColumnOn[3], 7);
  EXPECT_EQ(form().ColumnLetter(2, 3)->Color, clWhite);
  EXPECT_EQ(form().Panel[5]->Color, clWhite);
}

}  // namespace
