// What a recorded canvas draws once cut to the view: every coordinate one X can carry, and the
// visible part as it was.
#include "platform/ui/fltk/visible_part.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct Step {
  char kind;  // 'f'ill, f'r'ame, 'l'ine, 't'ext
  Rect rect;  // fill, frame, text clip
  TPoint from, to;  // line ends; text at `from`
};

// Text is 7 pixels a character and 13 high here.
class Recorder final : public CutDrawing {
 public:
  void Fill(const Rect& r, TColor) override { steps.push_back({'f', r, {}, {}}); }
  void Frame(const Rect& r, const CanvasOp&) override { steps.push_back({'r', r, {}, {}}); }
  void FocusFrame(const Rect& r, std::uint32_t) override { steps.push_back({'d', r, {}, {}}); }
  void Line(TPoint from, TPoint to, const CanvasOp&) override { steps.push_back({'l', {}, from, to}); }
  void Text(const CanvasOp&, TPoint at, const Rect& clip) override { steps.push_back({'t', clip, at, {}}); }
  Rect TextExtent(const CanvasOp& op, TPoint at) override {
    return {at.X, at.Y, 7 * static_cast<int>(op.text.size()), 13};
  }
  std::vector<Step> steps;
};

bool Short(int v) { return v >= SHRT_MIN && v <= SHRT_MAX; }
bool Short(const Rect& r) { return Short(r.x) && Short(r.y) && Short(r.Right()) && Short(r.Bottom()); }

// The chart picture: 1052 x 240, shown at (10, 7) of its window.
constexpr Rect kView{10, 7, 1052, 240};

std::vector<Step> Cut(const TCanvas& canvas) {
  Recorder out;
  for (const CanvasOp& op : canvas.Ops()) DrawCut(op, kView.x, kView.y, kView, out);
  for (const Step& s : out.steps) {
    EXPECT_TRUE(Short(s.rect) && Short(s.from.X) && Short(s.from.Y) && Short(s.to.X) && Short(s.to.Y))
        << s.kind << " reaches past what X carries";
    // No line ends farther from the view than a wide pen's reach.
    const Rect reach{kView.x - 8, kView.y - 8, kView.w + 16, kView.h + 16};
    if (s.kind != 'l') continue;
    for (TPoint p : {s.from, s.to}) EXPECT_TRUE(reach.Contains(p.X, p.Y));
  }
  return out.steps;
}

// A bar of 40,000 counts from the axis at y 220 upwards, and its count above it: the bar is cut
// just above the picture's top, its foot where it was; the count, far above, is not drawn at all.
TEST(CutToView, ABarFarPastTheTopEndsJustAboveThePicture) {
  TCanvas canvas;
  canvas.Pen->Width = 3;
  canvas.MoveTo(40, 220);
  canvas.LineTo(40, 220 - 40000);
  canvas.TextOut(33, 220 - 40000 - 15, "40000");
  const std::vector<Step> steps = Cut(canvas);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, 'l');
  EXPECT_EQ(steps[0].from, (TPoint{10 + 40, 7 + 220}));
  EXPECT_EQ(steps[0].to.X, 10 + 40);
  EXPECT_LT(steps[0].to.Y, kView.y - 3 / 2);  // the pen's flat end lies out of sight
}

// What lies inside the view reaches the drawing exactly as recorded.
TEST(CutToView, WhatFitsIsDrawnAsRecorded) {
  TCanvas canvas;
  canvas.Pen->Style = psDot;
  canvas.MoveTo(25, 195);
  canvas.LineTo(1040, 195);  // a grid line: the thin line's end pixel stays off
  canvas.Brush->Color = clYellow;
  canvas.Rectangle(100, 50, 200, 80);
  canvas.TextRect({0, 185, 30, 200}, 5, 190, "25");
  const std::vector<Step> steps = Cut(canvas);
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].from, (TPoint{35, 202}));
  EXPECT_EQ(steps[0].to, (TPoint{1049, 202}));
  EXPECT_EQ(steps[1].rect, (Rect{110, 57, 100, 30}));  // the fill
  EXPECT_EQ(steps[2].kind, 'r');
  EXPECT_EQ(steps[2].rect, (Rect{110, 57, 100, 30}));
  EXPECT_EQ(steps[3].kind, 'f');  // the text's ground
  EXPECT_EQ(steps[3].rect, (Rect{10, 192, 30, 15}));
  EXPECT_EQ(steps[4].from, (TPoint{15, 197}));
  EXPECT_EQ(steps[4].rect, (Rect{10, 192, 30, 15}));
}

// Shapes far larger than the view, every way: fills cut to it exactly; a frame's edges that show
// stay where they were, the others move out of sight; a slanted line keeps its slope.
TEST(CutToView, HugeShapesAreCutToTheView) {
  TCanvas canvas;
  canvas.FillRect({-100000, -100000, 100000, 100000});
  canvas.Brush->Style = bsClear;
  canvas.Rectangle(30, -70000, 70000, 100);
  canvas.MoveTo(-60000, -60000);
  canvas.LineTo(60000, 60000);
  canvas.TextOut(2'000'000'000, -2'000'000'000, "x");
  const std::vector<Step> steps = Cut(canvas);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].rect, kView);
  const Rect frame = steps[1].rect;
  EXPECT_EQ(frame.x, 10 + 30);
  EXPECT_EQ(frame.Bottom(), 7 + 100);
  EXPECT_LT(frame.y, kView.y - 1);
  EXPECT_GT(frame.Right(), kView.Right() + 1);
  const Step& line = steps[2];
  EXPECT_EQ(line.from.X - line.from.Y, 10 - 7);
  EXPECT_EQ(line.to.X - line.to.Y, 10 - 7);
  EXPECT_LT(line.from.Y, kView.y);
  EXPECT_GE(line.to.Y, kView.Bottom());
}

// Text is drawn when any of it shows, at its own origin, and cut to its box when recorded so.
TEST(CutToView, TextIsDrawnWhenAnyOfItShows) {
  TCanvas canvas;
  canvas.Brush->Style = bsClear;
  canvas.TextOut(-20, -10, "abcd");     // its right end and lower part show
  canvas.TextOut(-40, 100, "abcd");     // wholly left of the picture
  canvas.TextRect({1000, 230, 1100, 300}, 1000, 230, "kesik");
  const std::vector<Step> steps = Cut(canvas);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].from, (TPoint{-10, -3}));
  EXPECT_EQ(steps[0].rect, Rect{});
  EXPECT_EQ(steps[1].from, (TPoint{1010, 237}));
  EXPECT_EQ(steps[1].rect, (Rect{1010, 237, 52, 10}));
}

}  // namespace
