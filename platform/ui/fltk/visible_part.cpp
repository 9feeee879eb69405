#include "platform/ui/fltk/visible_part.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Program coordinates may lie anywhere an int reaches: moved into the window in 64 bits.
Rect Cut(const TRect& r, int dx, int dy, const Rect& view) {
  const std::int64_t left = std::max<std::int64_t>(std::int64_t{r.Left} + dx, view.x);
  const std::int64_t top = std::max<std::int64_t>(std::int64_t{r.Top} + dy, view.y);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{r.Right} + dx, view.Right());
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{r.Bottom} + dy, view.Bottom());
  if (right <= left || bottom <= top) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

// The view with room for what a pen draws beside its path: an edge or an end a cut puts there
// stays out of sight.
Rect Grown(const Rect& view, int penWidth) {
  const int margin = std::max(penWidth, 1) + 1;
  return {view.x - margin, view.y - margin, view.w + 2 * margin, view.h + 2 * margin};
}

struct Segment {
  double x1, y1, x2, y2;
};

// The part of the segment inside `box`, its edge pixels included (Liang and Barsky); false for none.
bool CutSegment(Segment& s, const Rect& box) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {s.x1 - box.x, box.Right() - 1 - s.x1, s.y1 - box.y, box.Bottom() - 1 - s.y1};
  double enter = 0, leave = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;  // parallel to this edge and outside it
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      enter = std::max(enter, t);
    else
      leave = std::min(leave, t);
    if (enter > leave) return false;
  }
  s = {s.x1 + enter * dx, s.y1 + enter * dy, s.x1 + leave * dx, s.y1 + leave * dy};
  return true;
}

TPoint Rounded(double x, double y) { return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))}; }

void DrawLine(const CanvasOp& op, int dx, int dy, const Rect& view, CutDrawing& out) {
  if (op.penStyle == psClear) return;
  const std::int64_t x1 = std::int64_t{op.from.X} + dx, y1 = std::int64_t{op.from.Y} + dy;
  std::int64_t x2 = std::int64_t{op.to.X} + dx, y2 = std::int64_t{op.to.Y} + dy;
  const std::int64_t ddx = x2 - x1, ddy = y2 - y1;
  if (ddx == 0 && ddy == 0) return;
  // The end point is not part of the line; thin straight lines stop one pixel short of it.
  if (op.penWidth <= 1 && (ddx == 0 || ddy == 0)) {
    x2 -= ddx > 0 ? 1 : ddx < 0 ? -1 : 0;
    y2 -= ddy > 0 ? 1 : ddy < 0 ? -1 : 0;
  }
  Segment s{static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2), static_cast<double>(y2)};
  if (!CutSegment(s, Grown(view, op.penWidth))) return;
  out.Line(Rounded(s.x1, s.y1), Rounded(s.x2, s.y2), op);
}

void DrawRectangle(const CanvasOp& op, int dx, int dy, const Rect& view, CutDrawing& out) {
  if (op.Opaque()) {
    const Rect fill = Cut(op.rect, dx, dy, view);
    if (!fill.Empty()) out.Fill(fill, op.brushColor);
  }
  if (op.penStyle == psClear || op.rect.IsEmpty()) return;
  const Rect frame = Cut(op.rect, dx, dy, Grown(view, op.penWidth));
  if (!frame.Empty()) out.Frame(frame, op);
}

void DrawText(const CanvasOp& op, int dx, int dy, const Rect& view, CutDrawing& out) {
  const Rect box = Cut(op.rect, dx, dy, view);
  if (op.Opaque() && !box.Empty()) out.Fill(box, op.brushColor);
  if (op.text.empty() || (op.clipped && box.Empty())) return;
  const std::int64_t x = std::int64_t{op.origin.X} + dx, y = std::int64_t{op.origin.Y} + dy;
  // Text starting this far away could not reach the view however long it is.
  constexpr std::int64_t kFar = 1 << 24;
  if (x < view.x - kFar || x > view.Right() || y < view.y - kFar || y > view.Bottom()) return;
  const TPoint at{static_cast<int>(x), static_cast<int>(y)};
  const Rect clip = op.clipped ? box : Rect{};
  if (out.TextExtent(op, at).Intersect(op.clipped ? box : view).Empty()) return;
  out.Text(op, at, clip);
}

}  // namespace

void DrawCut(const CanvasOp& op, int originX, int originY, const Rect& view, CutDrawing& out) {
  if (view.Empty()) return;
  switch (op.kind) {
    case CanvasOpKind::FillRect: {
      const Rect fill = Cut(op.rect, originX, originY, view);
      if (!fill.Empty()) out.Fill(fill, op.brushColor);
      break;
    }
    case CanvasOpKind::Rectangle: DrawRectangle(op, originX, originY, view, out); break;
    case CanvasOpKind::Line: DrawLine(op, originX, originY, view, out); break;
    case CanvasOpKind::Text: DrawText(op, originX, originY, view, out); break;
    case CanvasOpKind::FocusRect: {
      const Rect frame = Cut(op.rect, originX, originY, Grown(view, 1));
      if (!frame.Empty()) out.FocusFrame(frame, ~ColorToRGB(op.brushColor) & 0xFFFFFF);
      break;
    }
  }
}
