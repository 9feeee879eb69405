/*
 * Drives the banko panel of the selected coupon 1 through clicks. Label 509 sets banko mode and
 * label 510 sets exclusion mode, and the two switch each other. In banko mode a panel number
 * enters every switched-on column, and in exclusion mode it hides itself there; a second click
 * releases it. The tests cover the limits of four banko numbers and 31 exclusions, the full-column
 * refusal, a click with no mode, and the "Temizle" label that clears both kinds of mark.
 */
#include "tests/main/picking/picking_fixture.h"

namespace {

using BankoPanel = PickingTest;

TEST_F(BankoPanel, ModeLabelsSwitchEachOther) {
  struct Case {
    const char* clicks;  // b = "Banko", c = "Çıkart"
    TColor banko, exclude;
  } cases[] = {
      {"b", clBlue, clRed}, {"bb", clRed, clRed}, {"c", clRed, clGray},
      {"cc", clRed, clRed}, {"bc", clRed, clGray}, {"cb", clBlue, clRed},
  };
  for (const auto& c : cases) {
    // Both labels are reset to red, so each click string starts with no mode chosen.
    form().Label[509]->Color = clRed;
    form().Label[510]->Color = clRed;
    // Traced for "cb": ExcludeMode greys 510, then BankoMode turns 509 blue and sets 510 back to
    // red.
    for (const char* p = c.clicks; *p; ++p) *p == 'b' ? BankoMode() : ExcludeMode();
    EXPECT_EQ(form().Label[509]->Color, c.banko) << c.clicks;
    EXPECT_EQ(form().Label[510]->Color, c.exclude) << c.clicks;
  }
}

TEST_F(BankoPanel, ABankoNumberEntersEverySwitchedOnColumn) {
  // Switches off columns D to H, leaving only A, B and C on.
  for (int c = 3; c < 8; ++c) Letter(c);
  BankoMode();
  PanelClick({7});
  EXPECT_EQ(LookOf(Banko(7)), "banko");
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(LookOf(Grid(c, 7)), "banko") << c;
    // ColumnPickCount counts the banko number as one of the column's six.
    EXPECT_EQ(ColumnPickCount[c], 1);
    EXPECT_EQ(Stored(1, c), (Column{7, 0, 0, 0, 0, 0}));
  }
  // Column D is off, so the banko number never reaches it and its stored column stays empty.
  EXPECT_EQ(LookOf(Grid(3, 7)), "free");
  EXPECT_EQ(Stored(1, 3), (Column{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BankoCount, 1);
  EXPECT_EQ(CouponBanko[0][0], 7);
  // Captions reads the coupon panel's cells, which shows that the store also redrew column C.
  EXPECT_EQ(Captions(1, 2)[0], "7");

  PanelClick({7});  // released again
  EXPECT_EQ(LookOf(Banko(7)), "free");
  EXPECT_EQ(LookOf(Grid(0, 7)), "free");
  EXPECT_EQ(ColumnPickCount[0], 0);
  EXPECT_EQ(CouponBanko[0][0], 0);
}

TEST_F(BankoPanel, AFifthBankoNumberIsRefusedSilently) {
  BankoMode();
  // The fifth number, 15, is dropped. The four that are kept are stored in ascending order in both
  // the column and CouponBanko.
  PanelClick({40, 3, 22, 9, 15});
  EXPECT_EQ(LookOf(Banko(15)), "free");
  EXPECT_EQ(LookOf(Grid(0, 15)), "free");
  EXPECT_EQ(BankoCount, 4);
  EXPECT_EQ(Stored(1, 0), (Column{3, 9, 22, 40, 0, 0}));
  const std::int16_t stored[] = {3, 9, 22, 40};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CouponBanko[0][i], stored[i]);
  EXPECT_TRUE(ui->Messages().empty());
}

TEST_F(BankoPanel, AFullSwitchedOnColumnRefusesNewBankoNumbersAFullSwitchedOffOneDoesNot) {
  // With column E full, the banko number is refused everywhere. Once Header empties E and Letter
  // switches it off, refilling E no longer blocks, and E's 40 shows as free and disabled.
  Pick(4, {1, 2, 3, 4, 5, 6});
  BankoMode();
  PanelClick({40});
  EXPECT_EQ(LookOf(Banko(40)), "free");
  EXPECT_EQ(LookOf(Grid(0, 40)), "free");  // though column A has room

  Header(4);
  Letter(4);  // column E off, then full again
  Pick(4, {1, 2, 3, 4, 5, 6});
  PanelClick({40});
  EXPECT_EQ(LookOf(Banko(40)), "banko");
  EXPECT_EQ(LookOf(Grid(0, 40)), "banko");
  EXPECT_EQ(LookOf(Grid(4, 40)), "free+disabled");
  EXPECT_EQ(Stored(1, 4), (Column{1, 2, 3, 4, 5, 6}));
}

TEST_F(BankoPanel, ExcludingHidesTheNumberInSwitchedOnColumnsOnly) {
  Letter(1);
  ExcludeMode();
  // Only column B is off. The excluded 12 is recorded at index n - 1, which here is 11.
  PanelClick({12});
  EXPECT_EQ(LookOf(Banko(12)), "excluded");
  EXPECT_EQ(LookOf(Grid(0, 12)), "free+hidden");
  EXPECT_EQ(LookOf(Grid(1, 12)), "free");
  EXPECT_EQ(ExcludedCount, 1);
  EXPECT_EQ(CouponExcluded[0][11], 12);

  PanelClick({12});
  EXPECT_EQ(LookOf(Banko(12)), "free");
  EXPECT_EQ(LookOf(Grid(0, 12)), "free");
  EXPECT_EQ(CouponExcluded[0][11], 0);
}

TEST_F(BankoPanel, AThirtySecondExclusionIsRefusedUntilOneIsReleased) {
  ExcludeMode();
  // 31 exclusions fit. The 32nd stays free and visible until releasing 5 frees a slot, and then 32
  // lands at index 31.
  for (int n = 1; n <= 31; ++n) Click(Banko(n));
  EXPECT_EQ(ExcludedCount, 31);
  PanelClick({32});
  EXPECT_EQ(LookOf(Banko(32)), "free");
  EXPECT_TRUE(Grid(0, 32)->Visible);
  PanelClick({5, 32});
  EXPECT_EQ(LookOf(Banko(5)), "free");
  EXPECT_EQ(LookOf(Banko(32)), "excluded");
  EXPECT_EQ(ExcludedCount, 31);
  EXPECT_EQ(CouponExcluded[0][4], 0);
  EXPECT_EQ(CouponExcluded[0][31], 32);
}

TEST_F(BankoPanel, ModesDoNotCrossOverBetweenBankoAndExcludedNumbers) {
  BankoMode();
  PanelClick({7});
  ExcludeMode();
  // Each mode only toggles its own marks on free numbers. Excluding the banko 7 and, further on,
  // making the excluded 8 a banko number both change nothing.
  PanelClick({8, 7});
  EXPECT_EQ(LookOf(Banko(7)), "banko");
  BankoMode();
  PanelClick({8});
  EXPECT_EQ(LookOf(Banko(8)), "excluded");
  EXPECT_EQ(LookOf(Grid(0, 8)), "free+hidden");
}

TEST_F(BankoPanel, WithEveryColumnOffExclusionOnlyTurnsThePanelNumberGrey) {
  for (int c = 0; c < 8; ++c) Letter(c);
  ExcludeMode();
  // With every column off, no grid label is hidden and only the panel number is marked.
  PanelClick({25});
  EXPECT_EQ(LookOf(Banko(25)), "excluded");
  for (int c = 0; c < 8; ++c) EXPECT_TRUE(Grid(c, 25)->Visible);
}

TEST_F(BankoPanel, AClickWithNoModeStillStoresAndClearsTheHitsOfIncompleteColumns) {
  // With no mode chosen, a panel click marks nothing but still stores the grid and clears the hits
  // of incomplete columns. Column A, with six picks, keeps its count; B with three and H with none
  // lose theirs; coupon 2 is untouched.
  Pick(0, {1, 2, 3, 4, 5, 6});
  Pick(1, {1, 2, 3});
  ShowHitCounts();
  CouponColumns[0][1][0] = 0;  // stale sheet content the chain must rewrite
  PanelClick({10});
  EXPECT_EQ(LookOf(Banko(10)), "free");
  EXPECT_EQ(Stored(1, 1), (Column{1, 2, 3, 0, 0, 0}));
  EXPECT_TRUE(HitShown(1, 0));
  EXPECT_TRUE(HitHidden(1, 1));
  EXPECT_TRUE(HitHidden(1, 7));
  EXPECT_TRUE(HitShown(2, 1));
}

// Banko 7 in columns A and B, 12 excluded: "Temizle" makes 7 a plain pick there.
TEST_F(BankoPanel, ClearTurnsBankoNumbersIntoPicksAndLiftsExclusions) {
  for (int c = 2; c < 8; ++c) Letter(c);
  BankoMode();
  PanelClick({7});
  ExcludeMode();
  PanelClick({12});
  ShowHitCounts();
  form().NumberCell(1, 0, 1)->Caption = "x";  // a redraw would put "0" back

  Click(form().Label[450]);
  EXPECT_EQ(LookOf(Grid(0, 7)), "picked");
  EXPECT_EQ(LookOf(Grid(1, 7)), "picked");
  // 7 is now a plain pick in switched-on columns, so the panel hides it as it would any pick.
  EXPECT_EQ(LookOf(Banko(7)), "free+hidden");
  EXPECT_EQ(LookOf(Banko(12)), "free");
  for (int c = 0; c < 8; ++c) EXPECT_TRUE(Grid(c, 12)->Visible) << c;
  EXPECT_EQ(BankoCount, 0);
  EXPECT_EQ(ExcludedCount, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CouponBanko[0][i], 0);
  EXPECT_EQ(CouponExcluded[0][11], 0);
  EXPECT_EQ(Stored(1, 0), (Column{7, 0, 0, 0, 0, 0}));
  EXPECT_EQ(form().Label[510]->Color, clGray);  // the mode stays
  // No redraw and no hit clearing.
  EXPECT_TRUE(HitShown(1, 0));
  EXPECT_EQ(form().NumberCell(1, 0, 1)->Caption, "x");

  // The panel number comes back only after the last switched-on column holding 7, column B,
  // releases it.
  Pick(0, {7});
  EXPECT_FALSE(Banko(7)->Visible);  // column B still holds it
  Pick(1, {7});
  EXPECT_TRUE(Banko(7)->Visible);
}

}  // namespace
