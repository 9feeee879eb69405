/*
 * Draws the 49-bar chart in two passes. DrawChartFrame writes the title and eight dotted grid
 * lines, labelled as eighths of `top`. DrawChartData then writes each number's caption, count and
 * 3-pixel bar, and finally the two green axes. Both passes scale by the same `top`, which
 * DrawNumberChart takes from ChartTop, so bars and labels agree. A caller passing its own `top`
 * keeps that agreement only by passing the same value to both.
 */
#include "main/number_chart.h"

#include <algorithm>
#include <cmath>

#include "platform/sysutils/sysutils.h"

const std::int16_t ChartOriginX = 40;
const std::int16_t ChartBaseY = 220;

namespace {

constexpr TColor kBarColors[8] = {clRed, clFuchsia, clGreen, clBlue, clGray, clRed, clBlack, clGreen};
constexpr int kGridLines = 8;
constexpr int kGridStep = 25;
constexpr int kBarPitch = 20;
constexpr int kCaptionY = 225;

// Pixels above the baseline for a count, with `top` counts to the top grid line.
int Scaled(int count, int top) {
  // Example: a count of 150 with top 300 gives lround(150*200/300) = 100 pixels. With top 120, the
  // divisor is raised to 200, so a count of 150 gives 150 pixels.
  return static_cast<int>(std::lround(static_cast<double>(count) * kChartGridTop / std::max(top, kChartGridTop)));
}

void Line(TCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

}  // namespace

TColor BarColor(int n) { return kBarColors[(n - 1) % 8]; }

int ChartTop(ChartCounts counts) {
  return std::max<int>(kChartGridTop, *std::max_element(counts.begin(), counts.end()));
}

void DrawChartFrame(TCanvas& canvas, const std::string& title, int titleX, int top) {
  const int x0 = ChartOriginX, y0 = ChartBaseY;
  canvas.Font->Style = canvas.Font->Style & ~static_cast<TFontStyles>(fsBold);
  canvas.Font->Color = clRed;
  canvas.TextOut(titleX, 1, title);
  for (int k = 1; k <= kGridLines; ++k) {
    const int y = y0 - kGridStep * k;
    const int value = static_cast<int>(std::lround(static_cast<double>(std::max(top, kChartGridTop)) * k / kGridLines));
    canvas.Pen->Color = clBlack;
    canvas.Pen->Width = 1;
    canvas.Pen->Style = psDot;
    Line(canvas, x0 - 15, y, x0 + 1000, y);
    canvas.Font->Color = clBlack;
    // The label's x moves left as it gains digits (10, 5, then 0), so its right edge stays near
    // the axis.
    canvas.TextOut(value < 100 ? 10 : value < 1000 ? 5 : 0, y - 5, IntToStr(value));
  }
}

// The pen keeps the grid's dotted style; pens wider than one pixel draw solid anyway.
void DrawChartData(TCanvas& canvas, ChartCounts counts, int highlighted, int top) {
  const int x0 = ChartOriginX, y0 = ChartBaseY;
  for (int n = 1; n <= 49; ++n) {
    const int p = n - 1;
    const int c = counts[p];
    const int h = Scaled(c, top);
    canvas.Font->Style = canvas.Font->Style | fsBold;
    canvas.Font->Color = n == highlighted ? clRed : clBlack;
    canvas.TextOut(37 + kBarPitch * p, kCaptionY, IntToStr(n));
    canvas.Font->Style = canvas.Font->Style | fsBold;
    canvas.Font->Color = BarColor(n);
    canvas.TextOut(33 + kBarPitch * p, y0 - h - 15, IntToStr(c));
    canvas.Pen->Color = BarColor(n);
    canvas.Pen->Width = 3;
    Line(canvas, x0 + kBarPitch * p, y0, x0 + kBarPitch * p, y0 - h);
  }
  canvas.Pen->Color = clGreen;
  canvas.Pen->Width = 4;
  Line(canvas, x0 - 15, y0, x0 + 1000, y0);
  canvas.Pen->Color = clGreen;
  canvas.Pen->Width = 4;
  Line(canvas, x0 - 15, y0, x0 - 15, y0 - 220);
}

void DrawNumberChart(TCanvas& canvas, const std::string& title, int titleX, ChartCounts counts, int highlighted) {
  const int top = ChartTop(counts);
  DrawChartFrame(canvas, title, titleX, top);
  DrawChartData(canvas, counts, highlighted, top);
}
