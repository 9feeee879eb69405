/*
 * Tests the clear button SpeedButton[1] for the selected coupon. Each column loses its plain
 * picks, but a switched-on column keeps its banko numbers. Exclusions, column switches and
 * random-fill switches stay as they were. Hit counts are zeroed on the selected coupon only, and
 * the duplicate marks of other coupons are worked out again.
 */
#include "coupons_fixture.h"

namespace {

using ClearCoupon = CouponsTest;

TEST_F(ClearCoupon, PicksGoBankoExclusionsAndSwitchesStay) {
  StoreBanko(1, {7, 23});
  StoreExcluded(1, 40, 40);
  StoreColumn(1, 0, {1, 2, 3, 4, 7, 23});
  StoreColumn(1, 1, {5, 6, 7, 8, 9, 40});  // switched off: banko and excluded numbers are plain picks
  CouponColumnOn[0][1] = 0;
  CouponRandomOn[0][3] = 0;
  ClickCoupon(1);
  // Six picks fill column A, so its other numbers are disabled before the clear.
  ASSERT_FALSE(form().GridNumber(0, 10)->Enabled);

  Click(form().SpeedButton[1]);

  EXPECT_EQ(GridMarks(0), (std::vector<int>{7, 23}));
  EXPECT_TRUE(IsBanko(0, 7) && IsBanko(0, 23));
  EXPECT_TRUE(IsFree(0, 1) && IsFree(0, 4));
  EXPECT_TRUE(form().GridNumber(0, 10)->Enabled);
  EXPECT_FALSE(form().GridNumber(0, 40)->Visible);
  // Column A keeps banko 7 and 23 as its two picks, and its empty places show 0 in white.
  EXPECT_EQ(CouponPickCount[0][0], 2);
  EXPECT_EQ(Cells(1, 0), (std::vector<std::string>{"7", "23", "0", "0", "0", "0"}));
  EXPECT_EQ(form().NumberCell(1, 0, 2)->Font->Color, clWhite);

  // Switched-off column B loses everything, banko numbers included, and 40 shows again there
  // because exclusions hide numbers only in switched-on columns.
  EXPECT_TRUE(GridMarks(1).empty());
  EXPECT_TRUE(form().GridNumber(1, 40)->Visible);
  EXPECT_EQ(CouponPickCount[0][1], 0);
  EXPECT_EQ(form().ColumnLetter(1, 1)->Color, clGray);
  EXPECT_EQ(form().Panel[3]->Color, clYellow);

  EXPECT_EQ(form().BankoNumber(7)->Color, clBlue);
  EXPECT_EQ(form().BankoNumber(40)->Color, clGray);
  EXPECT_EQ(CouponBanko[0][1], 23);
  EXPECT_EQ(CouponExcluded[0][39], 40);
  EXPECT_FALSE(Box(3)->Checked);
  EXPECT_FALSE(Marker(3)->Visible);
  EXPECT_EQ(CouponRandomOn[0][3], 0);
  EXPECT_TRUE(form().SpeedButton[1]->Enabled);
  EXPECT_EQ(form().CouponPanel(1)->Color, clMoneyGreen);
  ExpectAgreement(1);
}

TEST_F(ClearCoupon, OnlyTheSelectedCouponLosesHitsAndDuplicateMarksFollow) {
  // Coupon 2's column A equals coupon 1's column A; open them so both count as complete.
  StoreColumn(1, 0, {1, 2, 3, 4, 5, 6});
  StoreColumn(2, 0, {1, 2, 3, 4, 5, 6});
  form().RebuildAfterOpen();
  // Red marks coupon 2 column A as a duplicate of coupon 1 column A.
  ASSERT_EQ(form().NumberCell(2, 0, 0)->Font->Color, clRed);
  for (int k : {1, 2}) {
    CouponColumns[k - 1][0][6] = 4;
    form().HitCell(k, 0)->Color = clGreen;
    form().HitCell(k, 0)->Font->Color = clYellow;
  }

  Click(form().SpeedButton[1]);

  // Once coupon 1 column A is cleared, coupon 2's column has no twin and turns black, with its
  // stored numbers unchanged.
  EXPECT_EQ(form().NumberCell(2, 0, 0)->Font->Color, clBlack);
  EXPECT_EQ(form().HitCell(1, 0)->Color, clBlack);
  EXPECT_EQ(form().HitCell(1, 0)->Font->Color, clBlack);
  EXPECT_EQ(CouponColumns[0][0][6], 0);
  // Coupon 2 is not selected, so its count of 4 and its green cell stay.
  EXPECT_EQ(form().HitCell(2, 0)->Color, clGreen);
  EXPECT_EQ(CouponColumns[1][0][6], 4);
  EXPECT_EQ(Stored(2, 0), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  ExpectAgreement(1);
}

}  // namespace
