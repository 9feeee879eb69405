#pragma once
// Where controls show on their form: each control's rectangle, clipped by every parent, after
// scrolling. The one rule for painting, for repainting a changed control and for printing a form.
#include <functional>

#include "platform/ui/controls.h"
#include "platform/ui/geometry.h"

// The part of a windowed control, at `bounds`, that its children may show in: a backend takes off
// what it draws there itself (borders, scroll bars). Without one, the whole rectangle.
using ChildArea = std::function<Rect(TWinControl& control, const Rect& bounds)>;

struct ShownControl {
  TControl* control;
  Rect bounds;   // the whole control
  Rect visible;  // what of it shows; empty when it or a parent is hidden
};

// Every control below `parent` in painting order (each before its children, the last child on
// top). `originX`/`originY` is where the parent's scrolled contents start and `area` what of them
// may show, in the coordinates the rectangles are given in.
void ForEachShown(TWinControl& parent, int originX, int originY, const Rect& area, const ChildArea& childArea,
                  const std::function<void(const ShownControl&)>& visit);

// What of `control` shows, as ForEachShown gives it, from `form` down: `area` is what of the form's
// scrolled contents may show, in the form's client coordinates. Empty for a control on another form.
Rect VisibleInForm(const TControl& control, const TForm& form, const Rect& area, const ChildArea& childArea);
