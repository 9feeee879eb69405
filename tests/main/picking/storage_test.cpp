// The storage routines on looks and tables set up directly, for states a user cannot click
// into (seven picks, another coupon selected, no coupon selected).
#include "tests/main/picking/picking_fixture.h"

namespace {

// Paint sets a label's background and text colours by hand, which are what the storage routines
// read. Picks reads the working ColumnPicks table the way Stored reads a coupon.
class Storage : public PickingTest {
 protected:
  void Paint(TLabel* label, TColor background, TColor text) {
    label->Color = background;
    label->Font->Color = text;
  }
  static Column Picks(int c) {
    Column column;
    for (int i = 0; i < 6; ++i) column[i] = ColumnPicks[c][i];
    return column;
  }
};

TEST_F(Storage, StoreKeepsListsAscendingAndDropsWhatDoesNotFit) {
  // Of five blue panel numbers only the four smallest fit, so 11 is dropped; the grey ones are
  // stored as exclusions at index n - 1.
  for (int n : {11, 3, 9, 5, 7}) Paint(Banko(n), clBlue, clWhite);
  for (int n : {49, 2, 4}) Paint(Banko(n), clGray, clWhite);
  // Seven black numbers in column A: the six smallest are kept and 14 is dropped.
  for (int n : {14, 2, 4, 6, 8, 10, 12}) Paint(Grid(0, n), clBlack, clWhite);
  Paint(Grid(1, 49), clBlack, clWhite);
  Paint(Grid(1, 1), clBlue, clWhite);
  Paint(Grid(1, 20), clBlack, clRed);  // only the background decides
  // A hit count stored beforehand must survive the store.
  CouponColumns[0][0][6] = 3;

  form().StoreGridToCoupon();
  const std::int16_t banko[] = {3, 5, 7, 9};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CouponBanko[0][i], banko[i]);
  for (int n = 1; n <= 49; ++n)
    EXPECT_EQ(CouponExcluded[0][n - 1], (n == 2 || n == 4 || n == 49) ? n : 0) << n;
  EXPECT_EQ(Stored(1, 0), (Column{2, 4, 6, 8, 10, 12}));
  EXPECT_EQ(Stored(1, 1), (Column{1, 20, 49, 0, 0, 0}));
  // The store also rebuilds the working picks from the same looks.
  EXPECT_EQ(Picks(1), Stored(1, 1));
  EXPECT_EQ(CouponColumns[0][0][6], 3);
  EXPECT_EQ(Captions(1, 0)[0], "");  // a store paints nothing
}

TEST_F(Storage, WithNoCouponSelectedOnlyTheWorkingSetIsRebuilt) {
  // With no coupon selected, store and copy rebuild only BankoList and ColumnPicks, and no coupon
  // table or cell changes.
  SelectByColour(0);
  Paint(Banko(7), clBlue, clWhite);
  Paint(Grid(2, 30), clBlack, clWhite);
  form().StoreGridToCoupon();
  form().CopyColumnToCoupon(2);
  EXPECT_EQ(BankoList[0], 7);
  EXPECT_EQ(Picks(2), (Column{30, 0, 0, 0, 0, 0}));
  for (int k = 1; k <= 20; ++k) {
    EXPECT_EQ(CouponBanko[k - 1][0], 0);
    EXPECT_EQ(Stored(k, 2), (Column{0, 0, 0, 0, 0, 0}));
  }
  EXPECT_EQ(form().NumberCell(1, 2, 0)->Caption, "");
}

TEST_F(Storage, CopyWritesTheSelectedCouponAndItsCells) {
  SelectByColour(3);
  for (int n : {40, 5, 12}) Paint(Grid(0, n), clBlack, clWhite);
  // The hit count in slot 6 is not touched by the copy.
  CouponColumns[2][0][6] = 5;
  form().CopyColumnToCoupon(0);
  EXPECT_EQ(Stored(3, 0), (Column{5, 12, 40, 0, 0, 0}));
  EXPECT_EQ(CouponColumns[2][0][6], 5);
  const char* captions[] = {"5", "12", "40", "0", "0", "0"};
  for (int i = 0; i < 6; ++i) {
    TLabel* cell = form().Label[655 + i];
    EXPECT_EQ(cell->Caption, captions[i]);
    // Three numbers in black and three empty places in white.
    EXPECT_EQ(cell->Font->Color, i < 3 ? clBlack : clWhite);
  }
  // Coupon 1 is not written, because coupon 3 is the selected one.
  EXPECT_EQ(Stored(1, 0), (Column{0, 0, 0, 0, 0, 0}));
}

TEST_F(Storage, CopyTakesTheSixSmallestWhiteTextNumbers) {
  SelectByColour(20);
  // Seven numbers with white text; the six smallest are stored and 49 is dropped. 8 has red text,
  // so it is left out despite its blue background.
  for (int n : {49, 44, 7, 21, 3, 30, 12}) Paint(Grid(7, n), clBlack, clWhite);
  Grid(7, 3)->Visible = false;  // hidden or disabled: the text colour alone decides
  Grid(7, 7)->Enabled = false;
  Paint(Grid(7, 8), clBlue, clRed);
  form().CopyColumnToCoupon(7);
  EXPECT_EQ(Stored(20, 7), (Column{3, 7, 12, 21, 30, 44}));
  EXPECT_EQ(form().Label[1785]->Caption, "3");
  EXPECT_EQ(form().Label[1790]->Caption, "44");
}

