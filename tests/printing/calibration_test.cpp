/*
 * Drives the printing form's calibration arrows and checkbox, then checks that marks, the coupon
 * panel, readout captions and the stored Profile all follow. SetUp starts the program before every
 * test, and ClickArrow takes an arrow's index and btNext or btPrev. The millimetre readouts come
 * out as pixels × 0.294 under the factory profile: 25 gives "7.35", 145 gives "42.63" and 30 gives
 * "8.82".
 */
#include "printing_fixture.h"

namespace {

class Calibrating : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    Start();
  }
  // A mark's position as the form shows it, read from the Animate control with the mark's number.
  int Left(int mark) { return form().Animate[mark]->Left; }
  int Top(int mark) { return form().Animate[mark]->Top; }
};

TEST_F(Calibrating, NumberColumnAndRightBlocks) {
  // Arrow 11 sets left number column 0, which is LayoutGrid entry 0, and caption 25 shows the bare
  // pixel value.
  ClickArrow(11, btNext);
  EXPECT_EQ(Left(87), 25);   // 37 of B
  EXPECT_EQ(Left(37), 169);  // 37 of A follows at its kept distance
  EXPECT_EQ(Profile.LayoutGrid[0], 25);
  EXPECT_EQ(Caption(25), "25");
  EXPECT_EQ(Caption(166), "7.35");

  ClickArrow(3, btNext);
  // Each pair is a number and the x its mark must have in every even column; 46 and 50 share the
  // block's first column.
  const std::pair<int, int> rightColumns[] = {{46, 145}, {50, 145}, {37, 170}, {28, 193}, {19, 217}, {10, 241}, {1, 265}};
  for (auto [number, x] : rightColumns)
    for (int c : {0, 2, 4, 6}) EXPECT_EQ(Left(MarkOf(c, number)), x) << "column " << c << " number " << number;
  EXPECT_EQ(Left(87), 25);  // the left blocks stay
  EXPECT_EQ(Caption(17), "145 pixel");
  EXPECT_EQ(Caption(27), "42.63 mm");

  // The right-block step above set the kept distance to 145, so 26 + 145 = 171, where the first
  // click gave 25 + 144 = 169.
  ClickArrow(11, btNext);
  EXPECT_EQ(Left(87), 26);
  EXPECT_EQ(Left(37), 171);
}

TEST_F(Calibrating, NumberRowAndBlockRow) {
  ClickArrow(12, btPrev);  // the lower arrow moves row 2 down
  // Marks of number row 2 in the four block rows stay 120 pixels apart: 14, 134, 254 and 374.
  for (auto [mark, y] : std::initializer_list<std::pair<int, int>>{{2, 14}, {97, 14}, {111, 134}, {161, 134}, {247, 254}, {338, 374}})
    EXPECT_EQ(Top(mark), y) << "mark " << mark;
  EXPECT_EQ(Caption(9), "14 pixel");

  ClickArrow(4, btPrev);
  // Expected Tops of number rows 1 to 9 once block row 2 starts at 121, in columns 2 and 3 alike.
  const int rows[] = {121, 135, 147, 160, 173, 186, 199, 212, 225};
  for (int r = 1; r <= 9; ++r) {
    EXPECT_EQ(Top(MarkOf(2, r)), rows[r - 1]) << "row " << r;
    EXPECT_EQ(Top(MarkOf(3, r)), rows[r - 1]) << "row " << r;
  }
  EXPECT_EQ(Top(MarkOf(3, kXMarkIndex)), 212);
  EXPECT_EQ(Top(MarkOf(0, 2)), 14);
  EXPECT_EQ(Top(MarkOf(4, 1)), 240);
  EXPECT_EQ(Caption(18), "121 pixel");
}

