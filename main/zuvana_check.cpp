#include "main/zuvana.h"

// Check panel and scans come with their own change; empty so the window builds and runs meanwhile.
void TForm1::Label451Click(int) {}
void TForm1::Label500Click(TObject*) {}
void TForm1::Label511Click(TObject*) {}
void TForm1::Label512Click(TObject*) {}

// A hidden hit cell keeps its caption, unseen black on black; its stored count (the word after
// the six numbers) goes to 0.
void TForm1::HideHitCell(int k, int c) {
  HitCell(k, c)->Font->Color = clBlack;
  HitCell(k, c)->Color = clBlack;
  CouponColumns[k - 1][c][kPlaces] = 0;
}

void TForm1::ClearColumnHitCell(int c) {
  for (int k = 1; k <= kCoupons; ++k)
    if (CouponSelected(k)) HideHitCell(k, c);
}

// Complete columns keep their hit marks: their count is still valid.
void TForm1::ClearIncompleteColumnHits() {
  for (int k = 1; k <= kCoupons; ++k) {
    if (!CouponSelected(k)) continue;
    for (int c = 0; c < kColumns; ++c)
      if (CouponPickCount[k - 1][c] <= 5) ClearColumnHitCell(c);
  }
}

void TForm1::ClearSelectedCouponHits() {
  for (int k = 1; k <= kCoupons; ++k) {
    if (!CouponSelected(k)) continue;
    for (int c = 0; c < kColumns; ++c) HideHitCell(k, c);
  }
}

void TForm1::ClearAllHitCells() {
  for (int k = 1; k <= kCoupons; ++k)
    for (int c = 0; c < kColumns; ++c) HideHitCell(k, c);
}
