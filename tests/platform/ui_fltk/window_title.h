#pragma once
// A window's title as a tool or window manager reads it from WM_NAME: decoded from the type it is
// stored as (Latin-1, compound text, UTF-8) into UTF-8. "" for none.
#include <string>

#define Screen XlibScreen
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Screen

inline std::string WindowTitle(Display* x, Window window, Atom property = XA_WM_NAME) {
  XTextProperty stored{};
  if (!XGetTextProperty(x, window, &stored, property) || !stored.value) return {};
  char** list = nullptr;
  int count = 0;
  std::string title;
  if (Xutf8TextPropertyToTextList(x, &stored, &list, &count) >= Success && list) {
    for (int i = 0; i < count; ++i) title += list[i];
    XFreeStringList(list);
  }
  XFree(stored.value);
  return title;
}
