/*
 * Writes coupon numbers to a handoff before Start, chooses a coupon, and checks its table
 * captions, their font colours and which marks are visible. The mark of a number n in column c is
 * 50 × c + n, so 7 in column 3 is mark 157 and 49 in column 7 is mark 399. Numbers outside 1..49
 * show no mark at all.
 */
#include <set>

#include "printing_fixture.h"

namespace {

using CouponChoice = PrintingTest;

// Reads the global Form1, so it only means something after Start.
std::set<int> ShownMarks() {
  std::set<int> shown;
  for (int m = 1; m <= kMarks; ++m)
    if (Form1->Animate[m]->Visible) shown.insert(m);
  return shown;
}

TEST_F(CouponChoice, ACouponShowsItsNumbersInTheTableAndAsMarks) {
  WriteHandoff(HandoffWith(3, 0, {5, 12, 23, 34, 41, 49}));
  Start();
  ChooseCoupon(3);
  TForm1& f = form();
  EXPECT_EQ(f.Panel[5]->Caption, "3. Kupon");
  EXPECT_EQ(f.CouponLabel()->Caption, "3. Kupon");
  EXPECT_EQ(Caption(43), "5");
  EXPECT_EQ(Caption(48), "49");
  EXPECT_EQ(f.TableCell(0, 5)->Font->Color, clBlack);
  EXPECT_EQ(Caption(49), "0");  // column B: written in white, so it looks empty
  EXPECT_EQ(f.TableCell(1, 0)->Font->Color, clWhite);
  EXPECT_EQ(ShownMarks(), (std::set<int>{5, 12, 23, 34, 41, 49}));
}

// What one column's six places show: the marks of numbers 1..49 in that column's block only.
TEST_F(CouponChoice, MarksOfOneColumn) {
  const struct {
    int column;
    std::array<std::int16_t, 6> numbers;
    std::set<int> marks;
  } cases[] = {
      {3, {7, 0, 0, 0, 0, 0}, {157}},                     // D: mark 157, not 7
      {0, {1, 0, 0, 0, 0, 0}, {1}},
      {7, {49, 0, 0, 0, 0, 0}, {399}},
      {2, {5, 5, 12, 20, 33, 41}, {105, 112, 120, 133, 141}},  // a number twice shows once
      {1, {50, 51, -3, 0, 0, 0}, {}},                     // no X mark, no error
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh program and application, so marks from the previous case
    // cannot stay visible.
    ResetProgramState();
    ResetApplication();
    WriteHandoff(HandoffWith(1, c.column, c.numbers));
    Start();
    ChooseCoupon(1);
    EXPECT_EQ(ShownMarks(), c.marks) << "column " << c.column;
  }
}

TEST_F(CouponChoice, NegativeNumberIsShownInBlack) {
  WriteHandoff(HandoffWith(1, 0, {-3, 0, 0, 0, 0, 0}));
  Start();
  ChooseCoupon(1);
  EXPECT_EQ(Caption(43), "-3");
  EXPECT_EQ(form().TableCell(0, 0)->Font->Color, clBlack);
}

TEST_F(CouponChoice, AnotherCouponReplacesTheMarksAndTheTestCouponShowsAll) {
  HandoffNumbers numbers{};
  // Row 0 of the handoff is what ChooseCoupon(1) shows and row 1 is what ChooseCoupon(2) shows;
  // only the second coupon's marks, 3 and 4, may remain.
  numbers[0][0] = {1, 2, 3, 0, 0, 0};
  numbers[1][0] = {3, 4, 0, 0, 0, 0};
  WriteHandoff(numbers);
  Start();
  ChooseCoupon(1);
  ChooseCoupon(2);
  EXPECT_EQ(ShownMarks(), (std::set<int>{3, 4}));
  EXPECT_FALSE(form().RadioButton[1]->Checked);

  // Coupon 0, the test coupon, shows every mark and a white zero in the table, and it keeps
  // MarkNumbers from the coupon shown before it.
  ChooseCoupon(0);
  EXPECT_EQ(VisibleMarks(), kMarks);
  EXPECT_EQ(form().Panel[5]->Caption, "Test Kuponu");
  EXPECT_EQ(Caption(43), "0");
  EXPECT_EQ(form().TableCell(0, 0)->Font->Color, clWhite);
  EXPECT_EQ(MarkNumbers[0][0], 3);  // the last coupon shown stays
}

}  // namespace
