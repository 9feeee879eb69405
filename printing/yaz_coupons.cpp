// Which coupon the preview shows, its marks, and printing the preview.
#include "printing/unscrolled_print.h"
#include "printing/yaz.h"

void TForm1::FillCouponTable() {
  // A 0 is written in white, so the cell looks empty.
  for (int c = 0; c < kColumns; ++c)
    for (int s = 0; s < kPlaces; ++s) {
      TableCell(c, s)->Font->Color = clBlack;
      if (TableNumbers[s][c] == 0) TableCell(c, s)->Font->Color = clWhite;
    }
  for (int c = 0; c < kColumns; ++c)
    for (int s = 0; s < kPlaces; ++s) TableCell(c, s)->Caption = IntToStr(TableNumbers[s][c]);
}

void TForm1::ShowCoupon(int k) {
  const std::string name = IntToStr(k) + ". Kupon";
  Panel[5]->Caption = name;
  for (int s = 0; s < kPlaces; ++s)
    for (int c = 0; c < kColumns; ++c) TableNumbers[s][c] = Coupons[k - 1][c][s];
  FillCouponTable();
  CouponLabel()->Caption = name;
  for (int s = 0; s < kPlaces; ++s)
    for (int c = 0; c < kColumns; ++c) MarkNumbers[s][c] = Coupons[k - 1][c][s];
  ShowCouponMarks();
}

// MarkNumbers keeps the last coupon shown.
void TForm1::ShowTestCoupon() {
  Panel[5]->Caption = "Test Kuponu";
  for (auto& slot : TableNumbers)
    for (auto& number : slot) number = 0;
  FillCouponTable();
  CouponLabel()->Caption = "Test Kuponu";
  ShowAllMarks();
}

void TForm1::ShowAllMarks() {
  for (int m = 1; m <= kMarks; ++m) Animate[m]->Visible = true;
}

// Only numbers 1..49 have a mark, and only in their own column's block: an X mark never shows.
void TForm1::ShowCouponMarks() {
  for (int m = 1; m <= kMarks; ++m) Animate[m]->Visible = false;
  for (int c = 0; c < kColumns; ++c)
    for (int s = 0; s < kPlaces; ++s) {
      const int v = MarkNumbers[s][c];
      if (v >= 1 && v <= 49) Animate[MarkOf(c, v)]->Visible = true;
    }
}

// The page is the window's client area as painted from its origin: a white coupon area with its
// visible marks, and the coupon label unless it is red. The window is put back as soon as the
// picture is taken, so the user has it while the page is sent; also when the print fails, whose
// failure then goes on to the error box.
void TForm1::PrintCoupon() {
  auto restore = [this] {
    Panel[2]->Visible = true;
    CouponLabel()->Visible = true;
    Panel[1]->Color = kCouponAreaColor;
  };
  struct Restore {
    std::function<void()> put;
    ~Restore() { put(); }
  } restoreAnyway{restore};
  Panel[1]->Color = clWhite;
  if (CouponLabel()->Font->Color == clRed) CouponLabel()->Visible = false;
  Panel[2]->Visible = false;
  PrintUnscrolled(*this, restore);
}
