/*
 * Tests the routines that clear hit-count cells of the coupon panels. A cleared cell looks hidden,
 * and slot 6 of its stored column, where the count is kept, becomes 0. The selected coupon is
 * recognised only by its panel colour. With no coupon selected, only ClearAllHitCells acts.
 */
#include "tests/main/picking/picking_fixture.h"

namespace {

using HitClearing = PickingTest;

TEST_F(HitClearing, IncompleteColumnsOfTheSelectedCouponLoseTheirHits) {
  ShowHitCounts();
  // Column A, counted at six, keeps its hit. B with five loses it, and so does C with none; coupon
  // 2 is untouched.
  CouponPickCount[0][0] = 6;
  CouponPickCount[0][1] = 5;
  CouponPickCount[1][2] = 0;
  form().ClearIncompleteColumnHits();
  EXPECT_TRUE(HitShown(1, 0));
  EXPECT_TRUE(HitHidden(1, 1));
  EXPECT_TRUE(HitHidden(1, 2));
  EXPECT_TRUE(HitShown(2, 2));
  // The caption is kept; only the colours hide it.
  EXPECT_EQ(form().HitCell(1, 1)->Caption, "4");  // kept, black on black
}

TEST_F(HitClearing, SelectedCouponRoutinesDoNothingWithoutASelection) {
  ShowHitCounts();
  // Paints every coupon panel unselected, so no coupon counts as selected.
  SelectByColour(0);
  form().ClearColumnHitCell(3);
  form().ClearSelectedCouponHits();
  form().ClearIncompleteColumnHits();
  for (int k = 1; k <= 20; ++k)
    for (int c = 0; c < 8; ++c) ASSERT_TRUE(HitShown(k, c)) << k << c;
  form().ClearAllHitCells();
  for (int k = 1; k <= 20; ++k)
    for (int c = 0; c < 8; ++c) ASSERT_TRUE(HitHidden(k, c)) << k << c;
}

TEST_F(HitClearing, SelectedCouponHitsOnlyTouchTheSelectedCoupon) {
  ShowHitCounts();
  SelectByColour(9);
  form().ClearSelectedCouponHits();
  for (int c = 0; c < 8; ++c) {
    EXPECT_TRUE(HitHidden(9, c));
    EXPECT_TRUE(HitShown(8, c));
    EXPECT_TRUE(HitShown(1, c));
  }
}

TEST_F(HitClearing, AHitCellNeverShownTurnsBlackOnBlack) {
  // A cell that was never filled is still given black text and an empty caption, and only in the
  // selected coupon 1.
  form().ClearColumnHitCell(5);
  EXPECT_EQ(form().HitCell(1, 5)->Font->Color, clBlack);
  EXPECT_EQ(form().HitCell(1, 5)->Caption, "");
  EXPECT_EQ(form().HitCell(2, 5)->Font->Color, clWhite);
}

}  // namespace
