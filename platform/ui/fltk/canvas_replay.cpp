#include "platform/ui/fltk/canvas_replay.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cstdlib>

namespace {

void SetColor(TColor color) {
  const std::uint32_t rgb = ColorToRGB(color);
  fl_color(uchar(rgb >> 16), uchar(rgb >> 8), uchar(rgb));
}

int LineStyle(const CanvasOp& op) {
  int dashes = FL_SOLID;
  switch (op.penStyle) {
    case psDash: dashes = FL_DASH; break;
    case psDot: dashes = FL_DOT; break;
    case psDashDot: dashes = FL_DASHDOT; break;
    case psDashDotDot: dashes = FL_DASHDOTDOT; break;
    default: break;
  }
  return dashes | FL_CAP_FLAT;
}

class Replayer {
 public:
  Replayer(int originX, int originY, FontTable& fonts) : dx_(originX), dy_(originY), fonts_(fonts) {}

  void Draw(const CanvasOp& op) {
    switch (op.kind) {
      case CanvasOpKind::FillRect: Fill(op.rect, op.brushColor); break;
      case CanvasOpKind::Rectangle: Rectangle(op); break;
      case CanvasOpKind::Line: Line(op); break;
      case CanvasOpKind::Text: Text(op); break;
    }
  }

 private:
  void Fill(const TRect& r, TColor color) {
    if (r.IsEmpty()) return;
    SetColor(color);
    fl_rectf(dx_ + r.Left, dy_ + r.Top, r.Width(), r.Height());
  }

  void Rectangle(const CanvasOp& op) {
    if (op.Opaque()) Fill(op.rect, op.brushColor);
    if (op.penStyle == psClear || op.rect.IsEmpty()) return;
    SetColor(op.penColor);
    fl_line_style(LineStyle(op), op.penWidth);
    fl_rect(dx_ + op.rect.Left, dy_ + op.rect.Top, op.rect.Width(), op.rect.Height());
    fl_line_style(0);
  }

  // The end point is not part of the line; thin straight lines stop one pixel short of it.
  void Line(const CanvasOp& op) {
    if (op.penStyle == psClear) return;
    int x2 = op.to.X, y2 = op.to.Y;
    const int ddx = x2 - op.from.X, ddy = y2 - op.from.Y;
    if (ddx == 0 && ddy == 0) return;
    if (op.penWidth <= 1 && (ddx == 0 || ddy == 0)) {
      x2 -= ddx > 0 ? 1 : ddx < 0 ? -1 : 0;
      y2 -= ddy > 0 ? 1 : ddy < 0 ? -1 : 0;
    }
    SetColor(op.penColor);
    fl_line_style(LineStyle(op), op.penWidth);
    fl_line(dx_ + op.from.X, dy_ + op.from.Y, dx_ + x2, dy_ + y2);
    fl_line_style(0);
  }

  void Text(const CanvasOp& op) {
    if (op.Opaque()) Fill(op.rect, op.brushColor);
    if (op.text.empty()) return;
    if (op.clipped) fl_push_clip(dx_ + op.rect.Left, dy_ + op.rect.Top, op.rect.Width(), op.rect.Height());
    if (!(op.font == current_)) {
      current_ = op.font;
      ApplyFontState(op.font, font_);
    }
    const LineMetrics metrics = fonts_.Select(font_);
    SetColor(op.font.color);
    const int x = dx_ + op.origin.X, baseline = dy_ + op.origin.Y + metrics.ascent;
    const int length = static_cast<int>(op.text.size());
    fl_draw(op.text.c_str(), length, x, baseline);
    if (op.font.style & (fsUnderline | fsStrikeOut)) {
      const int width = static_cast<int>(fl_width(op.text.c_str(), length));
      if (op.font.style & fsUnderline) fl_xyline(x, baseline + 1, x + width - 1);
      if (op.font.style & fsStrikeOut) fl_xyline(x, baseline - metrics.ascent / 3, x + width - 1);
    }
    if (op.clipped) fl_pop_clip();
  }

  int dx_, dy_;
  FontTable& fonts_;
  TFont font_;
  FontState current_;
};

}  // namespace

void ReplayDisplayList(const DisplayList& ops, int originX, int originY, const Rect& clip, FontTable& fonts) {
  if (clip.Empty() || ops.empty()) return;
  fl_push_clip(clip.x, clip.y, clip.w, clip.h);
  Replayer replayer(originX, originY, fonts);
  for (const CanvasOp& op : ops) replayer.Draw(op);
  fl_pop_clip();
}

void ReplayDisplayList(const CanvasOp* first, const CanvasOp* last, int originX, int originY, const Rect& clip,
                       FontTable& fonts) {
  if (clip.Empty() || first == last) return;
  fl_push_clip(clip.x, clip.y, clip.w, clip.h);
  Replayer replayer(originX, originY, fonts);
  for (; first != last; ++first) replayer.Draw(*first);
  fl_pop_clip();
}
