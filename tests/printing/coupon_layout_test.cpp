/*
 * Tests the placement functions directly on PrinterProfile values, with no form. It covers the
 * factory places of some marks, which LayoutGrid entry each mark reads, the offsets
 * ComputeGridOffsets derives, and the calibration setters. The setters move grid entries together
 * with their dependent entries and keep the offsets as they were.
 */
#include "printing/coupon_layout.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Place {
  int left, top;
  bool operator==(const Place&) const = default;
};

// Both coordinates of a mark, so one comparison checks x and y together.
Place PlaceOf(const PrinterProfile& p, int mark) { return {MarkLeft(p, mark), MarkTop(p, mark)}; }

TEST(CouponLayout, FactoryPlacesOfSomeMarks) {
  const PrinterProfile p = FactoryPrinterProfile();
  const struct {
    int mark;
    Place place;
  } cases[] = {{1, {264, 0}},  {46, {144, 0}},  {50, {144, 91}},  {51, {120, 0}},
               {100, {0, 91}}, {149, {144, 159}}, {351, {120, 360}}, {400, {0, 451}}};
  for (const auto& c : cases) EXPECT_EQ(PlaceOf(p, c.mark), c.place) << "mark " << c.mark;
}

// Changing one LayoutGrid entry moves exactly the marks that share it, and nothing else.
TEST(CouponLayout, EachEntryMovesOnlyItsMarks) {
  using Pred = std::function<bool(const MarkSpot&)>;
  // Each case sets one entry to 1000 and lists, through a predicate on the mark's spot, the marks
  // whose x (or y when `x` is false) must become 1000. Every other mark must keep its factory
  // place, and `moved` must be above zero so that an empty predicate cannot pass.
  const struct {
    int entry;
    bool x;
    Pred moves;
  } cases[] = {
      {5, true, [](const MarkSpot& s) { return s.rightBlock() && s.numberColumn == 5; }},
      {11, true, [](const MarkSpot& s) { return !s.rightBlock() && s.numberColumn == 5; }},
      {0, true, [](const MarkSpot& s) { return !s.rightBlock() && s.numberColumn == 4; }},
      {10, true, [](const MarkSpot& s) { return s.rightBlock() && s.numberColumn == 0; }},
      {47, false, [](const MarkSpot& s) { return s.blockRow == 1 && s.numberRow == 1; }},
      {18, false, [](const MarkSpot& s) { return s.blockRow == 1 && s.numberRow == 8; }},
      {38, false, [](const MarkSpot& s) { return s.blockRow == 4 && s.numberRow == 1; }},
  };
  const PrinterProfile before = FactoryPrinterProfile();
  for (const auto& c : cases) {
    PrinterProfile after = before;
    after.LayoutGrid[c.entry] = 1000;
    int moved = 0;
    for (int m = 1; m <= kMarks; ++m) {
      const bool expected = c.moves(SpotOfMark(m));
      const Place want = expected ? (c.x ? Place{1000, MarkTop(before, m)} : Place{MarkLeft(before, m), 1000})
                                  : PlaceOf(before, m);
      EXPECT_EQ(PlaceOf(after, m), want) << "entry " << c.entry << ", mark " << m;
      moved += expected;
    }
    EXPECT_GT(moved, 0);
  }
}

TEST(CouponLayout, FactoryOffsets) {
  GridOffsetTable offsets{};
  // ComputeGridOffsets does not write entries 5 to 9, so a value put there beforehand survives.
  offsets[5] = 7;  // a working entry: left as it was
  ComputeGridOffsets(FactoryPrinterProfile().LayoutGrid, offsets);
  // 144 is the factory distance from a left column to its right one, since mark 1 lies at 264 and
  // mark 51 at 120.
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(offsets[i], 144);
  for (int i = 10; i <= 17; ++i) EXPECT_EQ(offsets[i], 120);
  for (int i = 18; i <= 25; ++i) EXPECT_EQ(offsets[i], 240);
  for (int i = 26; i <= 33; ++i) EXPECT_EQ(offsets[i], 360);
  EXPECT_EQ(offsets[5], 7);
}

class Calibration : public ::testing::Test {
 protected:
  // Offsets are derived once from the factory grid before each test, as a started program would
  // have them.
  void SetUp() override { ComputeGridOffsets(grid, offsets); }
  LayoutGridTable grid = FactoryPrinterProfile().LayoutGrid;
  GridOffsetTable offsets{};
};

TEST_F(Calibration, RightBlocksFollowTheirColumnsAndKeepTheirShift) {
  // Column 0 set to 25 drags its right partner to 25 + 144 = 169; the setter leaves the offset
  // unchanged.
  SetNumberColumnX(grid, offsets, 0, 25);
  EXPECT_EQ(grid[0], 25);
  EXPECT_EQ(grid[6], 169);
  EXPECT_EQ(offsets[0], 144);

  SetRightBlocksX(grid, offsets, 145);
  const int rightColumns[] = {145, 170, 193, 217, 241, 265};
  for (int q = 0; q <= 5; ++q) EXPECT_EQ(grid[5 + q], rightColumns[q]) << q;
  for (int q = 0; q <= 4; ++q) EXPECT_EQ(offsets[q], 145) << q;
  EXPECT_EQ(grid[0], 25);  // the left blocks stay

  SetNumberColumnX(grid, offsets, 0, 26);
  EXPECT_EQ(grid[0], 26);
  EXPECT_EQ(grid[6], 171);
}

TEST_F(Calibration, BlockRowsFollowTheirRowsAndKeepTheirShift) {
  const GridOffsetTable kept = offsets;
  // Number row 2 moves its copies in the other block rows at the 120-pixel offsets, without
  // changing any offset.
  SetNumberRowY(grid, offsets, 2, 14);
  EXPECT_EQ(grid[12], 14);
  EXPECT_EQ(grid[21], 134);
  EXPECT_EQ(grid[30], 254);
  EXPECT_EQ(grid[39], 374);
  EXPECT_EQ(offsets, kept);

  SetBlockRowY(grid, offsets, 2, 121);
  const int rows[] = {121, 135, 147, 160, 173, 186, 199, 212, 225};
  for (int t = 0; t <= 8; ++t) EXPECT_EQ(grid[20 + t], rows[t]) << t;
  for (int i = 10; i <= 17; ++i) EXPECT_EQ(offsets[i], 121) << i;
  EXPECT_EQ(grid[29], 240);  // block row 3 stays
  EXPECT_EQ(grid[12], 14);

  // Row 3 of block row 2 becomes 30 + 121 = 151, the offset set by SetBlockRowY just above.
  SetNumberRowY(grid, offsets, 3, 30);
  EXPECT_EQ(grid[22], 151);
}

// The entry is expected to wrap in int16_t arithmetic: 1000 plus an offset of 31976 gives 32976,
// which is stored as -32560.
TEST_F(Calibration, SumsBeyond16BitsKeepTheirLowBits) {
  grid[6] = 32000;
  ComputeGridOffsets(grid, offsets);
  SetNumberColumnX(grid, offsets, 0, 1000);
  EXPECT_EQ(grid[6], static_cast<std::int16_t>(32976));
}

}  // namespace
