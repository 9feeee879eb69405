#include "main/number_chart.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/main/stats/chart_ops.h"

namespace {

std::array<std::int32_t, 49> Counts(std::int32_t all) {
  std::array<std::int32_t, 49> counts;
  counts.fill(all);
  return counts;
}

TEST(NumberChart, DrawsTitleGridCaptionsCountsBarsAndAxesInOrder) {
  TCanvas canvas;
  auto counts = Counts(0);
  counts[0] = 200;
  counts[48] = 150;
  DrawNumberChart(canvas, "Çekiliş Analizi", 500, counts, 0);
  const ChartOps chart(canvas.Ops());

  ASSERT_EQ(chart.texts.size(), 107u);
  ASSERT_EQ(chart.lines.size(), 59u);
  ExpectText(chart.texts[0], "Çekiliş Analizi", 500, 1, clRed, false);
  struct Grid {
    const char* label;
    int labelX, labelY, lineY;
  } grid[] = {{"25", 10, 190, 195},  {"50", 10, 165, 170},  {"75", 10, 140, 145}, {"100", 5, 115, 120},
              {"125", 5, 90, 95},    {"150", 5, 65, 70},    {"175", 5, 40, 45},   {"200", 5, 15, 20}};
  for (int k = 0; k < 8; ++k) {
    ExpectText(chart.texts[1 + k], grid[k].label, grid[k].labelX, grid[k].labelY, clBlack, false);
    ExpectLine(chart.lines[k], {25, grid[k].lineY}, {1040, grid[k].lineY}, clBlack, 1, psDot);
  }
  // Number 1: count 200 ends on the top grid line, its text at y 5.
  ExpectText(chart.Caption(1), "1", 37, 225, clBlack, true);
  ExpectText(chart.CountText(1), "200", 33, 5, clRed, true);
  ExpectLine(chart.Bar(1), {40, 220}, {40, 20}, clRed, 3, psSolid);
  // A count of 0: its text just above the baseline and no bar above it.
  ExpectText(chart.CountText(2), "0", 53, 205, clFuchsia, true);
  ExpectLine(chart.Bar(2), {60, 220}, {60, 220}, clFuchsia, 3, psSolid);
  // Up to the top grid line nothing is scaled: one pixel per count.
  ExpectText(chart.Caption(49), "49", 997, 225, clBlack, true);
  ExpectText(chart.CountText(49), "150", 993, 55, clRed, true);
  ExpectLine(chart.Bar(49), {1000, 220}, {1000, 70}, clRed, 3, psSolid);
  ExpectLine(chart.lines[57], {25, 220}, {1040, 220}, clGreen, 4, psSolid);
  ExpectLine(chart.lines[58], {25, 220}, {25, 0}, clGreen, 4, psSolid);
}

// A long history: the highest count reaches the top grid line, the grid labels follow the bars,
// and every count text stays inside the picture.
TEST(NumberChart, CountsAboveTheTopLineScaleBarsAndGridTogether) {
  struct Case {
    std::int32_t highest, other;
    std::vector<std::string> labels;
    int otherTop;  // the top of the other bars
  } cases[] = {
      {201, 100, {"25", "50", "75", "101", "126", "151", "176", "201"}, 220 - 100},
      {498, 392, {"62", "125", "187", "249", "311", "374", "436", "498"}, 220 - 157},
      {2000, 0, {"250", "500", "750", "1000", "1250", "1500", "1750", "2000"}, 220},
      // a number's count over a million draws, past what 16 bits hold
      {122449, 61224, {"15306", "30612", "45918", "61225", "76531", "91837", "107143", "122449"}, 220 - 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highest);
    TCanvas canvas;
    auto counts = Counts(c.other);
    counts[48] = c.highest;
    DrawNumberChart(canvas, "Çekiliş Analizi", 500, counts, 0);
    const ChartOps chart(canvas.Ops());
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(chart.texts[1 + k].text, c.labels[k]);
      EXPECT_EQ(chart.texts[1 + k].origin.Y, 190 - 25 * k);
      ExpectLine(chart.lines[k], {25, 195 - 25 * k}, {1040, 195 - 25 * k}, clBlack, 1, psDot);
    }
    ExpectLine(chart.Bar(49), {1000, 220}, {1000, 20}, clRed, 3, psSolid);
    ExpectText(chart.CountText(49), std::to_string(c.highest), 993, 5, clRed, true);
    ExpectLine(chart.Bar(1), {40, 220}, {40, c.otherTop}, clRed, 3, psSolid);
    ExpectText(chart.CountText(1), std::to_string(c.other), 33, c.otherTop - 15, clRed, true);
  }
}

TEST(NumberChart, CountTextsAndBarsTakeTheColourOfTheirPlace) {
  TCanvas canvas;
  DrawNumberChart(canvas, "t", 450, Counts(3), 2);
  const ChartOps chart(canvas.Ops());
  const TColor cycle[8] = {clRed, clFuchsia, clGreen, clBlue, clGray, clRed, clBlack, clGreen};
  for (int n = 1; n <= 49; ++n) {
    EXPECT_EQ(chart.CountText(n).font.color, cycle[(n - 1) % 8]) << n;
    EXPECT_EQ(chart.Bar(n).penColor, cycle[(n - 1) % 8]) << n;
    EXPECT_EQ(chart.Caption(n).font.color, n == 2 ? clRed : clBlack) << n;
  }
}

TEST(NumberChart, DrawingAgainOverABoldCanvasGivesTheSameChart) {
  TCanvas canvas;
  const auto counts = Counts(17);
  DrawNumberChart(canvas, "7 Rakamı ile Gelen Rakamların Analizi", 450, counts, 7);
  const DisplayList first = canvas.Ops();
  EXPECT_TRUE(canvas.Font->Style & fsBold);  // left bold by the last count text
  DrawNumberChart(canvas, "7 Rakamı ile Gelen Rakamların Analizi", 450, counts, 7);
  // Drawn over, never cleared: the very same operations replace their earlier copies, so a
  // second drawing that differed in anything would leave the picture longer.
  const DisplayList& both = canvas.Ops();
  ASSERT_EQ(both.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    const CanvasOp& a = first[i];
    const CanvasOp& b = both[i];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.origin, b.origin);
    EXPECT_EQ(a.from, b.from);
    EXPECT_EQ(a.to, b.to);
    EXPECT_EQ(a.font, b.font);
    if (a.kind == CanvasOpKind::Line) {
      EXPECT_EQ(a.penColor, b.penColor);
      EXPECT_EQ(a.penWidth, b.penWidth);
      EXPECT_EQ(a.penStyle, b.penStyle);
    }
  }
}

}  // namespace
