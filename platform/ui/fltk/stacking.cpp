// Which window stays above which. The class library's forms are owned windows: the program's
// other forms always lie above its main form, kept on top or not. Under X the same is asked of
// the window manager with WM_TRANSIENT_FOR. A program started from one of our windows learns that
// window through the environment and is owned by it, so it opens in front of it.
#include "platform/ui/fltk/xlib.h"  // first: it must be the one that reads X11

#include <FL/Fl.H>

#include <cstdlib>
#include <string>

#include "platform/ui/fltk/fltk_impl.h"

namespace {

constexpr const char* kOpenerVariable = "ZUV_OPENER_WINDOW";
constexpr double kFocusSettles = 0.05;  // focus moving between our own windows passes through none

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A window that may have gone away meanwhile: asked without letting X complain.
bool IsMapped(Window window) {
  XSync(fl_display, False);
  auto* previous = XSetErrorHandler(IgnoreXError);
  XWindowAttributes attributes{};
  const bool viewable = XGetWindowAttributes(fl_display, window, &attributes) && attributes.map_state == IsViewable;
  XSync(fl_display, False);
  XSetErrorHandler(previous);
  return viewable;
}

// The X focus lies in a top-level window of another program: not ours, not the root, not nobody's.
bool FocusIsElsewhere() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(fl_display, &focus, &revert);
  const Window root = RootWindow(fl_display, fl_screen);
  if (focus == None || focus == PointerRoot) return false;
  auto* previous = XSetErrorHandler(IgnoreXError);
  bool elsewhere = false;
  // Up from the focused window (maybe a child of a top-level one) until one of ours or the root.
  for (Window window = focus; window != root && window != None;) {
    if (fl_find(window)) break;
    Window rootReturn = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fl_display, window, &rootReturn, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root) elsewhere = true;
    window = parent;
  }
  XSync(fl_display, False);
  XSetErrorHandler(previous);
  return elsewhere;
}

}  // namespace

unsigned long FltkBackend::Impl::OwnerFor(const TForm* form) const {
  TForm* main = Application ? Application->MainForm() : nullptr;
  if (form == main) return opener && IsMapped(opener) ? opener : 0;
  FormWindow* mainWindow = WindowOf(main);
  return mainWindow && mainWindow->shown() && mainWindow->visible() ? fl_xid(mainWindow) : 0;
}

void FltkBackend::Impl::ExportOpener(FormWindow* window) {
  if (!window || !window->shown()) return;
  setenv(kOpenerVariable, std::to_string(fl_xid(window)).c_str(), 1);
}

void FltkBackend::Impl::FocusLeft() {
  if (!Fl::has_timeout(OnFocusCheck, this)) Fl::add_timeout(kFocusSettles, OnFocusCheck, this);
}

void FltkBackend::Impl::OnFocusCheck(void* data) {
  auto* self = static_cast<Impl*>(data);
  if (self->steppedDown || !FocusIsElsewhere()) return;
  self->steppedDown = true;
  for (FormWindow* window : self->live) window->ApplyStayOnTop();
}

void FltkBackend::Impl::FocusCame() {
  Fl::remove_timeout(OnFocusCheck, this);
  if (!steppedDown) return;
  steppedDown = false;
  for (FormWindow* window : live) window->ApplyStayOnTop();
}

unsigned long OpenerFromEnvironment() {
  const char* value = std::getenv(kOpenerVariable);
  return value ? std::strtoul(value, nullptr, 10) : 0;
}
