#pragma once
// Draws one control of the widget model with FLTK's drawing calls, in window coordinates.
#include <memory>
#include <unordered_map>

#include "platform/ui/controls.h"
#include "platform/ui/fltk/fonts.h"
#include "platform/ui/fltk/layout.h"

struct PaintState {
  const TControl* pressed = nullptr;  // drawn pushed in while the mouse holds it
  int pressX = 0, pressY = 0;         // where it was pressed, in window coordinates
  int animationFrame = 0;
};

class ControlPainter {
 public:
  explicit ControlPainter(FontTable& fonts);
  ~ControlPainter();
  ControlPainter(const ControlPainter&) = delete;
  ControlPainter& operator=(const ControlPainter&) = delete;

  // `bounds` is the control's rectangle, `visible` the part of it its parents let show.
  void Paint(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void FillRect(const Rect& r, TColor color);
  // The control is going away: drop what is kept for it.
  void Forget(const TControl* control);

 private:
  struct PictureCache;
  // An image's picture as pixels, brought up to date with what was drawn since.
  PictureCache& UpdatedPicture(const TImage& image);
  // One painter per ControlKind, all alike: the control is of the kind the painter is for.
  using KindPainter = void (ControlPainter::*)(TControl&, const Rect& bounds, const Rect& visible,
                                               const PaintState& state);
  static const KindPainter kPainters[kControlKinds];
  void PaintPlain(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintSelfDrawn(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintLabel(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintImage(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintPanel(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintButton(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintSpeedButton(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintCheckBox(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintRadioButton(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintUpDown(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintPageControl(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintScrollBox(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintProgressBar(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintAnimate(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state);
  void PaintButtonFace(TControl& control, const Rect& bounds, const Rect& visible, bool down, bool flat);

  // Text inside `box`, clipped to `visible` when it would spill out of it.
  void DrawText(const TControl& control, const std::string& text, const Rect& box, const Rect& visible,
                TAlignment alignment, TTextLayout layout, bool wordWrap, bool enabled);

  FontTable& fonts_;
  std::unordered_map<const TControl*, std::unique_ptr<PictureCache>> pictures_;
};