TEST_F(Storage, LoadCopiesTheSelectedCouponAsStored) {
  SelectByColour(2);
  // Load copies the column as stored, gaps included, and overwrites every working column and list.
  // That clears stale values such as ColumnPicks[5][0] and ExcludedList[0].
  CouponColumns[1][3][0] = 9;
  CouponColumns[1][3][2] = 17;  // not compacted
  CouponColumns[1][3][6] = 6;
  CouponBanko[1][0] = 17;
  CouponExcluded[1][48] = 49;
  ColumnPicks[5][0] = 33;
  ExcludedList[0] = 1;
  form().LoadCouponToGrid();
  EXPECT_EQ(Picks(3), (Column{9, 0, 17, 0, 0, 0}));
  EXPECT_EQ(Picks(5), (Column{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BankoList[0], 17);
  EXPECT_EQ(ExcludedList[0], 0);
  EXPECT_EQ(ExcludedList[48], 49);

  // With no selection, Load leaves the working lists as they were, so BankoList keeps 17.
  SelectByColour(0);
  CouponBanko[1][0] = 0;
  form().LoadCouponToGrid();
  EXPECT_EQ(BankoList[0], 17);
}

TEST_F(Storage, ShowGridStatePaintsBankoPicksAndExclusionsOfSwitchedOnColumns) {
  // Only column A is on. Column B holds the same picks as A but is off.
  for (int c = 0; c < 8; ++c) ColumnOn[c] = c == 0 ? 1 : 0;
  BankoList[0] = 7;
  ColumnPicks[0][0] = 3;
  ColumnPicks[0][1] = 7;
  ColumnPicks[1][0] = 3;
  ColumnPicks[1][1] = 7;
  ExcludedList[11] = 12;
  ExcludedList[12] = 12;  // not at its own place: excludes nothing
  form().ShowGridState();
  form().ShowGridState();  // a second call changes nothing
  EXPECT_EQ(LookOf(Banko(7)), "banko");
  EXPECT_EQ(LookOf(Grid(0, 7)), "banko");
  EXPECT_EQ(LookOf(Grid(0, 3)), "picked");
  EXPECT_EQ(LookOf(Banko(3)), "free+hidden");
  EXPECT_EQ(LookOf(Grid(1, 7)), "picked");  // switched off: banko leaves it alone
  EXPECT_EQ(LookOf(Banko(12)), "excluded");
  EXPECT_EQ(LookOf(Grid(0, 12)), "free+hidden");
  EXPECT_EQ(LookOf(Grid(1, 12)), "free");
  // Numbers in no list keep their free look.
  EXPECT_EQ(LookOf(Banko(13)), "free");
  EXPECT_EQ(LookOf(Grid(0, 13)), "free");
}

TEST_F(Storage, ShowGridStateOnlyAddsMarks) {
  for (int c = 0; c < 8; ++c) ColumnOn[c] = 1;
  BankoList[0] = 20;
  // ShowGridState only adds marks. A number that is both banko and excluded ends up excluded on
  // the panel, and banko but hidden in the grid. Labels already hidden, disabled or black stay so.
  ExcludedList[19] = 20;          // banko and excluded at once
  ColumnPicks[2][0] = 30;
  ExcludedList[29] = 30;          // a pick that is also excluded
  Paint(Grid(4, 41), clBlack, clWhite);  // black before the call, not a pick
  Grid(5, 44)->Enabled = false;
  ColumnPicks[5][0] = 44;
  Banko(9)->Visible = false;
  form().ShowGridState();
  EXPECT_EQ(LookOf(Banko(20)), "excluded");
  EXPECT_EQ(LookOf(Grid(0, 20)), "banko+hidden");
  EXPECT_EQ(LookOf(Grid(2, 30)), "picked+hidden");
  EXPECT_EQ(LookOf(Banko(30)), "excluded+hidden");
  // A label black beforehand counts as a pick and hides its panel number.
  EXPECT_EQ(LookOf(Grid(4, 41)), "picked");
  EXPECT_FALSE(Banko(41)->Visible);
  EXPECT_EQ(LookOf(Grid(5, 44)), "picked+disabled");
  // A panel number hidden beforehand stays hidden even though no column holds 9.
  EXPECT_FALSE(Banko(9)->Visible);
}

TEST_F(Storage, RefreshDrawsEveryStoredValue) {
  // RefreshCouponPanels redraws every coupon from CouponColumns. A zero becomes a white "0", and
  // any other value, negative ones included, is written in black.
  CouponColumns[6][3][0] = 5;
  CouponColumns[6][3][1] = 12;
  CouponColumns[9][0][0] = -3;  // only a coupon file can bring this
  form().RefreshCouponPanels();
  EXPECT_EQ(Captions(7, 3), (std::vector<std::string>{"5", "12", "0", "0", "0", "0"}));
  EXPECT_EQ(form().NumberCell(7, 3, 1)->Font->Color, clBlack);
  EXPECT_EQ(form().NumberCell(7, 3, 2)->Font->Color, clWhite);
  EXPECT_EQ(form().NumberCell(10, 0, 0)->Caption, "-3");
  EXPECT_EQ(form().NumberCell(10, 0, 0)->Font->Color, clBlack);
  // Coupon 20 column H is all zeros, so all six of its cells are white.
  EXPECT_EQ(CellText(20, 7), clWhite);
}

}  // namespace
