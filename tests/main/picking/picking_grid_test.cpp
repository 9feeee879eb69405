/*
 * Clicks numbers in the grids of the selected coupon 1 and checks where each click ends up. It
 * looks at the grid label's look, the panel number's visibility, the working picks and counts, the
 * stored column in ascending order, and its redrawn cells. It also checks the red marks for
 * identical columns, the clearing of the edited column's hit count, the six-number limit with
 * banko numbers counted in, and the column header that drops picks but keeps banko numbers.
 */
#include "tests/main/picking/picking_fixture.h"

namespace {

using PickingGrid = PickingTest;

TEST_F(PickingGrid, APickReachesTheCouponSheetAndItsPanel) {
  ShowHitCounts();
  Pick(0, {7});
  EXPECT_EQ(LookOf(Grid(0, 7)), "picked");
  // A pick in a switched-on column hides the same number on the banko panel.
  EXPECT_EQ(LookOf(Banko(7)), "free+hidden");
  EXPECT_EQ(ColumnPickCount[0], 1);
  EXPECT_EQ(CouponPickCount[0][0], 1);
  EXPECT_EQ(Stored(1, 0), (Column{7, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Captions(1, 0), (std::vector<std::string>{"7", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(form().NumberCell(1, 0, 0)->Font->Color, clBlack);
  // Empty places get the caption "0" in white text; filled places get black text.
  EXPECT_EQ(form().NumberCell(1, 0, 1)->Font->Color, clWhite);
  // Only the edited column's count went stale.
  EXPECT_TRUE(HitHidden(1, 0));
  EXPECT_TRUE(HitShown(1, 1));
  EXPECT_TRUE(HitShown(2, 0));
}

TEST_F(PickingGrid, NumbersAreStoredAscendingWhateverTheClickOrder) {
  Pick(3, {41, 3, 17});
  EXPECT_EQ(Stored(1, 3), (Column{3, 17, 41, 0, 0, 0}));
  EXPECT_EQ(Captions(1, 3), (std::vector<std::string>{"3", "17", "41", "0", "0", "0"}));
  for (int c = 0; c < 8; ++c) {
    // After any edit, ColumnPicks matches coupon 1's stored numbers in all eight columns.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ColumnPicks[c][i], CouponColumns[0][c][i]);
  }
}

TEST_F(PickingGrid, ReleasingAPickFreesItAndEmptiesItsPlace) {
  Pick(0, {7, 9});
  Pick(0, {7});
  EXPECT_EQ(LookOf(Grid(0, 7)), "free");
  EXPECT_EQ(LookOf(Banko(7)), "free");
  EXPECT_EQ(Stored(1, 0), (Column{9, 0, 0, 0, 0, 0}));
  EXPECT_EQ(CouponPickCount[0][0], 1);
}

TEST_F(PickingGrid, APickInASwitchedOffColumnLeavesTheBankoPanelAlone) {
  Letter(1);
  Pick(1, {7});
  EXPECT_EQ(LookOf(Grid(1, 7)), "picked");
  // Column B is off, so the pick neither hides the panel number nor is blocked by it.
  EXPECT_EQ(LookOf(Banko(7)), "free");
  EXPECT_EQ(Stored(1, 1), (Column{7, 0, 0, 0, 0, 0}));
}

TEST_F(PickingGrid, APanelNumberComesBackOnlyWhenNoSwitchedOnColumnHoldsIt) {
  Pick(0, {12});
  Pick(3, {12});
  // Releasing 12 in A leaves the panel number hidden while D still holds it.
  Pick(0, {12});
  EXPECT_FALSE(Banko(12)->Visible);
  Pick(3, {12});
  EXPECT_TRUE(Banko(12)->Visible);
}

TEST_F(PickingGrid, TheSixthNumberDisablesTheFreeOnesUntilOneIsReleased) {
  Pick(2, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(CouponPickCount[0][2], 6);
  // Free numbers of a full column are disabled, while picked ones stay enabled so they can be
  // released.
  EXPECT_EQ(LookOf(Grid(2, 30)), "free+disabled");
  EXPECT_EQ(LookOf(Grid(2, 6)), "picked");
  Click(Grid(2, 30));  // a disabled number takes no click
  EXPECT_EQ(LookOf(Grid(2, 30)), "free+disabled");
  EXPECT_EQ(Stored(1, 2), (Column{1, 2, 3, 4, 5, 6}));
  Pick(2, {4});
  EXPECT_EQ(LookOf(Grid(2, 30)), "free");
  EXPECT_EQ(CouponPickCount[0][2], 5);
  EXPECT_EQ(LookOf(Grid(3, 30)), "free");  // other grids never were limited
}

TEST_F(PickingGrid, BankoNumbersCountTowardsTheSix) {
  BankoMode();
  PanelClick({10, 20});
  Pick(0, {1, 2, 3, 4});
  // Two banko numbers plus four picks make six, and they are stored merged in ascending order.
  EXPECT_EQ(ColumnPickCount[0], 6);
  EXPECT_EQ(LookOf(Grid(0, 5)), "free+disabled");
  EXPECT_EQ(Stored(1, 0), (Column{1, 2, 3, 4, 10, 20}));
}

TEST_F(PickingGrid, ClickingABankoNumberChangesNoLabelButStillRunsTheChain) {
  BankoMode();
  PanelClick({7});
  ShowHitCounts();
  // Clicking a grid number that is a banko number keeps its look, but the store still runs and
  // clears column E's hit.
  Click(Grid(4, 7));
  EXPECT_EQ(LookOf(Grid(4, 7)), "banko");
  EXPECT_TRUE(HitHidden(1, 4));
  EXPECT_TRUE(HitShown(1, 3));
  EXPECT_EQ(Stored(1, 4), (Column{7, 0, 0, 0, 0, 0}));
}

TEST_F(PickingGrid, HeaderDropsThePicksAndKeepsTheBankoNumbers) {
  BankoMode();
  PanelClick({5, 30});
  // A second BankoMode click switches the mode off again, so the grid clicks below are plain
  // picks.
  BankoMode();
  Pick(2, {1, 20, 44, 9});
  Pick(0, {20});
  ShowHitCounts();
  // Column C holds 2 banko numbers plus 4 picks, which is 6, so 33 is disabled.
  EXPECT_EQ(LookOf(Grid(2, 33)), "free+disabled");
  Header(2);
  for (int n : {1, 20, 44, 9}) EXPECT_EQ(LookOf(Grid(2, n)), "free") << n;
  EXPECT_EQ(LookOf(Grid(2, 5)), "banko");
  EXPECT_EQ(LookOf(Grid(2, 33)), "free");
  EXPECT_EQ(ColumnPickCount[2], 2);
  EXPECT_EQ(Stored(1, 2), (Column{5, 30, 0, 0, 0, 0}));
  // 44 was held only by column C, so it returns to the panel.
  EXPECT_TRUE(Banko(44)->Visible);
  EXPECT_FALSE(Banko(20)->Visible);  // column A still holds it
  EXPECT_TRUE(HitHidden(1, 2));
  EXPECT_TRUE(HitShown(1, 0));
}

TEST_F(PickingGrid, HeaderOnAnEmptyColumnStillClearsItsHitMark) {
  ShowHitCounts();
  // Even with nothing to drop, the header redraws the column's cells and clears its hit.
  Header(6);
  EXPECT_TRUE(HitHidden(1, 6));
  EXPECT_EQ(Captions(1, 6), (std::vector<std::string>{"0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(CellText(1, 6), clWhite);
}

TEST_F(PickingGrid, IdenticalColumnsOfOneCouponTurnRedTogether) {
  Pick(0, {5, 11, 19, 27, 33, 48});
  // Five numbers in reverse order do not complete a column; the sixth, 5, makes the twin.
  Pick(2, {48, 33, 27, 19, 11});
  EXPECT_EQ(CellText(1, 0), clBlack);  // five numbers do not make a column
  Pick(2, {5});
  EXPECT_EQ(CellText(1, 0), clRed);
  EXPECT_EQ(CellText(1, 2), clRed);
  EXPECT_EQ(Captions(1, 2), (std::vector<std::string>{"5", "11", "19", "27", "33", "48"}));
  // Releasing 19 breaks the pair, so column A turns black again.
  Pick(2, {19});
  EXPECT_EQ(CellText(1, 0), clBlack);
}

TEST_F(PickingGrid, IdenticalColumnsAcrossCouponsStayRedWhileAThirdRemains) {
  // Coupons 5 and 17 hold the same column stored directly. Coupon 1's pick makes a group of three;
  // after dropping 49 from coupon 1 the other two remain a pair and stay red.
  StoreComplete(5, 4, {2, 13, 24, 35, 46, 49});
  StoreComplete(17, 1, {2, 13, 24, 35, 46, 49});
  Pick(1, {2, 13, 24, 35, 46, 49});
  EXPECT_EQ(CellText(1, 1), clRed);
  EXPECT_EQ(CellText(5, 4), clRed);
  EXPECT_EQ(CellText(17, 1), clRed);
  Pick(1, {49});
  EXPECT_EQ(form().NumberCell(1, 1, 0)->Font->Color, clBlack);
  EXPECT_EQ(CellText(5, 4), clRed);
  EXPECT_EQ(CellText(17, 1), clRed);
}

TEST_F(PickingGrid, EqualFivePickColumnsAreNeverMarked) {
  Pick(0, {1, 2, 3, 4, 5});
  Pick(1, {1, 2, 3, 4, 5});
  EXPECT_EQ(CellText(1, 0), clNone);  // numbers black, the empty place white
  EXPECT_EQ(form().NumberCell(1, 1, 4)->Font->Color, clBlack);
  EXPECT_EQ(form().NumberCell(1, 1, 5)->Font->Color, clWhite);
}

}  // namespace
