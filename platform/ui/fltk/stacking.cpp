// Which window stays above which. The class library's forms are owned windows: the program's
// other forms always lie above its main form, kept on top or not. Under X the same is asked of
// the window manager with WM_TRANSIENT_FOR. A program started from one of our windows learns that
// window through the environment and is owned by it, so it opens in front of it. A dialog is
// owned by the window it was opened from and opens centred over it.
//
// A window the user's click opens comes to the front and takes the focus, also under a window
// manager that keeps new windows from stealing it: each window carries the time of the user's
// last input (_NET_WM_USER_TIME), and a started program gets it inside its startup id
// (DESKTOP_STARTUP_ID), which it puts on its first window. Whether a dialog takes the keyboard is
// the window manager's to decide, by that time: one that comes while the user works in another
// program leaves the keyboard there and asks for attention.
#include "platform/ui/fltk/xlib.h"  // first: it must be the one that reads X11

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/filename.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/ui/fltk/fltk_impl.h"
#include "platform/ui/fltk/focus_return.h"

extern int fl_disable_transient_for;  // FLTK's switch for the owner it guesses for a modal window
extern Fl_Window* fl_xfocus;  // FLTK's belief of which of its windows has the keyboard

namespace {

constexpr const char* kOpenerVariable = "ZUV_OPENER_WINDOW";
constexpr const char* kStartupVariable = "DESKTOP_STARTUP_ID";
constexpr const char* kStartupTime = "_TIME";
constexpr double kFocusSettles = 0.05;  // focus moving between our own windows passes through none
constexpr int kMapWaitSteps = 200;  // of 5 ms: how long a dialog is waited for to be mapped
constexpr int kFocusDecisionSteps = 30;  // of 10 ms: how long a window manager is given to focus a dialog
// After a box closed: how long the window manager is given to take note of it, and then to give
// the keyboard to anyone; how long the keyboard is seen to, and how often it is taken back.
constexpr auto kLetGoLimit = std::chrono::seconds(1);
constexpr auto kKeyboardSettles = std::chrono::milliseconds(300);
constexpr auto kKeyboardReturnLimit = std::chrono::seconds(3);
constexpr int kMostTakes = 3;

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

// Held while a window is created and mapped. FLTK maps a window as it creates it; the window
// manager, which takes the window on when it asks to be mapped, can read its properties only
// once the server is let go, by when all of them are set.
class ServerHeld {
 public:
  ServerHeld() { XGrabServer(fl_display); }
  ~ServerHeld() {
    XUngrabServer(fl_display);
    XFlush(fl_display);
  }
  ServerHeld(const ServerHeld&) = delete;
  ServerHeld& operator=(const ServerHeld&) = delete;
};

Atom AtomNamed(const char* name) { return XInternAtom(fl_display, name, False); }

void SetOwnerHints(Window window, unsigned long owner, bool modal) {
  if (!owner) return;
  XSetTransientForHint(fl_display, window, owner);
  if (!modal) return;
  Atom state = AtomNamed("_NET_WM_STATE_MODAL");
  XChangeProperty(fl_display, window, AtomNamed("_NET_WM_STATE"), XA_ATOM, 32, PropModeAppend,
                  reinterpret_cast<unsigned char*>(&state), 1);
}

// The X time in a startup id, 0 for none.
unsigned long StartupTime(const std::string& id) {
  const auto at = id.rfind(kStartupTime);
  return at == std::string::npos ? 0 : std::strtoul(id.c_str() + at + std::strlen(kStartupTime), nullptr, 10);
}

// What the program that started this one told it, taken out of the environment so that it does
// not pass on to the programs this one starts.
std::string TakeFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  std::string result = value ? value : "";
  unsetenv(name);
  return result;
}

// Records the time of each press and key, whichever window of ours it reaches.
int NoteUserInput(void* event, void* data) {
  const auto& x = *static_cast<const XEvent*>(event);
  auto& userTime = *static_cast<unsigned long*>(data);
  if (x.type == ButtonPress || x.type == ButtonRelease) userTime = x.xbutton.time;
  if (x.type == KeyPress || x.type == KeyRelease) userTime = x.xkey.time;
  return 0;  // FLTK goes on with it as usual
}

