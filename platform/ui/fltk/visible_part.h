#pragma once
// X carries coordinates as 16-bit numbers: a shape reaching past them wraps round and shows up
// elsewhere (a chart bar 40,000 pixels tall comes back from the other side of the picture). So a
// canvas's recorded operations are cut to what can be seen before anything is drawn: fills
// exactly, outlines and lines to the view grown by their pen, so that no end made by the cut
// ever shows; a text is drawn only when it meets the view. Window-free, so tests read the result.
#include "platform/ui/canvas.h"
#include "platform/ui/geometry.h"

// What the cut operations draw, in window coordinates, none of them far outside the view.
class CutDrawing {
 public:
  virtual ~CutDrawing() = default;
  virtual void Fill(const Rect& r, TColor color) = 0;
  // The outline of `r` with the pen of `op`.
  virtual void Frame(const Rect& r, const CanvasOp& op) = 0;
  // The dotted focus frame: every pixel of the edge of `r` whose x + y is even, in `rgb`.
  virtual void FocusFrame(const Rect& r, std::uint32_t rgb) = 0;
  // A line with the pen of `op`, both ends drawn.
  virtual void Line(TPoint from, TPoint to, const CanvasOp& op) = 0;
  // The text of `op` with its top left at `at`, cut to `clip` unless that is empty.
  virtual void Text(const CanvasOp& op, TPoint at, const Rect& clip) = 0;
  // The size the text of `op` takes when drawn.
  virtual Rect TextExtent(const CanvasOp& op, TPoint at) = 0;
};

// Draws `op`, its canvas's (0, 0) at (originX, originY), cut to `view`: nothing outside it shows.
void DrawCut(const CanvasOp& op, int originX, int originY, const Rect& view, CutDrawing& out);
