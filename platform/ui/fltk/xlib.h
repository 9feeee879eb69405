#pragma once
// FLTK's X11 header. Xlib names a type `Screen`, as the widget model names its screen object, so
// Xlib's is renamed while its headers are read. FL_INTERNALS opens Fl_X, to see whether a new
// window has been exposed yet.
#define FL_INTERNALS
#define Screen XlibScreen
#include <FL/x.H>
#undef Screen