// Tells whoever started this program with a startup id (a desktop's launcher shows a busy
// pointer until then) that its first window is up: a message of the startup notification
// protocol, sent to the root window in pieces of 20 bytes.
void EndStartup(Window window, const std::string& id) {
  std::string quoted;
  for (char c : id) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  const std::string message = "remove: ID=\"" + quoted + "\"";
  const Atom begin = AtomNamed("_NET_STARTUP_INFO_BEGIN"), more = AtomNamed("_NET_STARTUP_INFO");
  constexpr std::size_t kPiece = 20;
  for (std::size_t at = 0; at <= message.size(); at += kPiece) {  // the text's closing nul included
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = fl_display;
    event.xclient.window = window;
    event.xclient.message_type = at == 0 ? begin : more;
    event.xclient.format = 8;
    const std::size_t length = std::min(kPiece, message.size() + 1 - at);
    std::memcpy(event.xclient.data.b, message.c_str() + at, length);
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False, PropertyChangeMask, &event);
  }
}

bool IsMapped(Window window) {
  XErrorsIgnored quiet;
  XWindowAttributes attributes{};
  return XGetWindowAttributes(fl_display, window, &attributes) && attributes.map_state == IsViewable;
}

// Whether the dialog got mapped, waiting a while for it.
bool AwaitMapped(Fl_Window& dialog) {
  for (int i = 0; i < kMapWaitSteps && dialog.shown() && !IsMapped(fl_xid(&dialog)); ++i) Fl::wait(0.005);
  return dialog.shown() && IsMapped(fl_xid(&dialog));
}

// Owned, directly or through its owners, by one of our windows, as the windows of a program
// started from ours are: the window manager keeps it above ours, kept on top or not.
bool OwnedByUs(Window window) {
  constexpr int kMostOwners = 8;
  for (int i = 0; i < kMostOwners; ++i) {
    Window owner = None;
    if (!XGetTransientForHint(fl_display, window, &owner) || owner == None) return false;
    if (fl_find(owner)) return true;
    window = owner;
  }
  return false;
}

bool IsClientWindow(Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(fl_display, window, AtomNamed("WM_STATE"), 0, 1, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data) == Success && type != None;
  if (data) XFree(data);
  return found;
}

// The window's parent; None when it cannot be known (gone meanwhile).
Window ParentOf(Window window) {
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(fl_display, window, &root, &parent, &children, &count)) return None;
  if (children) XFree(children);
  return parent;
}

// The window of another program that has the X focus, unless one of ours owns it: None while
// the focus is ours, the root's or nobody's. The window manager's own window for it if there is
// one, else the top-level one.
Window ForeignFocus() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(fl_display, &focus, &revert);
  const Window root = RootWindow(fl_display, fl_screen);
  if (focus == None || focus == PointerRoot) return None;
  XErrorsIgnored quiet;
  Window client = None;
  // Up from the focused window (maybe a child of a top-level one) until one of ours or the root.
  for (Window window = focus; window != root && window != None;) {
    if (fl_find(window) || OwnedByUs(window)) return None;
    if (client == None && IsClientWindow(window)) client = window;
    const Window parent = ParentOf(window);
    if (parent == None) return None;
    if (parent == root) return client != None ? client : window;
    window = parent;
  }
  return None;
}

// Centred over the owner, or the screen without one, with its frame (guessed from the owner's)
// inside the screen's work area.
void CentreOver(Fl_Window& dialog, const Fl_Window* owner) {
  int sx = 0, sy = 0, sw = 0, sh = 0;
  if (owner) {
    Fl::screen_work_area(sx, sy, sw, sh, owner->x() + owner->w() / 2, owner->y() + owner->h() / 2);
  } else {
    Fl::screen_work_area(sx, sy, sw, sh);
  }
  const int x = owner ? owner->x() + (owner->w() - dialog.w()) / 2 : sx + (sw - dialog.w()) / 2;
  const int y = owner ? owner->y() + (owner->h() - dialog.h()) / 2 : sy + (sh - dialog.h()) / 2;
  FrameExtents frame;
  if (owner) ReadFrameExtents(fl_xid(owner), frame);
  const Rect placed = PlaceInArea({x, y, dialog.w(), dialog.h()}, frame, {sx, sy, sw, sh});
  dialog.position(placed.x, placed.y);
}

