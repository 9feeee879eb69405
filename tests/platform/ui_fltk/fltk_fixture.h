#pragma once
// Real windows on the X display of the test run (xvfb-run): a click is a real X button press,
// a colour is read back from the window's pixels. Without a display every test is skipped.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_utf8.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/fltk/fltk_backend.h"
#include "platform/ui/vcl.h"
#include "tests/support/wait_for.h"
#include "window_title.h"

// Xlib names a type `Screen`, as the widget model does its screen object.
#define Screen XlibScreen
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <FL/x.H>
#undef Screen

// X requests about windows that may go meanwhile (a message box closing): their errors are
// dropped, as Xlib's default handler would end the test program.
class XErrorsDropped {
 public:
  explicit XErrorsDropped(Display* x) : x_(x) {
    XSync(x_, False);
    previous_ = XSetErrorHandler(Drop);
  }
  ~XErrorsDropped() {
    XSync(x_, False);
    XSetErrorHandler(previous_);
  }
  XErrorsDropped(const XErrorsDropped&) = delete;
  XErrorsDropped& operator=(const XErrorsDropped&) = delete;

 private:
  static int Drop(Display*, XErrorEvent*) { return 0; }
  Display* x_;
  XErrorHandler previous_;
};

// The Turkish letters a US keyboard map lacks, put on spare keys once, before any program in the
// test reads the map: a keyboard that can type every letter the tests type.
class TurkishKeys : public ::testing::Environment {
 public:
  void SetUp() override {
    x = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!x) return;
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(x, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(x, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    int code = maxCode;
    for (KeySym lower : {0x1BA, 0x2BB, 0x2B9, 0xE7, 0xF6, 0xFC}) {
      KeySym upper = lower == 0x2B9 ? 0x2A9 : lower == 0x1BA ? 0x1AA : lower == 0x2BB ? 0x2AB : lower - 0x20;
      if (XKeysymToKeycode(x, lower) && XKeysymToKeycode(x, upper)) continue;
      auto spare = [&](int c) {
        for (int i = 0; i < perCode; ++i)
          if (map[(c - minCode) * perCode + i] != NoSymbol) return false;
        return true;
      };
      while (code >= minCode && !spare(code)) --code;
      if (code < minCode) break;
      KeySym syms[2] = {lower, upper};
      XChangeKeyboardMapping(x, code--, 2, syms, 1);
    }
    XFree(map);
    XSync(x, False);
  }
  // Held open to the end: a server whose last client leaves starts afresh, with its own keys.
  void TearDown() override {
    if (x) XCloseDisplay(x);
  }

 private:
  Display* x = nullptr;
};
inline ::testing::Environment* const kTurkishKeys = ::testing::AddGlobalTestEnvironment(new TurkishKeys);

class FltkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    ResetApplication();
    ui = std::make_unique<FltkBackend>();
    SetBackend(ui.get());
    x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
  }
  void TearDown() override {
    ResetApplication();  // the forms go while the backend still hears of it
    ui.reset();
    if (x) XCloseDisplay(x);
  }

  TForm* NewForm(int clientWidth, int clientHeight) {
    auto* form = new TForm(Application);
    form->SetClientSize(clientWidth, clientHeight);
    form->Left = 40;
    form->Top = 40;
    return form;
  }
  template <class T>
  T* Add(TWinControl* parent, int left, int top, int width, int height) {
    auto* control = new T(parent->ParentForm());
    control->Parent = parent;
    control->SetBounds(left, top, width, height);
    return control;
  }

  // Runs the event loop until `done` holds, for at most `seconds`; with the default only a fault
  // makes it give up.
  template <class F>
  bool Eventually(F done, int seconds = static_cast<int>(kPatience.count())) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
      ui->ProcessMessages();
      if (done()) return true;
      usleep(5000);
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }

  Window WindowOf(TForm* form) { return static_cast<Window>(ui->WindowId(form)); }

  bool Viewable(Window window) {
    XWindowAttributes a{};
    return XGetWindowAttributes(x, window, &a) && a.map_state == IsViewable;
  }

  // Gives the form's window the keyboard, as a window manager does for the window below a dialog
  // that closed; without one, the window under the pointer has it.
  void GiveKeyboard(TForm* form) {
    SendKeyboardTo(form);
    ASSERT_TRUE(Eventually([&] { return form->Active(); }));
  }
  // The same without waiting for the form to take it, for a step of a timer's.
  void SendKeyboardTo(TForm* form) {
    XSetInputFocus(x, WindowOf(form), RevertToPointerRoot, CurrentTime);
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(x, WindowOf(form), DefaultRootWindow(x), 2, 2, &rootX, &rootY, &child);
    XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
    Delivered();
  }

  // A plain window of another program's, mapped; None when it never became viewable.
  Window OtherProgramsWindow() {
    const Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 400, 300, 200, 100, 0, 0, 0xFFFFFF);
    XMapWindow(x, other);
    return Eventually([&] { return Viewable(other); }) ? other : None;
  }

  // Whether the window manager, if one runs, takes `window` for the active one; without one, true.
  // A manager acts on a mapped window's activation in its own time, and may hand the keyboard to it
  // after the test has moved it on.
  bool ManagerHasActive(Window window) {
    const Atom active = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XErrorsDropped quiet(x);
    if (XGetWindowProperty(x, DefaultRootWindow(x), active, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) != Success || type != XA_WINDOW || count == 0) {
      if (data) XFree(data);
      return true;
    }
    const Window is = *reinterpret_cast<Window*>(data);
    XFree(data);
    return is == window;
  }

  // The window that has the X focus now.
  Window FocusWindow() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus;
  }
  bool Focused(Window window) { return window != None && FocusWindow() == window; }
  // The box the program runs now, once it is up and has the keyboard; nullptr before.
  Fl_Window* BoxWithTheKeyboard() {
    Fl_Window* box = Fl::modal();
    return box && box->shown() && Focused(fl_xid(box)) ? box : nullptr;
  }

  // The window's hints carry the urgency flag: it asks for attention.
  bool Urgent(Window window) {
    XErrorsDropped quiet(x);
    XWMHints* hints = XGetWMHints(x, window);
    const bool set = hints && (hints->flags & XUrgencyHint);
    if (hints) XFree(hints);
    return set;
  }

  void ShowAndWait(TForm* form) {
    form->Show();
    ASSERT_TRUE(Eventually([&] { return WindowOf(form) && Viewable(WindowOf(form)); }));
  }

  // Moves the pointer to (cx, cy) of the form's client area and presses and releases a button
  // there, as a user does; the X server delivers it to whatever window lies under the pointer.
  void ClickAt(TForm* form, int cx, int cy, unsigned button = 1) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(x, WindowOf(form), DefaultRootWindow(x), cx, cy, &rootX, &rootY, &child);
    XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(x, button, True, CurrentTime);
    XTestFakeButtonEvent(x, button, False, CurrentTime);
    Delivered();
  }

  // What a window manager sends for the title bar's close box.
  void SendClose(TForm* form) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = WindowOf(form);
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, WindowOf(form), False, NoEventMask, &event);
    XFlush(x);
  }

  // Presses and releases a key as the user does; the X server sends it to the focused window.
  void PressKey(KeySym key) {
    KeyCode code = XKeysymToKeycode(x, key);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    Delivered();
  }
  // Returns once the server has made the events asked of it and the program has read them: its
  // loop's next turn handles them, before one of its timers ticks again, however slow the machine.
  void Delivered() {
    XSync(x, False);
    if (fl_display) XSync(fl_display, False);
  }
  // Types UTF-8 text key by key, with Shift where the keyboard map puts the character there.
  void TypeText(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
      KeySym sym = KeysymOf(utf8, i);
      KeyCode code = XKeysymToKeycode(x, sym);
      ASSERT_NE(code, 0) << "no key for keysym " << std::hex << sym;
      bool shift = XkbKeycodeToKeysym(x, code, 0, 0) != sym;
      KeyCode shiftCode = XKeysymToKeycode(x, XK_Shift_L);
      if (shift) XTestFakeKeyEvent(x, shiftCode, True, CurrentTime);
      XTestFakeKeyEvent(x, code, True, CurrentTime);
      XTestFakeKeyEvent(x, code, False, CurrentTime);
      if (shift) XTestFakeKeyEvent(x, shiftCode, False, CurrentTime);
      XSync(x, False);
    }
  }

  // The keysym of the UTF-8 character at `i`, moving `i` past it: Latin-1 as its code, the
  // Turkish letters beyond it in X's Latin-2 and Latin-3 sets.
  static KeySym KeysymOf(const std::string& utf8, std::size_t& i) {
    int length = 1;
    const unsigned code = fl_utf8decode(utf8.data() + i, utf8.data() + utf8.size(), &length);
    i += length;
    switch (code) {
      case 0x15F: return 0x1BA;  // ş
      case 0x15E: return 0x1AA;  // Ş
      case 0x11F: return 0x2BB;  // ğ
      case 0x11E: return 0x2AB;  // Ğ
      case 0x131: return 0x2B9;  // ı
      case 0x130: return 0x2A9;  // İ
      default: return code < 0x100 ? code : 0x01000000 | code;
    }
  }

  // Runs `action`, which opens a file dialog titled `title`. A timer of the program's, ticking in
  // the dialog's loop, types each step into the dialog as the user would and ends it with Enter
  // ("\b" first empties the field; "\x1b" alone presses Escape). Each step waits until the window
  // the program runs now (the dialog, or a box the step before opened) is up and takes the keys.
  // The dialog is looked for inside a window manager's frames too. One that stays, or never comes,
  // fails the test within the tests' patience and is closed, so that the action returns.
  template <class F>
  auto AnswerFileDialog(const std::string& title, const std::vector<std::string>& steps, F action) {
    TTimer timer(Application);
    timer.Interval = 250;
    std::size_t next = 0;
    auto typed = std::chrono::steady_clock::now();
    bool gaveUp = false;  // failed once, closed at every tick after
    timer.OnTimer = [&](TObject*) {
      const Window dialog = ClientNamed(title.c_str());
      if (std::chrono::steady_clock::now() - typed > kPatience) {
        if (!gaveUp)
          ADD_FAILURE() << "the dialog \"" << title << "\" " << (dialog ? "stayed" : "never came up") << " past "
                        << kPatience.count() << " s after step " << next << " of " << steps.size();
        gaveUp = true;
        // Closed as its own loop ends: no key can be counted on to reach it.
        if (!HideModalWindow() && dialog) PressKey(XK_Escape);
        return;
      }
      if (!dialog) return;
      // The window the program runs now: the dialog, or a box the step before opened.
      Fl_Window* running = Fl::modal();
      const Window target = running && running->shown() ? fl_xid(running) : dialog;
      // Without a window manager the keys go to the window under the pointer, unless one was
      // given the keyboard.
      {
        XErrorsDropped quiet(x);
        XWindowAttributes a{};
        if (XGetWindowAttributes(x, target, &a)) XWarpPointer(x, None, target, 0, 0, 0, 0, a.width / 2, 10);
      }
      const Window focus = FocusWindow();
      const bool takesKeys = focus == target || focus == PointerRoot || focus == DefaultRootWindow(x);
      if (next >= steps.size() || !running || !takesKeys) return;
      typed = std::chrono::steady_clock::now();
      std::string text = steps[next++];
      if (text == "\x1b") return PressKey(XK_Escape);
      if (!text.empty() && text[0] == '\b') {
        PressKey(XK_BackSpace);
        text.erase(0, 1);
      }
      TypeText(text);
      PressKey(XK_Return);
    };
    return action();
  }

  // A mapped top-level window of the display whose title is `name`, a window manager's frame's
  // client included.
  Window TopLevelNamed(const char* name) { return ClientNamed(name); }

  // A mapped window of a program titled `name`, inside a window manager's frame or not.
  Window ClientNamed(const char* name) { return WindowNamed(name, DefaultRootWindow(x), 2); }

  // A mapped window titled `name` among `parent`'s children and, `levels` deep, theirs.
  Window WindowNamed(const char* name, Window parent, int levels) {
    Window root, up, *children = nullptr, found = None;
    unsigned count = 0;
    XErrorsDropped quiet(x);
    if (!XQueryTree(x, parent, &root, &up, &children, &count)) return None;
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes a;
      if (WindowTitle(x, children[i]) == name && XGetWindowAttributes(x, children[i], &a) &&
          a.map_state == IsViewable)
        found = children[i];
      if (!found && levels > 0) found = WindowNamed(name, children[i], levels - 1);
    }
    if (children) XFree(children);
    return found;
  }

  // The screen colour at (cx, cy) of the form's client area, as 0xRRGGBB.
  std::uint32_t PixelAt(TForm* form, int cx, int cy) {
    XImage* image = XGetImage(x, WindowOf(form), cx, cy, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xDEADBEEF;
    auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }
  bool ShowsColour(TForm* form, int cx, int cy, std::uint32_t rgb) {
    return Eventually([&] { return PixelAt(form, cx, cy) == rgb; });
  }

  // Hides the window FLTK runs modally, for a dialog that takes no keys; false when none is open.
  static bool HideModalWindow() {
    Fl_Window* modal = Fl::modal();
    if (modal) modal->hide();
    return modal;
  }

  std::unique_ptr<FltkBackend> ui;
  Display* x = nullptr;
};
