#pragma once
// Draws a canvas's recorded operations with FLTK's drawing calls.
#include "platform/ui/canvas.h"
#include "platform/ui/fltk/fonts.h"
#include "platform/ui/fltk/layout.h"

// `origin` is where the canvas's (0, 0) lies in the window; nothing is drawn outside `clip`.
void ReplayDisplayList(const DisplayList& ops, int originX, int originY, const Rect& clip, FontTable& fonts);
// The same for the operations [first, last) of a list, e.g. those added since the last replay.
void ReplayDisplayList(const CanvasOp* first, const CanvasOp* last, int originX, int originY, const Rect& clip,
                       FontTable& fonts);