TEST_F(Calibrating, CouponAreaMovesWithItsContents) {
  ClickArrow(1, btNext);  // upper arrow: up
  EXPECT_EQ(form().Panel[1]->Top, 30);
  EXPECT_EQ(Profile.CouponTop, 30);
  EXPECT_EQ(Caption(2), "30 pixel");
  EXPECT_EQ(Caption(24), "8.82 mm");
  EXPECT_EQ(Top(1), 0);
  EXPECT_EQ(Profile.LayoutGrid, FactoryPrinterProfile().LayoutGrid);
}

// Position 0 is the end of the range, so the click is dropped; 31 is the panel's factory Top,
// which the previous test's click turned into 30.
TEST_F(Calibrating, AClickAtTheEndOfARangeChangesNothing) {
  form().UpDown[1]->Position = 0;  // as a file could have put it
  Profile.CouponTop = 0;
  const std::string before = Caption(2);
  ClickArrow(1, btNext);
  EXPECT_EQ(form().UpDown[1]->Position, 0);
  EXPECT_EQ(Caption(2), before);
  EXPECT_EQ(form().Panel[1]->Top, 31);
}

TEST_F(Calibrating, HiddenMarksMoveToo) {
  ChooseCoupon(1);
  ClickArrow(7, btNext);  // column 1-9 of the left blocks
  ChooseCoupon(0);
  EXPECT_TRUE(form().Animate[51]->Visible);
  EXPECT_EQ(Left(51), 121);
}

TEST_F(Calibrating, SizesOfTheCouponAreaAndTheMarks) {
  // Mark 401 is expected ten times as wide as the others, 130 for 13.
  ClickArrow(24, btNext);
  for (int m : {1, 250, 400}) EXPECT_EQ(form().Animate[m]->Width, 13);
  EXPECT_EQ(form().Animate[401]->Width, 130);
  EXPECT_EQ(Caption(156), "13 pixel");
  EXPECT_EQ(Caption(157), "3.82 mm");
  EXPECT_EQ(Left(1), 264);  // grows from its top-left corner

  ClickArrow(20, btNext);  // upper arrow: shorter
  EXPECT_EQ(form().Panel[1]->Height, 559);
  EXPECT_EQ(form().CouponLabel()->Top, 539);
  EXPECT_EQ(Caption(1), "559 pixel");
  EXPECT_EQ(Caption(21), "164.35 mm");

  ClickArrow(21, btPrev);
  EXPECT_EQ(form().CouponLabel()->Left, 117);  // 324 / 2 - 45
  EXPECT_EQ(Profile.CouponWidth, 324);
}

// The factory coupon height is 560, so caption 21 first reads 560 × 0.294 = 164.64 and is only
// recomputed when arrow 20 is used.
TEST_F(Calibrating, DotPitchChangesOnlyItsOwnReadoutUntilAnotherControlIsUsed) {
  ClickArrow(22, btNext);
  EXPECT_EQ(Profile.DotPitch, 295);
  EXPECT_EQ(Caption(155), "0.295 mm");
  EXPECT_EQ(Caption(21), "164.64 mm");
  ClickArrow(20, btPrev);
  EXPECT_EQ(Caption(21), "165.50 mm");  // 561 x 0.295
}

TEST_F(Calibrating, CouponNumberSetting) {
  Click(form().CheckBox1);  // on the coupon page, which a user opens first
  EXPECT_TRUE(form().CheckBox1->Checked);  // a hidden page takes no click

  form().PageControl1->ActivePage = form().TabSheet[2];
  Click(form().CheckBox1);
  EXPECT_EQ(form().CouponLabel()->Font->Color, clRed);
  EXPECT_TRUE(form().CouponLabel()->Visible);
  EXPECT_FALSE(form().Label[160]->Visible);
  EXPECT_EQ(Profile.PrintCouponNumber, 0);
  Click(form().CheckBox1);
  EXPECT_EQ(form().CouponLabel()->Font->Color, clBlack);
  EXPECT_EQ(Profile.PrintCouponNumber, 1);
}

}  // namespace
