#pragma once
// A drawing surface that records what is drawn. Every operation is kept with the pen, brush and
// font it was drawn with, in the surface's own coordinates; a backend replays the list when it
// paints, and tests read it to check geometry and colours. Nothing here knows a toolkit.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/graphics.h"
#include "platform/ui/property.h"

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Right and Bottom lie just outside the rectangle, as the class library counts.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && y >= Top && x < Right && y < Bottom; }
  bool operator==(const TRect&) const = default;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle { bsSolid, bsClear };

// Pen and brush belong to one canvas; changing them draws nothing and repaints nothing.
class TPen : public PropertyOwner {
 public:
  Prop<TColor> Color{this, clBlack};
  Prop<int> Width{this, 1};
  Prop<TPenStyle> Style{this, psSolid};
  void PropertyChanged(const void*) override {}
};

class TBrush : public PropertyOwner {
 public:
  Prop<TColor> Color{this, clWhite};
  Prop<TBrushStyle> Style{this, bsSolid};
  void PropertyChanged(const void*) override {}
};

// A font as it was when something was drawn with it.
struct FontState {
  std::string name;
  int height = 0;
  TColor color = clBlack;
  TFontStyles style = 0;
  int charset = DEFAULT_CHARSET;
  bool operator==(const FontState&) const = default;
};
FontState FontStateOf(const TFont& font);
// Sets every property of `font` to the recorded state (for backends that select fonts by TFont).
void ApplyFontState(const FontState& state, TFont& font);

enum class CanvasOpKind {
  FillRect,   // rect in brush.color (never with a clear brush: nothing is recorded then)
  Rectangle,  // rect filled with the brush unless clear, outlined with the pen unless clear
  Line,       // from -> to with the pen; the end point is not drawn
  Text,       // text with its top-left at origin; see Opaque() and clip
  FocusRect,  // the dotted focus frame round rect, in the inverse of brushColor (what it is drawn on)
};

struct CanvasOp {
  CanvasOpKind kind = CanvasOpKind::FillRect;
  TRect rect;       // FillRect, Rectangle; for Text the box painted behind it (clip when clipped)
  TPoint from, to;  // Line
  TPoint origin;    // Text
  std::string text;
  bool clipped = false;  // Text: drawn only inside rect
  TColor brushColor = clWhite;
  TBrushStyle brushStyle = bsSolid;
  TColor penColor = clBlack;
  int penWidth = 1;
  TPenStyle penStyle = psSolid;  // as drawn: a pen wider than 1 draws solid whatever its Style
  FontState font;
  // Text and Rectangle fill their rect with brushColor first unless the brush is clear.
  bool Opaque() const { return brushStyle != bsClear; }
  bool operator==(const CanvasOp&) const = default;
};

using DisplayList = std::vector<CanvasOp>;

class TCanvas : public PropertyOwner {
 public:
  TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen* const Pen;
  TBrush* const Brush;
  TFont* const Font;
  TPoint PenPos;

  void FillRect(const TRect& rect);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  void MoveTo(int x, int y) { PenPos = {x, y}; }
  void LineTo(int x, int y);
  // Text on a box of its own size in the brush colour (none with a clear brush); the pen
  // position moves to the end of the text.
  void TextOut(int x, int y, const std::string& text);
  // Fills `rect` with the brush (unless clear) and writes the text at (x, y), cut at the rect.
  void TextRect(const TRect& rect, int x, int y, const std::string& text);
  // The focus mark round `rect`: every other pixel of its edge, in the inverse of the brush
  // colour, as an exclusive-or frame looks on a background of that colour.
  void DrawFocusRect(const TRect& rect);
  // Through the installed backend's metrics; 0 while none is installed.
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

  // What shows, oldest first. A picture drawn over again does not grow: an operation repeated
  // exactly replaces its earlier copy, and a solid fill over everything drawn replaces it all.
  const DisplayList& Ops() const;
  // Forgets what was drawn; pen, brush and font stay as they are.
  void Clear();
  // For a backend that keeps the picture's pixels and adds only what was drawn since: the count
  // of operations ever recorded, the index in Ops() of the first one recorded from `recorded` on
  // (operations are only ever added at the end), and how often the drawing was forgotten.
  std::uint64_t Recorded() const { return recorded_; }
  std::size_t FirstIndexSince(std::uint64_t recorded) const;
  std::uint64_t Clears() const { return clears_; }
  // Told after every drawing operation (a picture uses it to repaint its control).
  std::function<void()> OnChange;

  void PropertyChanged(const void*) override {}

 private:
  CanvasOp StateOp(CanvasOpKind kind) const;
  void Record(CanvasOp op);
  void DropEarlierCopy(const CanvasOp& op, std::size_t hash);
  void Compact() const;

  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
  std::unique_ptr<TFont> font_;
  // Replaced operations stay in ops_, marked, until the list is next read.
  mutable DisplayList ops_;
  mutable std::vector<std::uint64_t> serials_;  // when each operation in ops_ was recorded
  mutable std::vector<bool> replaced_;
  mutable std::size_t replacedCount_ = 0;
  mutable std::unordered_multimap<std::size_t, std::size_t> byHash_;  // op hash -> index in ops_
  TRect extent_;  // everything drawn so far may touch only this
  std::uint64_t recorded_ = 0, clears_ = 0;
};

// A control that draws itself on a canvas. A backend does not paint such a control from its
// properties: it asks for PaintNow() and replays the list in the control's coordinates, clipped
// to the control.
class CanvasPaintedControl {
 public:
  CanvasPaintedControl();
  virtual ~CanvasPaintedControl();
  CanvasPaintedControl(const CanvasPaintedControl&) = delete;
  CanvasPaintedControl& operator=(const CanvasPaintedControl&) = delete;

  TCanvas* const Canvas;

  // Draws the control afresh and returns the drawing.
  virtual const DisplayList& PaintNow();

 protected:
  // Draws the whole control on Canvas, which starts empty.
  virtual void Paint() = 0;

 private:
  std::unique_ptr<TCanvas> canvas_;
};
