// Which window stays above which. The class library's forms are owned windows: the program's
// other forms always lie above its main form, kept on top or not. Under X the same is asked of
// the window manager with WM_TRANSIENT_FOR. A program started from one of our windows learns that
// window through the environment and is owned by it, so it opens in front of it. A dialog is
// owned by the window it was opened from and opens centred over it.
#include "platform/ui/fltk/xlib.h"  // first: it must be the one that reads X11

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/ui/fltk/fltk_impl.h"

extern int fl_disable_transient_for;  // FLTK's switch for the owner it guesses for a modal window

namespace {

constexpr const char* kOpenerVariable = "ZUV_OPENER_WINDOW";
constexpr double kFocusSettles = 0.05;  // focus moving between our own windows passes through none
constexpr int kMapWaitSteps = 200;  // of 5 ms: how long a dialog is waited for to be mapped

// While one lives, X does not complain of windows that went away meanwhile: errors of the
// requests made before it are reported as usual, those made under it are dropped.
class XErrorsIgnored {
 public:
  XErrorsIgnored() {
    XSync(fl_display, False);
    previous_ = XSetErrorHandler(Ignore);
  }
  ~XErrorsIgnored() {
    XSync(fl_display, False);
    XSetErrorHandler(previous_);
  }
  XErrorsIgnored(const XErrorsIgnored&) = delete;
  XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

 private:
  static int Ignore(Display*, XErrorEvent*) { return 0; }
  int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

bool IsMapped(Window window) {
  XErrorsIgnored quiet;
  XWindowAttributes attributes{};
  return XGetWindowAttributes(fl_display, window, &attributes) && attributes.map_state == IsViewable;
}

// The X focus lies in a top-level window of another program: not ours, not the root, not nobody's.
bool FocusIsElsewhere() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(fl_display, &focus, &revert);
  const Window root = RootWindow(fl_display, fl_screen);
  if (focus == None || focus == PointerRoot) return false;
  XErrorsIgnored quiet;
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
  return elsewhere;
}

// Centred over the owner, or the screen without one, and inside the screen's work area.
void CentreOver(Fl_Window& dialog, const Fl_Window* owner) {
  int sx = 0, sy = 0, sw = 0, sh = 0;
  if (owner) {
    Fl::screen_work_area(sx, sy, sw, sh, owner->x() + owner->w() / 2, owner->y() + owner->h() / 2);
  } else {
    Fl::screen_work_area(sx, sy, sw, sh);
  }
  const int x = owner ? owner->x() + (owner->w() - dialog.w()) / 2 : sx + (sw - dialog.w()) / 2;
  const int y = owner ? owner->y() + (owner->h() - dialog.h()) / 2 : sy + (sh - dialog.h()) / 2;
  dialog.position(std::clamp(x, sx, std::max(sx, sx + sw - dialog.w())),
                  std::clamp(y, sy, std::max(sy, sy + sh - dialog.h())));
}

// Without a window manager nobody gives a new window the keyboard: the dialog takes it itself.
void TakeFocusWhenMapped(Fl_Window& dialog) {
  for (int i = 0; i < kMapWaitSteps && dialog.shown() && !IsMapped(fl_xid(&dialog)); ++i) Fl::wait(0.005);
  if (!dialog.shown()) return;
  XErrorsIgnored quiet;
  XSetInputFocus(fl_display, fl_xid(&dialog), RevertToParent, CurrentTime);
}

}  // namespace

void FltkBackend::Impl::ShowDialog(Fl_Window& dialog) {
  // A dialog already running, else the active form, else the main form; one on screen, as a
  // window manager may hide what an iconified window owns.
  TForm* active = Application ? Application->ActiveForm() : nullptr;
  TForm* main = Application ? Application->MainForm() : nullptr;
  Fl_Window* owner = nullptr;
  for (Fl_Window* window :
       {Fl::modal(), static_cast<Fl_Window*>(WindowOf(active)), static_cast<Fl_Window*>(WindowOf(main))})
    if (!owner && window && window->shown() && IsMapped(fl_xid(window))) owner = window;
  CentreOver(dialog, owner);
  dialog.size_range(dialog.w(), dialog.h(), dialog.w(), dialog.h());  // laid out for one size
  dialog.set_modal();
  // FLTK makes a modal window transient for its first window as it maps it: the owner is put
  // first, and without one FLTK is kept from guessing one. A running dialog cannot be put first,
  // so the hint is set again where it differs.
  if (owner && !Fl::modal()) Fl::first_window(owner);
  fl_disable_transient_for = owner ? 0 : 1;
  dialog.show();
  fl_disable_transient_for = 0;
  Window hinted = None;
  if (owner && (!XGetTransientForHint(fl_display, fl_xid(&dialog), &hinted) || hinted != fl_xid(owner)))
    XSetTransientForHint(fl_display, fl_xid(&dialog), fl_xid(owner));
  TakeFocusWhenMapped(dialog);
}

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
  if (!FocusIsElsewhere()) return;
  if (Application) Application->NoteActive(false);
  if (self->steppedDown) return;
  self->steppedDown = true;
  for (FormWindow* window : self->live) window->ApplyStayOnTop();
}

void FltkBackend::Impl::FocusCame() {
  Fl::remove_timeout(OnFocusCheck, this);
  if (Application) Application->NoteActive(true);
  if (!steppedDown) return;
  steppedDown = false;
  for (FormWindow* window : live) window->ApplyStayOnTop();
}

unsigned long OpenerFromEnvironment() {
  const char* value = std::getenv(kOpenerVariable);
  return value ? std::strtoul(value, nullptr, 10) : 0;
}