// The X server's time now, for a request that must not count as older than what came before it:
// the time of a change made to a window of our own.
unsigned long ServerTimeNow() {
  const Window root = RootWindow(fl_display, fl_screen);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const Window probe =
      XCreateWindow(fl_display, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attributes);
  const Atom name = AtomNamed("_ZUV_TIME");
  XChangeProperty(fl_display, probe, name, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event{};
  auto itsChange = [](Display*, XEvent* e, XPointer window) {
    return Bool(e->type == PropertyNotify && e->xproperty.window == reinterpret_cast<Window>(window));
  };
  XIfEvent(fl_display, &event, itsChange, reinterpret_cast<XPointer>(probe));
  XDestroyWindow(fl_display, probe);
  return event.xproperty.time;
}

// Whether the window manager still lists the window among those it manages; false also when it
// keeps no list.
bool Manages(Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool listed = false;
  if (XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), AtomNamed("_NET_CLIENT_LIST"), 0, 1 << 16,
                         False, XA_WINDOW, &type, &format, &count, &after, &data) == Success && data) {
    const auto* windows = reinterpret_cast<const Window*>(data);
    listed = std::find(windows, windows + count, window) != windows + count;
  }
  if (data) XFree(data);
  return listed;
}

// Which window has the keyboard, as seen from the owner of a box that closed.
focus_return::Holder KeyboardHolder(Window owner) {
  using focus_return::Holder;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(fl_display, &focus, &revert);
  const Window root = RootWindow(fl_display, fl_screen);
  XErrorsIgnored quiet;
  // Up from the focused window (maybe a child of a top-level one) to the root.
  for (Window window = focus; window != None && window != PointerRoot && window != root;
       window = ParentOf(window)) {
    if (window == owner) return Holder::kOwner;
    if (fl_find(window)) return Holder::kOurOther;
    if (IsClientWindow(window)) return Holder::kOtherProgram;
  }
  return Holder::kNobody;
}

// Gives the keyboard back to the owner of a box that had it, where the window manager gives it to
// another of our windows or leaves it with none; returns once the owner has it, or another
// program's window does.
void ReturnKeyboard(Window box, Window owner) {
  using Clock = std::chrono::steady_clock;
  const auto closed = Clock::now();
  auto letGoAt = Clock::time_point::max();
  for (int takes = 0; Clock::now() - closed < kKeyboardReturnLimit;) {
    focus_return::AfterBox now;
    now.boxHadKeyboard = true;
    now.ownerOnScreen = IsMapped(owner);
    if (letGoAt == Clock::time_point::max() && (!Manages(box) || Clock::now() - closed > kLetGoLimit))
      letGoAt = Clock::now();
    now.letGo = letGoAt != Clock::time_point::max();
    now.settled = now.letGo && Clock::now() - letGoAt > kKeyboardSettles;
    now.holder = KeyboardHolder(owner);
    const focus_return::Step step = focus_return::Next(now);
    if (step == focus_return::Step::kDone) return;
    if (step == focus_return::Step::kTake) {
      if (++takes > kMostTakes) return;  // a window manager that insists has the last word
      XErrorsIgnored quiet;
      XSetInputFocus(fl_display, owner, RevertToParent, ServerTimeNow());
    }
    // Without handling events: with the box gone nothing is modal, and a key would reach a
    // window's handler while the box's caller has not yet returned.
    XSync(fl_display, False);
    usleep(10000);
  }
}

// Without a window manager nobody gives a new window the keyboard: the dialog takes it itself.
void TakeFocusWhenMapped(Fl_Window& dialog) {
  if (!AwaitMapped(dialog)) return;
  XErrorsIgnored quiet;
  XSetInputFocus(fl_display, fl_xid(&dialog), RevertToParent, CurrentTime);
}

bool HasFocus(Window window) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(fl_display, &focus, &revert);
  return focus == window;
}

// Asks the user to look at a window the window manager did not give the keyboard: its task bar
// entry flashes, or whatever the desktop does; taken back once the window has the focus.
void MarkDemandsAttention(Window window, bool on) {
  XErrorsIgnored quiet;
  XWMHints* hints = XGetWMHints(fl_display, window);
  if (!hints) hints = XAllocWMHints();
  if (!hints) return;
  hints->flags = on ? hints->flags | XUrgencyHint : hints->flags & ~XUrgencyHint;
  XSetWMHints(fl_display, window, hints);
  XFree(hints);
  constexpr long kFromApplication = 1;
  const auto state = static_cast<long>(AtomNamed("_NET_WM_STATE_DEMANDS_ATTENTION"));
  SendToWindowManager(window, "_NET_WM_STATE", on ? 1 : 0, state, 0, kFromApplication);
}

}  // namespace

