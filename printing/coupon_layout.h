#pragma once
// Where the 400 marks of the coupon preview lie, from the printer profile, and how the linked
// columns and rows of the layout move together while the user calibrates it.
//
// Mark m (1..400) is number n = (m - 1) mod 50 + 1 of coupon column c = (m - 1) div 50 (A..H);
// n = 50 is the column's X mark. The 50 marks of a column form a block of six number columns
// k = (n - 1) div 9 (k = 0 holds 1-9 and is the right-most on paper, k = 5 holds 46-49 and the
// X mark) and nine rows r = (n - 1) mod 9 + 1; the X mark sits in k = 5, r = 8. The blocks stand
// in four block rows b = c div 2 + 1, the even column of each pair on the right.
#include <array>
#include <cstdint>

#include "printing/printer_profile.h"

constexpr int kMarks = 400;
constexpr int kMarksPerBlock = 50;
constexpr int kXMarkIndex = 50;
constexpr int kBlocks = 8;
constexpr int kBlockRows = 4;

struct MarkSpot {
  int column;       // c, 0..7 for A..H
  int index;        // n, 1..49, or 50 for the X mark
  int numberColumn; // k, 0..5
  int numberRow;    // r, 1..9
  int blockRow;     // b, 1..4
  bool rightBlock() const { return column % 2 == 0; }
};

constexpr int MarkOf(int column, int index) { return kMarksPerBlock * column + index; }
MarkSpot SpotOfMark(int mark);

// The mark's Left and Top inside the coupon area.
int MarkLeft(const PrinterProfile& profile, int mark);
int MarkTop(const PrinterProfile& profile, int mark);

// Distances between linked layout entries, each a difference of two LayoutGrid entries:
// [0..4] right blocks' number columns from the left blocks' same ones; [5..9] the right blocks'
// number columns from their column 46-49 (worked out afresh by each shift of the right blocks);
// [10..17], [18..25], [26..33] rows 2..9 of block rows 2, 3, 4 from the same rows of block row 1;
// [34..41], [42..49], [50..57] rows 2..9 of block rows 2, 3, 4 from their own row 1 (worked out
// afresh by each shift of that block row). Never saved.
constexpr int kGridOffsets = 58;
using GridOffsetTable = std::array<std::int16_t, kGridOffsets>;

// Fills [0..4] and [10..33] from the grid; the working entries stay as they are.
void ComputeGridOffsets(const LayoutGridTable& grid, GridOffsetTable& offsets);

// The calibration moves. Each stores v and carries the linked entries along by their kept
// offsets; sums are kept as their low 16 bits, like every other stored difference.
//
// Number column i = 0..4 (37-45, 28-36, 19-27, 10-18, 1-9) of the left blocks to x = v; the right
// blocks' same column follows at offsets[i].
void SetNumberColumnX(LayoutGridTable& grid, const GridOffsetTable& offsets, int i, std::int16_t v);
// Row r = 2..9 of block row 1 to y = v; block rows 2..4 follow at their kept offsets.
void SetNumberRowY(LayoutGridTable& grid, const GridOffsetTable& offsets, int r, std::int16_t v);
// The right blocks' column 46-49 and X marks to x = v, their other columns keeping their distance
// to it; the left-to-right offsets [0..4] are then taken afresh.
void SetRightBlocksX(LayoutGridTable& grid, GridOffsetTable& offsets, std::int16_t v);
// Row 1 of block row b = 2..4 to y = v, its rows 2..9 keeping their distance to it; its offsets to
// block row 1 are then taken afresh.
void SetBlockRowY(LayoutGridTable& grid, GridOffsetTable& offsets, int b, std::int16_t v);

// Millimetres per window pixel, for the readouts only.
double MmPerPixelOf(std::int16_t dotPitch);
