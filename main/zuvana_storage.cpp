// Coupon storage: moving the selected coupon between the looks of the labels and the tables of
// the coupon sheet, and the column letters that switch a column on and off. Every coupon step
// acts on each coupon whose panel is clMoneyGreen; with none selected only the working set moves.
#include <algorithm>

#include "main/zuvana.h"

namespace {

// Writes n into the first empty place; a full list drops it.
template <int Size>
void Append(std::int16_t (&list)[Size], int n) {
  for (auto& place : list) {
    if (place == 0) {
      place = static_cast<std::int16_t>(n);
      return;
    }
  }
}

template <int Size>
bool Holds(const std::int16_t (&list)[Size], int n) {
  return std::find(std::begin(list), std::end(list), n) != std::end(list);
}

template <int Size>
void Zero(std::int16_t (&list)[Size]) {
  std::fill(std::begin(list), std::end(list), std::int16_t{0});
}

}  // namespace

// Labels to tables: background clBlue / clGray on the panel, clBlue or clBlack in a grid.
void TForm1::StoreGridToCoupon() {
  Zero(BankoList);
  for (int n = 1; n <= kNumbers; ++n)
    if (BankoNumber(n)->Color == BankoLook.background) Append(BankoList, n);
  Zero(ExcludedList);
  for (int n = 1; n <= kNumbers; ++n)
    if (BankoNumber(n)->Color == ExcludedLook.background) ExcludedList[n - 1] = static_cast<std::int16_t>(n);
  for (int k = 1; k <= kCoupons; ++k) {
    if (!CouponSelected(k)) continue;
    std::copy_n(BankoList, kBankoSlots, CouponBanko[k - 1]);
    std::copy_n(ExcludedList, kNumbers, CouponExcluded[k - 1]);
  }
  for (int c = 0; c < kColumns; ++c) {
    Zero(ColumnPicks[c]);
    for (int n = 1; n <= kNumbers; ++n) {
      const TColor background = GridNumber(c, n)->Color;
      if (background == BankoLook.background || background == PickedLook.background) Append(ColumnPicks[c], n);
    }
    for (int k = 1; k <= kCoupons; ++k)
      if (CouponSelected(k)) std::copy_n(ColumnPicks[c], kPlaces, CouponColumns[k - 1][c]);
  }
}

// Tables only; the caller paints with ShowGridState. The hit counts (word 6) are not read.
void TForm1::LoadCouponToGrid() {
  for (int k = 1; k <= kCoupons; ++k) {
    if (!CouponSelected(k)) continue;
    for (int c = 0; c < kColumns; ++c) std::copy_n(CouponColumns[k - 1][c], kPlaces, ColumnPicks[c]);
    std::copy_n(CouponBanko[k - 1], kBankoSlots, BankoList);
    std::copy_n(CouponExcluded[k - 1], kNumbers, ExcludedList);
  }
}

// Tables to labels. Only adds marks: callers reset the panel and the grids first and recount after.
void TForm1::ShowGridState() {
  for (int n = 1; n <= kNumbers; ++n) {
    if (!Holds(BankoList, n)) continue;
    SetLook(BankoNumber(n), BankoLook);
    for (int c = 0; c < kColumns; ++c)
      if (ColumnOn[c] == 1) SetLook(GridNumber(c, n), BankoLook);  // a pick of a banko number shows as banko
  }
  // After the banko pass: a number both banko and excluded ends grey on the panel.
  for (int n = 1; n <= kNumbers; ++n) {
    if (ExcludedList[n - 1] != n) continue;
    SetLook(BankoNumber(n), ExcludedLook);
  }
  for (int c = 0; c < kColumns; ++c)
    for (int n = 1; n <= kNumbers; ++n)
      if (ExcludedList[n - 1] == n && ColumnOn[c] == 1) GridNumber(c, n)->Visible = false;
  for (int c = 0; c < kColumns; ++c) {
    for (int n = 1; n <= kNumbers; ++n) {
      TLabel* label = GridNumber(c, n);
      if (Holds(ColumnPicks[c], n) && label->Font->Color == FreeLook.text) SetLook(label, PickedLook);
      // Any black label of a switched-on column holds its panel number, picked now or before.
      if (ColumnOn[c] == 1 && label->Color == PickedLook.background) BankoNumber(n)->Visible = false;
    }
  }
}

// One grid (white text = held) into the working set, the selected coupon and its six cells.
void TForm1::CopyColumnToCoupon(int c) {
  Zero(ColumnPicks[c]);
  for (int n = 1; n <= kNumbers; ++n)
    if (GridNumber(c, n)->Font->Color == PickedLook.text) Append(ColumnPicks[c], n);
  for (int k = 1; k <= kCoupons; ++k) {
    if (!CouponSelected(k)) continue;
    std::copy_n(ColumnPicks[c], kPlaces, CouponColumns[k - 1][c]);
    DrawNumberCells(k, c, ColumnPicks[c]);
  }
}

// Column letter c of coupon k (only the selected coupon's letters are enabled). Switching either
// way drops the column's picks; a column switched on starts from the banko numbers alone.
void TForm1::Label519Click(int k, int c) {
  TLabel* letter = ColumnLetter(k, c);
  if (letter->Font->Color == ColumnOnLook.text)
    SetTextThenBackground(letter, ColumnOffLook);
  else if (letter->Font->Color == ColumnOffLook.text)
    SetTextThenBackground(letter, ColumnOnLook);
  ClearColumn(c);
  if (letter->Font->Color == ColumnOnLook.text) {
    Panel[2 + c]->Color = ColumnOnGridColor;
    CouponColumnOn[k - 1][c] = 1;
    ApplyBankoToColumn(c);
  } else if (letter->Font->Color == ColumnOffLook.text) {
    Panel[2 + c]->Color = ColumnOffGridColor;
    CouponColumnOn[k - 1][c] = 0;
  }
  ColumnOn[c] = CouponColumnOn[k - 1][c];
  CopyColumnToCoupon(c);
  SyncBankoPanelVisibility();
  CountColumnPicks(c);
  RefreshCouponPanels();
  ClearColumnHitCell(c);
}