// FLTK 1.3 has no call for window-manager requests: they go as the EWMH client messages on the
// root window. Without a window manager nobody listens, which is harmless.
void SendToWindowManager(unsigned long window, const char* type, long first, long second, long third, long fourth) {
  Display* display = fl_display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.send_event = True;
  event.xclient.display = display;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  event.xclient.data.l[2] = third;
  event.xclient.data.l[3] = fourth;
  XSendEvent(display, RootWindow(display, fl_screen), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(display);
}

void FltkBackend::Impl::ShowDialog(Fl_Window& dialog) {
  // Each candidate only on screen, as a window manager may hide what an iconified window owns.
  auto onScreen = [](Fl_Window* window) {
    return window && window->shown() && IsMapped(fl_xid(window)) ? window : nullptr;
  };
  Fl_Window* asking = onScreen(WindowOf(Application ? Application->FormAtWork() : nullptr));
  Fl_Window* running = onScreen(Fl::modal());
  Fl_Window* active = onScreen(WindowOf(Application ? Application->ActiveForm() : nullptr));
  Fl_Window* main = onScreen(WindowOf(Application ? Application->MainForm() : nullptr));
  Fl_Window* owner = nullptr;
  switch (ChooseBoxOwner(asking != nullptr, running != nullptr, active != nullptr, main != nullptr)) {
    case BoxOwner::kAsking: owner = asking; break;
    case BoxOwner::kDialog: owner = running; break;
    case BoxOwner::kActive: owner = active; break;
    case BoxOwner::kMain: owner = main; break;
    case BoxOwner::kNone: break;
  }
  CentreOver(dialog, owner);
  dialog.size_range(dialog.w(), dialog.h(), dialog.w(), dialog.h());  // laid out for one size
  dialog.set_modal();
  // While another program's window has the keyboard (not just the window manager's own, which
  // holds it while no window has it), the dialog came on its own, not by the user's doing in
  // ours: the window manager is told not to give it the focus. FLTK, believing one of our
  // windows has it (a key sent to one makes it believe so), would ask for the focus itself.
  const Window foreign = WindowManagerRuns() ? ForeignFocus() : None;
  const bool unasked = foreign != None && IsClientWindow(foreign);
  if (unasked) fl_xfocus = nullptr;
  MapTopLevel(dialog, owner ? fl_xid(owner) : 0, true, !unasked);
  // FLTK gives a modal window the focus as it creates it, before it shows, when no child can take
  // it yet; left there, keys would find no widget once the keyboard comes.
  if (Fl::focus() == &dialog) Fl::focus(nullptr);
  if (WindowManagerRuns()) {
    AwaitFocusDecision(dialog, unasked && owner);  // owned, it would have been modal from the start
  } else {
    TakeFocusWhenMapped(dialog);
  }
}

// A window manager decides whether a new dialog takes the keyboard, weighing the user's last input
// in our windows (the dialog's user time) against what the user did since: a dialog that appears
// while the user works in another program does not take their next key. One left without the
// focus asks for attention instead. A dialog not to be focused is made modal only once it is
// mapped: a window manager may give every new modal window the keyboard, whatever its user time.
void FltkBackend::Impl::AwaitFocusDecision(Fl_Window& dialog, bool modalWhenMapped) {
  if (!AwaitMapped(dialog)) return;
  const Window xid = fl_xid(&dialog);
  if (modalWhenMapped) {
    constexpr long kAdd = 1, kFromApplication = 1;
    SendToWindowManager(xid, "_NET_WM_STATE", kAdd, static_cast<long>(AtomNamed("_NET_WM_STATE_MODAL")), 0,
                        kFromApplication);
  }
  for (int i = 0; i < kFocusDecisionSteps && dialog.shown() && !HasFocus(xid); ++i) Fl::wait(0.01);
  if (!dialog.shown() || HasFocus(xid)) return;
  MarkDemandsAttention(xid, true);
  demandingAttention = xid;
}

// A window manager gives the keyboard of a closed window to a window of its choosing: the one
// that had it before, which for a box the user came to from another program is not the box's
// owner, or, under some, the program's main window, by what it last saw the user do there. It is
// asked to activate the owner, and where it gives the keyboard to another window of ours, or to
// none, the owner takes it itself.
void FltkBackend::Impl::CloseDialog(Fl_Window& dialog) {
  Window owner = None;
  const Window box = dialog.shown() ? fl_xid(&dialog) : None;
  const bool hadKeyboard = box != None && WindowManagerRuns() && HasFocus(box) &&
                           XGetTransientForHint(fl_display, box, &owner) && owner != None;
  dialog.hide();
  if (!hadKeyboard || !IsMapped(owner)) return;
  constexpr long kFromApplication = 1;
  // With a time of now: one older than the manager's own last focus change would be ignored.
  SendToWindowManager(owner, "_NET_ACTIVE_WINDOW", kFromApplication, static_cast<long>(ServerTimeNow()));
  ReturnKeyboard(box, owner);
}

int FltkBackend::Impl::OnFocusIn(void* event, void* data) {
  const auto& x = *static_cast<const XEvent*>(event);
  auto* self = static_cast<Impl*>(data);
  if (x.type == FocusIn && self->demandingAttention && x.xfocus.window == self->demandingAttention) {
    MarkDemandsAttention(self->demandingAttention, false);
    self->demandingAttention = 0;
  }
  return 0;
}

bool WindowManagerRuns() {
  XWindowAttributes root{};
  return XGetWindowAttributes(fl_display, RootWindow(fl_display, fl_screen), &root) &&
         (root.all_event_masks & SubstructureRedirectMask);
}

bool ReadFrameExtents(unsigned long window, FrameExtents& frame) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XErrorsIgnored quiet;
  const bool read = XGetWindowProperty(fl_display, window, AtomNamed("_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL,
                                       &type, &format, &count, &after, &data) == Success && data && count == 4;
  if (read) {
    const auto* side = reinterpret_cast<const long*>(data);
    frame = {int(side[0]), int(side[1]), int(side[2]), int(side[3])};
  }
  if (data) XFree(data);
  return read;
}

namespace {

bool HasOneSize(Window window) {
  XSizeHints hints{};
  long supplied = 0;
  return XGetWMNormalHints(fl_display, window, &hints, &supplied) && (hints.flags & PMinSize) &&
         (hints.flags & PMaxSize) && hints.min_width == hints.max_width && hints.min_height == hints.max_height;
}

// The window's Motif hints as FLTK set them: flags, functions, decorations, input mode, status.
bool ReadMotifHints(Window window, long (&mwm)[5]) {
  const Atom motif = AtomNamed("_MOTIF_WM_HINTS");
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(fl_display, window, motif, 0, 5, False, motif, &type, &format, &count, &after,
                                       &data) == Success && data && count == 5;
  if (read) std::memcpy(mwm, data, sizeof mwm);
  if (data) XFree(data);
  return read;
}

void SetCardinal(Window window, const char* property, unsigned long value) {
  long data = static_cast<long>(value);
  XChangeProperty(fl_display, window, AtomNamed(property), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&data), 1);
}

}  // namespace

