/*
 * Checks the column letters of the selected coupon, which switch a grid column off or on.
 * Switching off drops the column's picks, stored numbers, pick count, hit count and
 * identical-column mark, and it shows every grid number. Switching on rebuilds the column from the
 * current banko numbers and exclusions alone. Letters of other coupons switch nothing.
 */
#include "tests/main/picking/picking_fixture.h"

namespace {

using ColumnSwitch = PickingTest;

TEST_F(ColumnSwitch, SwitchingOffDropsACompleteColumnAndItsIdenticalMark) {
  Pick(0, {4, 8, 15, 16, 23, 42});
  Pick(2, {4, 8, 15, 16, 23, 42});
  // Columns A and C hold the same six numbers, so both are drawn red before A is switched off.
  ASSERT_EQ(CellText(1, 2), clRed);
  ShowHitCounts();
  Letter(0);

  TLabel* letter = form().ColumnLetter(1, 0);
  EXPECT_EQ(letter->Color, clGray);
  EXPECT_EQ(letter->Font->Color, clWhite);
  // The column's panel is Panel[c + 2]: yellow while the column is off, white when it is on again
  // (Panel[4] below for column C).
  EXPECT_EQ(form().Panel[2]->Color, clYellow);
  EXPECT_EQ(ColumnOn[0], 0);
  EXPECT_EQ(CouponColumnOn[0][0], 0);
  EXPECT_EQ(Stored(1, 0), (Column{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(CouponPickCount[0][0], 0);
  EXPECT_EQ(CellText(1, 0), clWhite);
  EXPECT_EQ(CellText(1, 2), clBlack);  // its twin is gone
  // Only the switched-off column loses its hit count; column C of the same coupon keeps its count.
  EXPECT_TRUE(HitHidden(1, 0));
  EXPECT_TRUE(HitShown(1, 2));
  for (int n : {4, 8, 15, 16, 23, 42}) {
    EXPECT_EQ(LookOf(Grid(0, n)), "free") << n;
    EXPECT_FALSE(Banko(n)->Visible) << n;  // column C still holds them
  }
}

TEST_F(ColumnSwitch, SwitchingOnStartsFromTheBankoNumbersAlone) {
  BankoMode();
  PanelClick({23, 5, 41, 17});
  ExcludeMode();
  PanelClick({9, 30});
  Pick(2, {2});
  // Switching off column C drops its pick of 2, and the banko numbers and exclusions leave C alone
  // while it is off.
  Letter(2);
  EXPECT_EQ(LookOf(Grid(2, 5)), "free");
  EXPECT_EQ(LookOf(Grid(2, 9)), "free");  // off: exclusions do not reach it
  // No switched-on column holds 2 any more, so its panel number shows again.
  EXPECT_TRUE(Banko(2)->Visible);
  Letter(2);

  EXPECT_EQ(form().ColumnLetter(1, 2)->Color, clWhite);
  EXPECT_EQ(form().ColumnLetter(1, 2)->Font->Color, clRed);
  EXPECT_EQ(form().Panel[4]->Color, clWhite);
  EXPECT_EQ(ColumnOn[2], 1);
  for (int n : {5, 17, 23, 41}) EXPECT_EQ(LookOf(Grid(2, n)), "banko") << n;
  EXPECT_EQ(LookOf(Grid(2, 9)), "free+hidden");
  EXPECT_EQ(LookOf(Grid(2, 30)), "free+hidden");
  EXPECT_EQ(LookOf(Grid(2, 2)), "free");  // the former pick stays dropped
  EXPECT_EQ(LookOf(Grid(2, 44)), "free");
  // Back on, the column stores only the four banko numbers in ascending order, and they count as
  // four picks.
  EXPECT_EQ(Stored(1, 2), (Column{5, 17, 23, 41, 0, 0}));
  EXPECT_EQ(CouponPickCount[0][2], 4);
  EXPECT_EQ(Captions(1, 2), (std::vector<std::string>{"5", "17", "23", "41", "0", "0"}));
  // The panel keeps its marks.
  EXPECT_EQ(LookOf(Banko(5)), "banko");
  EXPECT_EQ(LookOf(Banko(9)), "excluded");
}

TEST_F(ColumnSwitch, SwitchingOffShowsEveryNumberOfTheGrid) {
  ExcludeMode();
  PanelClick({1, 49});
  BankoMode();
  PanelClick({10});
  Letter(5);
  for (int n = 1; n <= 49; ++n) EXPECT_EQ(LookOf(Grid(5, n)), "free") << n;
  EXPECT_EQ(Stored(1, 5), (Column{0, 0, 0, 0, 0, 0}));
  // Column E is still on, so the excluded 49 stays hidden there while the off column F shows it.
  EXPECT_EQ(LookOf(Grid(4, 49)), "free+hidden");
}

TEST_F(ColumnSwitch, LettersOfOtherCouponsSwitchNothing) {
  // A disabled letter passes the click to its coupon panel; no column is switched.
  Click(form().ColumnLetter(4, 1));
  // Coupon 4's column B stays on, and its letter keeps red text.
  EXPECT_EQ(CouponColumnOn[3][1], 1);
  EXPECT_EQ(form().ColumnLetter(4, 1)->Font->Color, clRed);
}

}  // namespace
