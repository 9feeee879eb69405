/*
 * Maps each mark number to its LayoutGrid entries and carries out the calibration moves, which
 * shift one layout entry and carry the linked entries along through GridOffsets. SpotOfMark splits
 * a mark number, and MarkLeft and MarkTop look up its x and y from the result. ComputeGridOffsets
 * must have filled the kept offsets before SetNumberColumnX or SetNumberRowY runs, since those two
 * only read them; SetRightBlocksX and SetBlockRowY take their own offsets afresh. Stored sums and
 * differences pass through Low16.
 */
#include "printing/coupon_layout.h"

namespace {

// C++20 keeps the low 16 bits of a wider value.
std::int16_t Low16(int value) { return static_cast<std::int16_t>(value); }

// LayoutGrid index of row 1 of block row b = 2..4, and its two offset groups.
int FirstRowEntry(int b) { return 20 + 9 * (b - 2); }
// Eight entries per block row (rows 2..9): b = 2, 3, 4 give 34, 42, 50 and 10, 18, 26.
int WorkingRowOffsets(int b) { return 34 + 8 * (b - 2); }
int KeptRowOffsets(int b) { return 10 + 8 * (b - 2); }

}  // namespace

// Mark 150: column 2 (C), index 50 is the X mark, so k = 5, r = 8, block row 2; mark 60: column 1,
// index 10, k = 1, r = 1, block row 1.
MarkSpot SpotOfMark(int mark) {
  MarkSpot spot{};
  spot.column = (mark - 1) / kMarksPerBlock;
  spot.index = (mark - 1) % kMarksPerBlock + 1;
  if (spot.index == kXMarkIndex) {
    spot.numberColumn = 5;
    spot.numberRow = 8;
  } else {
    spot.numberColumn = (spot.index - 1) / 9;
    spot.numberRow = (spot.index - 1) % 9 + 1;
  }
  spot.blockRow = spot.column / 2 + 1;
  return spot;
}

int MarkLeft(const PrinterProfile& profile, int mark) {
  const MarkSpot spot = SpotOfMark(mark);
  const auto& grid = profile.LayoutGrid;
  // Right blocks read grid[10..5] for k = 0..5; left blocks read grid[4..0] for k = 0..4 and
  // grid[11] for k = 5.
  if (spot.rightBlock()) return grid[10 - spot.numberColumn];
  return spot.numberColumn == 5 ? grid[11] : grid[4 - spot.numberColumn];
}

int MarkTop(const PrinterProfile& profile, int mark) {
  const MarkSpot spot = SpotOfMark(mark);
  const auto& grid = profile.LayoutGrid;
  // Block row 1 keeps row 1 in grid[47] and rows 2..9 in grid[12..19]; mark 150 (b = 2, r = 8)
  // reads grid[27].
  if (spot.blockRow == 1) return spot.numberRow == 1 ? grid[47] : grid[10 + spot.numberRow];
  return grid[FirstRowEntry(spot.blockRow) + spot.numberRow - 1];
}

void ComputeGridOffsets(const LayoutGridTable& grid, GridOffsetTable& offsets) {
  for (int k = 0; k <= 4; ++k) offsets[k] = Low16(grid[6 + k] - grid[k]);
  for (int b = 2; b <= kBlockRows; ++b)
    for (int k = 0; k <= 7; ++k)
      offsets[KeptRowOffsets(b) + k] = Low16(grid[FirstRowEntry(b) + 1 + k] - grid[12 + k]);
}

// i is 0..4, the range of the left-to-right offsets; with offsets[0] = 144, v = 30 gives grid[0] =
// 30 and grid[6] = 174.
void SetNumberColumnX(LayoutGridTable& grid, const GridOffsetTable& offsets, int i, std::int16_t v) {
  grid[i] = v;
  grid[6 + i] = Low16(v + offsets[i]);
}

void SetNumberRowY(LayoutGridTable& grid, const GridOffsetTable& offsets, int r, std::int16_t v) {
  const int k = r - 2;
  grid[12 + k] = v;
  for (int b = 2; b <= kBlockRows; ++b) grid[FirstRowEntry(b) + 1 + k] = Low16(v + offsets[KeptRowOffsets(b) + k]);
}

void SetRightBlocksX(LayoutGridTable& grid, GridOffsetTable& offsets, std::int16_t v) {
  // Distances are taken before grid[5] moves: factory grid[5] = 144 and grid[6..10] = 168..264
  // give 24..120, so v = 150 puts the columns at 174..270; offsets[0..4] are refreshed because
  // only the right side moved.
  for (int q = 0; q <= 4; ++q) offsets[5 + q] = Low16(grid[6 + q] - grid[5]);
  grid[5] = v;
  for (int q = 0; q <= 4; ++q) grid[6 + q] = Low16(grid[5] + offsets[5 + q]);
  for (int q = 0; q <= 4; ++q) offsets[q] = Low16(grid[6 + q] - grid[q]);
}

void SetBlockRowY(LayoutGridTable& grid, GridOffsetTable& offsets, int b, std::int16_t v) {
  const int first = FirstRowEntry(b), working = WorkingRowOffsets(b), kept = KeptRowOffsets(b);
  // Factory b = 2: row 1 at 120, rows at 133..224, working offsets 13..104; v = 125 moves the rows
  // to 138..229, and the kept offsets become 125 (138 - 13), so a later SetNumberRowY carries them
  // from here.
  for (int t = 0; t <= 7; ++t) offsets[working + t] = Low16(grid[first + 1 + t] - grid[first]);
  grid[first] = v;
  for (int t = 0; t <= 7; ++t) grid[first + 1 + t] = Low16(grid[first] + offsets[working + t]);
  for (int t = 0; t <= 7; ++t) offsets[kept + t] = Low16(grid[first + 1 + t] - grid[12 + t]);
}

// DotPitch is in thousandths: 294 gives 0.294.
double MmPerPixelOf(std::int16_t dotPitch) { return static_cast<double>(dotPitch) * 0.001; }
