// Coupon panels: all 160 columns are redrawn from the coupon sheet on every edit, then complete
// columns equal to another complete column are shown in red. Nothing is cached between calls.
#include <array>
#include <string>

#include "main/zuvana.h"

namespace {

// Captions of the ordinary values, built once: a redraw sets 960 captions.
const std::array<std::string, kNumbers + 1>& NumberCaptions() {
  static const auto captions = [] {
    std::array<std::string, kNumbers + 1> table;
    for (int v = 0; v <= kNumbers; ++v) table[v] = IntToStr(v);
    return table;
  }();
  return captions;
}

// Any stored value has a caption; only a coupon file can bring one outside 0..49.
void SetNumberCaption(TLabel* cell, std::int16_t value) {
  if (value >= 0 && value <= kNumbers)
    cell->Caption = NumberCaptions()[value];
  else
    cell->Caption = IntToStr(value);
}

}  // namespace

// An empty place keeps its "0" caption, white on the white cell.
void TForm1::DrawNumberCells(int k, int c, const std::int16_t words[kPlaces]) {
  for (int i = 0; i < kPlaces; ++i) NumberCell(k, c, i)->Font->Color = words[i] == 0 ? clWhite : clBlack;
  for (int i = 0; i < kPlaces; ++i) SetNumberCaption(NumberCell(k, c, i), words[i]);
}

void TForm1::RefreshCouponPanels() {
  for (int k = 1; k <= kCoupons; ++k)
    for (int c = 0; c < kColumns; ++c) DrawNumberCells(k, c, CouponColumns[k - 1][c]);
  for (const ColumnMark& mark : FindDuplicateColumns(CouponColumns, CouponPickCount))
    MarkDuplicateColumn(mark.coupon, mark.column);
}

void TForm1::MarkDuplicateColumn(int k, int c) {
  for (int i = 0; i < kPlaces; ++i) {
    NumberCell(k, c, i)->Font->Color = clRed;
    SetNumberCaption(NumberCell(k, c, i), CouponColumns[k - 1][c][i]);
  }
}
