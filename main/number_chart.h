#pragma once
// The statistics window's 49-bar chart, drawn on a chart image's canvas: one bar per number over
// a dotted grid, one pixel per count up to 200. The overall chart shrinks bars and grid labels to
// its tallest count; a companion chart does not, and a taller bar runs off the top. The picture
// is never cleared: a chart drawn again paints over the one before.
#include <cstdint>
#include <span>
#include <string>

#include "platform/ui/canvas.h"

// Foot of the bar of number 1, and the baseline of every bar.
extern const std::int16_t ChartOriginX;
extern const std::int16_t ChartBaseY;

// Colour of the bar and count text of number n, by (n - 1) mod 8.
TColor BarColor(int n);

// The counts of numbers 1..49, number n at place n - 1.
using ChartCounts = std::span<const std::int32_t, 49>;

// The count that reaches the grid's top line: 200, the top grid label, unless a count goes past it.
constexpr int kChartGridTop = 200;
int ChartTop(ChartCounts counts);

// The title and the grid, in regular type; `top` is the count at the top grid line, the other
// labels sharing it out evenly. The companion chart draws this before it counts.
void DrawChartFrame(TCanvas& canvas, const std::string& title, int titleX, int top = kChartGridTop);
// Captions (the highlighted number's in red, 0 = none), counts and bars in bold, then the axes.
// Bars are one pixel per count while `top` is 200, and shrink in step with the grid above that.
void DrawChartData(TCanvas& canvas, ChartCounts counts, int highlighted, int top = kChartGridTop);
// Both, one after the other, scaled so that the highest bar and its count stay inside the picture.
void DrawNumberChart(TCanvas& canvas, const std::string& title, int titleX, ChartCounts counts, int highlighted);
