// A window manager of the plainest kind, started by the tests of where the keyboard goes: it maps
// each window where it asks to be and gives it the keyboard. The keyboard of a window that goes
// while it has it goes to the first window mapped that is still there, as some managers give a
// closed box's keyboard to the program's main window, whatever the program asks: it answers no
// request. It lists the windows it manages and marks each, as the desktop's conventions ask,
// striking a window off the list only once its keyboard has been given.
#include <algorithm>
#include <vector>

#define Screen XlibScreen
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Screen

namespace {

Display* x = nullptr;
std::vector<Window> managed;  // oldest first

int IgnoreError(Display*, XErrorEvent*) { return 0; }  // a window may go at any time

bool redirectRefused = false;
int NoteRefusal(Display*, XErrorEvent*) {
  redirectRefused = true;
  return 0;
}

Atom AtomNamed(const char* name) { return XInternAtom(x, name, False); }

void SetWindowProperty(Window on, const char* name, const Window* windows, int count) {
  XChangeProperty(x, on, AtomNamed(name), XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(windows),
                  count);
}

void ListManaged() {
  SetWindowProperty(DefaultRootWindow(x), "_NET_CLIENT_LIST", managed.data(), static_cast<int>(managed.size()));
}

void MarkState(Window window, long state) {
  const long data[2] = {state, None};
  const Atom wmState = AtomNamed("WM_STATE");
  XChangeProperty(x, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(data), 2);
}

void Map(Window window) {
  XMapWindow(x, window);
  MarkState(window, NormalState);
  if (std::find(managed.begin(), managed.end(), window) == managed.end()) {
    managed.push_back(window);
    ListManaged();
  }
  XSetInputFocus(x, window, RevertToPointerRoot, CurrentTime);
}

// The window went: its keyboard, now nobody's, goes to the oldest window still managed.
void Gone(Window window) {
  const auto at = std::find(managed.begin(), managed.end(), window);
  if (at == managed.end()) return;
  managed.erase(at);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  const bool nobodys = focus == None || focus == PointerRoot || focus == DefaultRootWindow(x);
  if (nobodys && !managed.empty()) XSetInputFocus(x, managed.front(), RevertToPointerRoot, CurrentTime);
  ListManaged();  // after the keyboard was given: the program that closed it waits for this
  XFlush(x);
}

}  // namespace

int main() {
  x = XOpenDisplay(nullptr);
  if (!x) return 1;
  const Window root = DefaultRootWindow(x);
  XSetErrorHandler(NoteRefusal);
  XSelectInput(x, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(x, False);
  if (redirectRefused) return 2;  // another window manager runs
  XSetErrorHandler(IgnoreError);
  const Window check = XCreateSimpleWindow(x, root, -10, -10, 1, 1, 0, 0, 0);
  SetWindowProperty(check, "_NET_SUPPORTING_WM_CHECK", &check, 1);
  SetWindowProperty(root, "_NET_SUPPORTING_WM_CHECK", &check, 1);
  ListManaged();
  XSync(x, False);
  for (;;) {
    XEvent event;
    XNextEvent(x, &event);
    switch (event.type) {
      case MapRequest:
        Map(event.xmaprequest.window);
        break;
      case ConfigureRequest: {
        const XConfigureRequestEvent& asked = event.xconfigurerequest;
        XWindowChanges changes{asked.x, asked.y, asked.width, asked.height, asked.border_width, asked.above,
                               asked.detail};
        XConfigureWindow(x, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
        break;
      }
      case UnmapNotify:
        MarkState(event.xunmap.window, WithdrawnState);
        Gone(event.xunmap.window);
        break;
      case DestroyNotify:
        Gone(event.xdestroywindow.window);
        break;
      default:
        break;
    }
    XFlush(x);
  }
}