void OfferNoMaximiseIfOneSize(unsigned long window) {
  long mwm[5];
  constexpr long kFunctions = 1, kDecorations = 2;
  if (!HasOneSize(window) || !ReadMotifHints(window, mwm) || (mwm[0] & kDecorations)) return;  // or borderless
  // FLTK names the functions a window of one size lacks, "all but these", which not every window
  // manager reads so, and leaves its maximise button: both are named here by what they offer.
  constexpr long kMove = 4, kMinimise = 8, kClose = 32;
  constexpr long kBorder = 2, kTitle = 8, kMenu = 16, kMinimiseButton = 32;
  mwm[0] |= kFunctions | kDecorations;
  mwm[1] = kMove | kMinimise | kClose;
  mwm[2] = kBorder | kTitle | kMenu | kMinimiseButton;
  const Atom motif = AtomNamed("_MOTIF_WM_HINTS");
  XChangeProperty(fl_display, window, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(mwm), 5);
}

void StoreTitles(Fl_Window& window) {
  if (!window.shown() || window.parent()) return;
  const char* title = window.label() ? window.label() : "";
  const char* icon = window.iconlabel() ? window.iconlabel() : fl_filename_name(title);  // as FLTK has it
  for (const auto& [property, text] : {std::pair{XA_WM_NAME, title}, std::pair{XA_WM_ICON_NAME, icon}}) {
    char* list[] = {const_cast<char*>(text)};
    XTextProperty stored{};
    if (Xutf8TextListToTextProperty(fl_display, list, 1, XStdICCTextStyle, &stored) < Success) continue;
    XSetTextProperty(fl_display, fl_xid(&window), &stored, property);
    XFree(stored.value);
  }
}

