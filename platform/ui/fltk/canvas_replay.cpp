/*
 * Draws a canvas's recorded display list with FLTK. ReplayDisplayList pushes the clip, makes a
 * Replayer and passes each operation to DrawCut, which calls the Replayer's Fill, Frame,
 * FocusFrame, Line, TextExtent and Text with window coordinates. The Replayer keeps the last font
 * state it applied, so ApplyFontState runs only when an operation's font differs from the one
 * before.
 */
#include "platform/ui/fltk/canvas_replay.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cstdlib>

#include "platform/ui/fltk/visible_part.h"

namespace {

void SetColor(TColor color) {
  const std::uint32_t rgb = ColorToRGB(color);
  // The red byte sits in bits 16 to 23: 0x336699 is set as (0x33, 0x66, 0x99).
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
  // Flat caps keep a wide line from reaching past its end points.
  return dashes | FL_CAP_FLAT;
}

// Draws what DrawCut leaves of each operation.
class Replayer final : public CutDrawing {
 public:
  explicit Replayer(FontTable& fonts) : fonts_(fonts) {}

  void Fill(const Rect& r, TColor color) override {
    SetColor(color);
    fl_rectf(r.x, r.y, r.w, r.h);
  }

  void Frame(const Rect& r, const CanvasOp& op) override {
    SetColor(op.penColor);
    fl_line_style(LineStyle(op), op.penWidth);
    fl_rect(r.x, r.y, r.w, r.h);
    // Resetting the style keeps the dashes and width from carrying over into later FLTK drawing.
    fl_line_style(0);
  }

  void FocusFrame(const Rect& r, std::uint32_t rgb) override {
    fl_color(uchar(rgb >> 16), uchar(rgb >> 8), uchar(rgb));
    auto dot = [](int x, int y) {
      // Only pixels with an even x + y are drawn: (0, 0) is drawn, (1, 0) is not, giving a dotted
      // frame.
      if (((x + y) & 1) == 0) fl_point(x, y);
    };
    for (int x = r.x; x < r.Right(); ++x) {
      dot(x, r.y);
      dot(x, r.Bottom() - 1);
    }
    // The side columns skip the top and bottom rows, which the first loop already drew.
    for (int y = r.y + 1; y < r.Bottom() - 1; ++y) {
      dot(r.x, y);
      dot(r.Right() - 1, y);
    }
  }

  void Line(TPoint from, TPoint to, const CanvasOp& op) override {
    SetColor(op.penColor);
    fl_line_style(LineStyle(op), op.penWidth);
    fl_line(from.X, from.Y, to.X, to.Y);
    fl_line_style(0);
  }

  // With a line's height of room on every side for what a slanted or accented glyph draws past
  // its box.
  Rect TextExtent(const CanvasOp& op, TPoint at) override {
    const int room = Select(op.font).Height();
    const int width = static_cast<int>(fl_width(op.text.c_str(), static_cast<int>(op.text.size())));
    // Example: room 13 and a 50-pixel text at (10, 20) give {-3, 7, 76, 39}.
    return {at.X - room, at.Y - room, width + 2 * room, 3 * room};
  }

  void Text(const CanvasOp& op, TPoint at, const Rect& clip) override {
    // An empty clip adds no clip of its own.
    if (!clip.Empty()) fl_push_clip(clip.x, clip.y, clip.w, clip.h);
    const LineMetrics metrics = Select(op.font);
    SetColor(op.font.color);
    // `at` is the text's top; FLTK draws at the baseline, one ascent lower.
    const int baseline = at.Y + metrics.ascent;
    const int length = static_cast<int>(op.text.size());
    fl_draw(op.text.c_str(), length, at.X, baseline);
    if (op.font.style & (fsUnderline | fsStrikeOut)) {
      const int width = static_cast<int>(fl_width(op.text.c_str(), length));
      if (op.font.style & fsUnderline) fl_xyline(at.X, baseline + 1, at.X + width - 1);
      // Strike-out sits a third of the ascent above the baseline: with ascent 12, 4 pixels up.
      if (op.font.style & fsStrikeOut) fl_xyline(at.X, baseline - metrics.ascent / 3, at.X + width - 1);
    }
    if (!clip.Empty()) fl_pop_clip();
  }

 private:
  LineMetrics Select(const FontState& font) {
    // The TFont is rebuilt only when the state changes; the table's Select still runs on every
    // call.
    if (!(font == current_)) {
      current_ = font;
      ApplyFontState(font, font_);
    }
    return fonts_.Select(font_);
  }

  FontTable& fonts_;
  TFont font_;
  FontState current_;
};

}  // namespace

void ReplayDisplayList(const DisplayList& ops, int originX, int originY, const Rect& clip, FontTable& fonts) {
  // Nothing is pushed or drawn for an empty clip or an empty list.
  if (clip.Empty() || ops.empty()) return;
  fl_push_clip(clip.x, clip.y, clip.w, clip.h);
  Replayer replayer(fonts);
  for (const CanvasOp& op : ops) DrawCut(op, originX, originY, clip, replayer);
  fl_pop_clip();
}

void ReplayDisplayList(const CanvasOp* first, const CanvasOp* last, int originX, int originY, const Rect& clip,
                       FontTable& fonts) {
  // The range is half-open: first == last means no operations.
  if (clip.Empty() || first == last) return;
  fl_push_clip(clip.x, clip.y, clip.w, clip.h);
  Replayer replayer(fonts);
  for (; first != last; ++first) DrawCut(*first, originX, originY, clip, replayer);
  fl_pop_clip();
}