void FltkBackend::Impl::MapTopLevel(Fl_Window& window, unsigned long owner, bool modal, bool focusOnMap) {
  // FLTK would make a modal window transient for whichever window it lists first, and leave it
  // unseen when that one is iconified.
  fl_disable_transient_for = 1;
  {
    ServerHeld held;
    window.show();
    StoreTitles(window);
    const Window xid = fl_xid(&window);
    SetOwnerHints(xid, owner, modal && focusOnMap);
    OfferNoMaximiseIfOneSize(xid);
    // A user time of 0 is the desktop's way to say "do not focus me when mapped".
    if (!focusOnMap || userTime) SetCardinal(xid, "_NET_WM_USER_TIME", focusOnMap ? userTime : 0);
    if (!startupId.empty()) {
      XChangeProperty(fl_display, xid, AtomNamed("_NET_STARTUP_ID"), AtomNamed("UTF8_STRING"), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(startupId.data()), static_cast<int>(startupId.size()));
      EndStartup(xid, startupId);
      startupId.clear();  // it names this program's first window only
    }
  }
  fl_disable_transient_for = 0;
}

void FltkBackend::Impl::ReadStartEnvironment() {
  const std::string opened = TakeFromEnvironment(kOpenerVariable);
  opener = std::strtoul(opened.c_str(), nullptr, 10);
  startupId = TakeFromEnvironment(kStartupVariable);
  userTime = StartupTime(startupId);
}

void FltkBackend::Impl::WatchUserInput() {
  Fl::add_system_handler(NoteUserInput, &userTime);
  Fl::add_system_handler(OnFocusIn, this);
}

void FltkBackend::Impl::StopWatchingUserInput() {
  Fl::remove_system_handler(OnFocusIn);
  Fl::remove_system_handler(NoteUserInput);
}

os::Environment FltkBackend::Impl::StartEnvironment() {
  os::Environment entries;
  TForm* active = Application ? Application->ActiveForm() : nullptr;
  if (FormWindow* window = WindowOf(active); window && window->shown())
    entries.push_back(std::string(kOpenerVariable) + "=" + std::to_string(fl_xid(window)));
  if (userTime) {
    entries.push_back(std::string(kStartupVariable) + "=zuv-" + std::to_string(getpid()) + "-" +
                      std::to_string(++started) + kStartupTime + std::to_string(userTime));
  }
  return entries;
}

unsigned long FltkBackend::Impl::OwnerFor(const TForm* form) const {
  TForm* main = Application ? Application->MainForm() : nullptr;
  if (form == main) return opener && IsMapped(opener) ? opener : 0;
  FormWindow* mainWindow = WindowOf(main);
  return mainWindow && mainWindow->shown() && mainWindow->visible() ? fl_xid(mainWindow) : 0;
}

void FltkBackend::Impl::FocusLeft() {
  if (!Fl::has_timeout(OnFocusCheck, this)) Fl::add_timeout(kFocusSettles, OnFocusCheck, this);
}

void FltkBackend::Impl::OnFocusCheck(void* data) {
  auto* self = static_cast<Impl*>(data);
  const Window focus = ForeignFocus();
  if (focus == None) return;
  if (Application) Application->NoteActive(false);
  if (self->steppedDown) return;
  self->steppedDown = true;
  // A window manager may put a window that leaves the kept-on-top layer on top of the one below,
  // over the window that has just taken the focus: it is asked to put ours beneath that one.
  constexpr long kFromApplication = 1, kBelow = 1;
  for (FormWindow* window : self->live) {
    const bool wasAbove = window->KeptAbove();
    window->ApplyStayOnTop();
    if (wasAbove) SendToWindowManager(fl_xid(window), "_NET_RESTACK_WINDOW", kFromApplication, focus, kBelow);
  }
}

void FltkBackend::Impl::FocusCame() {
  Fl::remove_timeout(OnFocusCheck, this);
  if (Application) Application->NoteActive(true);
  if (!steppedDown) return;
  steppedDown = false;
  for (FormWindow* window : live) window->ApplyStayOnTop();
}
