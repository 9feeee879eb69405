// Under a real window manager, a window the user opens with a click comes out in front, even
// while the window clicked is kept on top: the program's other forms are owned by its main form,
// a program it starts by the window that started it, and a viewer of another program is not
// covered by our kept-on-top windows. A message box or a file dialog is owned by the window it
// was opened from and opens centred over it.
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>
#include <algorithm>
#include <string>

#include "fltk_fixture.h"
#include "platform/net/idhttp.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/sysutils/aside.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"
#include "window_manager.h"

namespace {

// The main window kept on top, beside a second window as the statistics window stands beside it,
// with a button for each way of opening a window.
class Stacking : public FltkTest {
 protected:
  void SetUp() override {
    FltkTest::SetUp();
    if (IsSkipped()) return;
    wm = std::make_unique<WindowManager>(x);
    if (!wm->Start(Manager())) GTEST_SKIP() << "needs a window manager (" << Manager() << ")";
    Application->CreateForm(main);
    main->Caption = "main";
    main->SetClientSize(400, 300);
    main->Left = 40;
    main->Top = 40;
    side = NewForm(300, 200);
    side->Caption = "side";
    side->Left = 300;
    about = NewForm(200, 120);
    about->Caption = "about";
    about->Left = 120;
    about->Top = 100;
    update = NewForm(300, 80);
    update->Caption = "update";
    update->Left = 60;
    update->Top = 120;
    openForm = Button(main, 10, [this](TObject*) { about->Show(); });
    startProgram = Button(main, 40, [this](TObject*) { started = os::StartProgram("ui_started_window", {"started"}); });
    openFile = Button(main, 70, [this](TObject*) { os::ShellOpen(help); });
    openSecond = Button(main, 100, [this](TObject*) { update->Show(); });
    help = files.Path("help.html");
    files.Write("help.html", "");
    // Whichever was activated last is kept above the other, as the program has it.
    main->OnActivate = [this](TObject*) { TakeTurn(main, side); };
    side->OnActivate = [this](TObject*) { TakeTurn(side, main); };
    Map(main);
    Map(side);
    ASSERT_TRUE(TopmostIs("side"));
    ClickMain();
    ASSERT_TRUE(TopmostIs("main"));
  }
  virtual std::string Manager() const { return "openbox"; }
  static void TakeTurn(TForm* active, TForm* other) {
    active->FormStyle = fsStayOnTop;
    other->FormStyle = fsNormal;
  }
  void Map(TForm* form) {
    form->Show();
    ASSERT_TRUE(Eventually([&] { return WindowOf(form) && Viewable(WindowOf(form)); })) << form->Caption.get();
  }
  // Where no other window of the tests lies.
  void ClickMain() { ClickAt(main, 380, 280); }
  void TearDown() override {
    if (started > 0) kill(started, SIGTERM);
    if (std::ifstream pidFile(bin.Path("viewer.pid")); pidFile) {
      pid_t viewer = 0;
      if (pidFile >> viewer && viewer > 0) kill(viewer, SIGTERM);
    }
    if (!savedPath.empty()) setenv("PATH", savedPath.c_str(), 1);
    wm.reset();  // while the display is still open
    FltkTest::TearDown();
  }

  TButton* Button(TForm* form, int top, TNotifyEvent onClick) {
    auto* button = Add<TButton>(form, 10, top, 90, 25);
    button->OnClick = std::move(onClick);
    return button;
  }
  void Press(TControl* control) {
    int left = 0, top = 0;
    control->PositionInForm(left, top);
    ClickAt(control->ParentForm(), left + control->Width / 2, top + control->Height / 2);
  }
  bool TopmostIs(const std::string& name) {
    if (Eventually([&] { return wm->NameOf(wm->Topmost()) == name; })) return true;
    std::string stack;
    for (Window window : wm->Stacking()) stack += " " + wm->NameOf(window);
    ADD_FAILURE() << "bottom to top:" << stack;
    return false;
  }

  // The managed window titled `name`, None when there is none.
  Window ManagedNamed(const std::string& name) {
    for (Window window : wm->Stacking())
      if (wm->NameOf(window) == name) return window;
    return None;
  }
  bool HasFocus(const std::string& name) {
    return Eventually([&] { return Focused(ManagedNamed(name)); });
  }
  // As the close button of its title bar does.
  void CloseByWindowManager(TForm* form) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = WindowOf(form);
    event.xclient.message_type = XInternAtom(x, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[1] = 2;  // from a pager or the like: the user's doing
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x);
  }

  // An iconified window keeps its place in the stack.
  Window TopmostMapped() {
    auto windows = wm->Stacking();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if (Viewable(*it)) return *it;
    return None;
  }
  // What stood on top while the dialog titled `title`, which `open` runs, was open: opened by a
  // button on `form` (or by a timer, without a click) and seen from a timer of the program's (it
  // ticks in the dialog's own loop), which then closes it with Escape as a user would.
  struct Seen {
    std::string topmost;
    Window owner = None;
    int dx = 0, dy = 0;  // the dialog's centre less its owner's
  };
  Seen Open(TForm* form, const std::string& title, std::function<void()> open, bool byClick = true) {
    Seen seen;
    bool looked = false, closed = false;
    int escapes = 0;
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    TTimer timer(Application);
    timer.Interval = 100;
    timer.OnTimer = [&](TObject*) {
      if (looked && ++escapes > 60 && HideModalWindow()) return;  // one that takes no keys
      if (looked) return PressKey(XK_Escape);  // again until it goes
      bool mapped = false;
      for (Window window : wm->Stacking()) mapped = mapped || (wm->NameOf(window) == title && Viewable(window));
      if (!mapped && std::chrono::steady_clock::now() < giveUp) return;  // not yet come
      const Window top = TopmostMapped();
      seen.topmost = wm->NameOf(top);
      looked = true;
      if (!XGetTransientForHint(x, top, &seen.owner)) return;
      auto centre = [&](Window window, int& cx, int& cy) {
        XWindowAttributes a{};
        Window child;
        XGetWindowAttributes(x, window, &a);
        XTranslateCoordinates(x, window, DefaultRootWindow(x), a.width / 2, a.height / 2, &cx, &cy, &child);
      };
      int dialogX = 0, dialogY = 0, ownerX = 0, ownerY = 0;
      centre(top, dialogX, dialogY);
      centre(seen.owner, ownerX, ownerY);
      seen.dx = dialogX - ownerX;
      seen.dy = dialogY - ownerY;
    };
    auto opened = [&](TObject*) {
      open();
      closed = true;
    };
    auto* button = Button(form, 130, opened);
    TTimer later(Application);  // as a message the program gives when some work has ended
    later.Enabled = false;
    later.Interval = 50;
    later.OnTimer = [&](TObject* sender) {
      later.Enabled = false;
      opened(sender);
    };
    ui->PaintPending();  // the new button painted before it is clicked
    if (byClick)
      Press(button);
    else
      later.Enabled = true;
    EXPECT_TRUE(Eventually([&] { return closed; })) << "the dialog did not close";
    return seen;
  }

  std::unique_ptr<WindowManager> wm;
  TForm *main = nullptr, *side = nullptr, *about = nullptr, *update = nullptr;
  TButton *openForm = nullptr, *startProgram = nullptr, *openFile = nullptr, *openSecond = nullptr;
  TempDir files, bin;
  std::string help, savedPath;
  pid_t started = -1;
};

TEST_F(Stacking, AFormOpenedFromTheKeptOnTopMainFormIsOwnedByItAndOpensAboveIt) {
  Press(openForm);
  EXPECT_TRUE(TopmostIs("about"));
  Window owner = None;
  EXPECT_TRUE(XGetTransientForHint(x, WindowOf(about), &owner));
  EXPECT_EQ(owner, WindowOf(main));
  ClickMain();  // the main form does not come above what it owns
  ASSERT_TRUE(Eventually([&] { return main->Active(); }));
  // The window manager says nothing once it has acted on what the activation asked of it.
  Eventually([] { return false; }, 1);
  EXPECT_EQ(wm->NameOf(wm->Topmost()), "about");
  Press(openSecond);  // a second owned form comes above the first
  EXPECT_TRUE(TopmostIs("update"));
}

// What a click opens comes out in front under window managers that stack differently: one puts a
// window leaving the kept-on-top layer on top of the layer below.
class StackingUnder : public Stacking, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Manager() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Managers, StackingUnder, ::testing::Values("openbox", "icewm"));

// Each show makes a new X window, which must be owned again.
TEST_P(StackingUnder, AnOwnedFormClosedAndOpenedAgainIsOwnedAgainAndComesOutInFront) {
  const std::pair<TButton*, TForm*> cases[] = {{openForm, about}, {openSecond, update}};
  for (const auto& [button, form] : cases) {
    SCOPED_TRACE(form->Caption.get());
    for (int show = 1; show <= 2; ++show) {
      Press(button);
      ASSERT_TRUE(TopmostIs(form->Caption.get())) << "show " << show;
      Window owner = None;
      EXPECT_TRUE(XGetTransientForHint(x, WindowOf(form), &owner)) << "show " << show;
      EXPECT_EQ(owner, WindowOf(main)) << "show " << show;
      EXPECT_TRUE(HasFocus(form->Caption.get())) << "show " << show;
      CloseByWindowManager(form);
      ASSERT_TRUE(Eventually([&] { return !form->Visible; }));
      ClickMain();
      ASSERT_TRUE(TopmostIs("main"));
    }
  }
}

// Wherever the program places a window, its frame lies inside the work area: one at the screen's
// corner and one as large as the screen show their title bars, under a panel too.
TEST_P(StackingUnder, AWindowPlacedAtTheScreensCornerHasItsWholeFrameOnTheScreen) {
  auto workArea = [&] {
    std::vector<long> area(4);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success && data && count == 4)
      area.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + 4);
    if (data) XFree(data);
    if (!count) area = {0, 0, DisplayWidth(x, DefaultScreen(x)), DisplayHeight(x, DefaultScreen(x))};
    return area;
  };
  struct Case {
    const char* name;
    int width, height;  // the outer size the program gives, as the class library counts it
  };
  const Case cases[] = {{"corner", 300, 200}, {"screen", Screen->Width(), Screen->Height()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm* form = NewForm(100, 100);
    form->Caption = c.name;
    form->Width = c.width;
    form->Height = c.height;
    form->Left = 0;
    form->Top = 0;
    Map(form);
    std::string where;
    auto inside = [&] {
      long frame[4] = {0, 0, 0, 0};  // left, right, top, bottom
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(x, WindowOf(form), XInternAtom(x, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                             &type, &format, &count, &after, &data) != Success || !data || count != 4) {
        if (data) XFree(data);
        return false;
      }
      std::copy_n(reinterpret_cast<long*>(data), 4, frame);
      XFree(data);
      XWindowAttributes a{};
      XGetWindowAttributes(x, WindowOf(form), &a);
      int rootX = 0, rootY = 0;
      Window child;
      XTranslateCoordinates(x, WindowOf(form), DefaultRootWindow(x), 0, 0, &rootX, &rootY, &child);
      const std::vector<long> area = workArea();
      where = "frame from (" + std::to_string(rootX - frame[0]) + ", " + std::to_string(rootY - frame[2]) + ") to (" +
              std::to_string(rootX + a.width + frame[1]) + ", " + std::to_string(rootY + a.height + frame[3]) +
              "), work area " + std::to_string(area[2]) + " x " + std::to_string(area[3]) + " at (" +
              std::to_string(area[0]) + ", " + std::to_string(area[1]) + ")";
      return rootX - frame[0] >= area[0] && rootY - frame[2] >= area[1] &&
             rootX + a.width + frame[1] <= area[0] + area[2] && rootY + a.height + frame[3] <= area[1] + area[3];
    };
    EXPECT_TRUE(Eventually(inside)) << where;
    form->Hide();
  }
}

// Also after the program changed its size once it was shown.
TEST_F(Stacking, AWindowOfOneSizeOffersNoMaximiseAndASizeableOneStaysSizeable) {
  auto allowed = [&](TForm* form) {
    std::string actions;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, WindowOf(form), XInternAtom(x, "_NET_WM_ALLOWED_ACTIONS", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success && data) {
      auto* atoms = reinterpret_cast<Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(x, atoms[i]);
        actions += std::string(name) + " ";
        XFree(name);
      }
      XFree(data);
    }
    return actions;
  };
  auto offers = [&](TForm* form, const char* action) { return allowed(form).find(action) != std::string::npos; };
  about->BorderStyle = bsDialog;
  Map(about);
  Map(update);
  for (int size : {0, 1}) {
    SCOPED_TRACE(size ? "resized" : "as shown");
    if (size) {
      about->SetClientSize(220, 130);
      update->SetClientSize(320, 90);
    }
    EXPECT_TRUE(Eventually([&] { return !offers(about, "MAXIMIZE_VERT") && !offers(about, "RESIZE"); }))
        << allowed(about);
    EXPECT_TRUE(Eventually([&] { return offers(update, "MAXIMIZE_VERT") && offers(update, "RESIZE"); }))
        << allowed(update);
  }
}

TEST_F(Stacking, AFormKeptOnTopTakesTurnsWithTheMainFormInsteadOfBeingOwned) {
  Window owner = None;
  EXPECT_FALSE(XGetTransientForHint(x, WindowOf(side), &owner));
  ClickAt(side, 280, 180);
  EXPECT_TRUE(TopmostIs("side"));
  ClickMain();
  EXPECT_TRUE(TopmostIs("main"));
}

TEST_F(Stacking, AProgramStartedFromAWindowOpensInFrontOfIt) {
  Press(startProgram);
  EXPECT_TRUE(TopmostIs("started"));
}

// Also with another window of ours in front, which has the focus the new window is to take.
TEST_P(StackingUnder, AProgramStartedByAClickOpensInFrontOfAllOurWindowsAndTakesTheFocus) {
  Press(openForm);
  ASSERT_TRUE(TopmostIs("about"));
  ASSERT_TRUE(HasFocus("about"));
  Press(startProgram);
  EXPECT_TRUE(TopmostIs("started"));
  EXPECT_TRUE(HasFocus("started"));
  // And stays there once our windows have seen it take the focus: the window manager says nothing
  // once it has acted on what they then ask of it.
  ASSERT_TRUE(Eventually([] { return !Fl::focus(); }));
  Eventually([] { return false; }, 1);
  EXPECT_TRUE(TopmostIs("started"));
}

// The started program's first window carries the startup id and the time of the click in it,
// and the program says its start is over, as the startup notification protocol has it.
TEST_F(Stacking, AStartedProgramGetsTheClickInItsStartupIdAndEndsTheStartup) {
  XSelectInput(x, DefaultRootWindow(x), PropertyChangeMask);
  const Atom begin = XInternAtom(x, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(x, "_NET_STARTUP_INFO", False);
  std::string message, ended;
  auto read = [&] {
    while (XPending(x)) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type != ClientMessage || (event.xclient.message_type != begin && event.xclient.message_type != more))
        continue;
      if (event.xclient.message_type == begin) message.clear();
      const char* piece = event.xclient.data.b;
      const std::size_t length = strnlen(piece, 20);
      message.append(piece, length);
      if (length < 20) ended = message;
    }
    return !ended.empty();
  };
  Press(startProgram);
  ASSERT_TRUE(TopmostIs("started"));
  EXPECT_TRUE(Eventually(read));
  const Window started = ManagedNamed("started");
  auto property = [&](const char* name, Atom type, int format) {
    std::string value;
    Atom actual = None;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, started, XInternAtom(x, name, False), 0, 256, False, type, &actual, &actualFormat,
                           &count, &after, &data) == Success && data) {
      value = format == 8 ? std::string(reinterpret_cast<char*>(data), count)
                          : std::to_string(*reinterpret_cast<unsigned long*>(data));
      XFree(data);
    }
    return value;
  };
  const std::string id = property("_NET_STARTUP_ID", XInternAtom(x, "UTF8_STRING", False), 8);
  const std::string time = property("_NET_WM_USER_TIME", XA_CARDINAL, 32);
  ASSERT_FALSE(time.empty());
  EXPECT_NE(time, "0");
  EXPECT_NE(id.find("_TIME" + time), std::string::npos) << id;
  EXPECT_EQ(ended, "remove: ID=\"" + id + "\"");
}

TEST_P(StackingUnder, AViewerOfAnotherProgramIsNotCoveredByAWindowKeptOnTop) {
  // The desktop's opener, standing in: a program that knows nothing of ours.
  bin.Write("xdg-open", "#!/bin/sh\necho $$ > \"" + bin.Path("viewer.pid") + "\"\nexec \"" + os::ProgramDir() +
                           "/ui_started_window\" viewer --plain\n");
  chmod(bin.Path("xdg-open").c_str(), 0755);
  savedPath = std::getenv("PATH");
  setenv("PATH", (bin.Path() + ":" + savedPath).c_str(), 1);
  Press(openFile);
  EXPECT_TRUE(TopmostIs("viewer"));
  ClickMain();  // back to the program: kept on top again
  EXPECT_TRUE(TopmostIs("main"));
}

TEST_F(Stacking, AMessageBoxOpensAboveTheKeptOnTopWindowThatOpenedItAndCentredOverIt) {
  ClickAt(side, 280, 180);  // the side window kept on top in turn
  ASSERT_TRUE(TopmostIs("side"));
  struct Case {
    std::string title;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"Bilgi", [] { MessageDlg("Bilgi verildi.", mtInformation, mbOK); }},
      {"Onay", [] { MessageDlg("Kaydedilsin mi?", mtConfirmation, mbYes | mbNo); }},
      {"program", [] { Application->ShowException(Exception("Dosya açılamadı")); }},
  };
  Application->Title = "program";
  for (TForm* form : {side, main}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.title + " from " + form->Caption.get());
      ClickAt(form, form == main ? 380 : 280, form == main ? 280 : 180);
      ASSERT_TRUE(TopmostIs(form->Caption.get()));
      Seen seen = Open(form, c.title, c.open);
      EXPECT_EQ(seen.topmost, c.title);
      EXPECT_EQ(seen.owner, WindowOf(form));
      EXPECT_LE(std::abs(seen.dx), 1);
      EXPECT_LE(std::abs(seen.dy), 1);
    }
  }
}

// With the main window iconified nothing on screen owns a message the program gives later: it
// opens on its own, not hidden with the window.
TEST_F(Stacking, AMessageBoxGivenWhileTheMainWindowIsIconifiedIsShown) {
  side->Hide();
  XIconifyWindow(x, WindowOf(main), DefaultScreen(x));
  XFlush(x);
  ASSERT_TRUE(Eventually([&] { return !Viewable(WindowOf(main)); }));
  Seen seen = Open(main, "Bilgi", [] { MessageDlg("Bilgi verildi.", mtInformation, mbOK); }, false);
  EXPECT_EQ(seen.topmost, "Bilgi");
}

// A request the program waits on, held by a silent server, keeps no window from the user: one
// opened by a click comes out in front at once, and a message box opens above the window kept on
// top, owned by it.
TEST_F(Stacking, WhileARequestIsPendingWindowsAndMessagesComeOutInFront) {
  HttpServer server({{"", Reply::kStall}});
  TIdHTTP http;
  http.ReadTimeout = 3 * kPatience;  // the test cancels it, after waits of its own
  bool looked = false, ended = false, cancelled = false;
  Seen seen;
  const aside::Pump loop = aside::SetPump({});
  aside::SetPump([&](int maxWaitMs) {
    loop(maxWaitMs);
    if (looked || !http.Busy()) return;
    looked = true;
    Press(openForm);
    EXPECT_TRUE(TopmostIs("about"));
    about->Hide();
    EXPECT_TRUE(TopmostIs("main"));
    seen = Open(main, "Bilgi", [] { MessageDlg("Bilgi verildi.", mtInformation, mbOK); });
    http.Cancel();
  });
  TTimer request(Application);  // the version check's tick
  request.Interval = 10;
  request.OnTimer = [&](TObject*) {
    request.Enabled = false;
    try {
      http.Get(server.Url("/veri/verzuv.txt"));
    } catch (const EIdException& e) {
      cancelled = dynamic_cast<const EIdCancelled*>(&e) != nullptr;
    }
    ended = true;
  };
  EXPECT_TRUE(Eventually([&] { return ended; }));
  EXPECT_TRUE(cancelled);
  aside::SetPump(loop);
  EXPECT_TRUE(looked);
  EXPECT_EQ(seen.topmost, "Bilgi");
  EXPECT_EQ(seen.owner, WindowOf(main));
}

// A box the program gives while the user works in another program (a timer's message, the end of
// a download) leaves the keyboard there, and asks for attention until the user comes to it; a box
// a click opens comes up with the keyboard. And Tab and Enter answer a question box as the user
// means, with a window manager deciding the focus too. Under window managers that decide
// differently: one gives every new modal window the keyboard unless told not to focus it.
class FocusUnder : public StackingUnder {
 protected:
  // Another program's window, clear of ours, which takes the focus when clicked, as programs do.
  Window OtherProgram() {
    const Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 700, 500, 200, 150, 0, 0, 0xFFFFFF);
    XStoreName(x, other, "other");
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(x, other, &hints);
    XSizeHints place{};  // where it asks to be, clear of our windows, under every window manager
    place.flags = USPosition;
    place.x = 700;
    place.y = 500;
    XSetWMNormalHints(x, other, &place);
    XSelectInput(x, other, FocusChangeMask);
    XMapWindow(x, other);
    XFlush(x);
    EXPECT_TRUE(Eventually([&] { return ManagedNamed("other") != None && Viewable(other); }, 10));
    return other;
  }
  // A click at (cx, cy) of a window, wherever it lies.
  void ClickInto(Window window, int cx, int cy) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), cx, cy, &rootX, &rootY, &child);
    XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
  }
};
INSTANTIATE_TEST_SUITE_P(Managers, FocusUnder, ::testing::Values("openbox", "icewm", "xfwm4"));

TEST_P(FocusUnder, ABoxNoClickOpenedLeavesTheKeyboardWhereTheUserIsAndAsksForAttention) {
  // Another program's window, which the user clicks into after their last click in ours.
  const Window other = OtherProgram();
  ASSERT_FALSE(HasFailure());
  auto demandsAttention = [&](Window window) {
    XErrorsDropped quiet(x);
    bool found = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom wanted = XInternAtom(x, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_STATE", False), 0, 32, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success && data) {
      for (unsigned long i = 0; i < count; ++i) found = found || reinterpret_cast<Atom*>(data)[i] == wanted;
      XFree(data);
    }
    return found;
  };
  auto userTimeOf = [&](Window window) {
    XErrorsDropped quiet(x);
    std::string time = "none";
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_USER_TIME", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success && data && count == 1)
      time = std::to_string(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return time;
  };
  struct Seen {
    bool focused = false, marked = false, otherKept = false, unmarkedWhenFocused = false;
    std::string userTime;  // as the box was mapped with it: "0" asks not to be focused
    int answer = -1;
  };
  // Watched from a timer of the program's, ticking in the box's own loop; the box is answered
  // with Tab and Enter once it has the keyboard (clicked into, if it did not get it). Each step
  // waits for what it needs with the tests' patience.
  auto openBox = [&](bool byClick) {
    Seen seen;
    int step = 0;
    bool closed = false;
    auto giveUp = std::chrono::steady_clock::now() + kPatience;
    TTimer watch(Application);
    watch.Interval = 100;
    watch.OnTimer = [&](TObject*) {
      const Window box = ManagedNamed("Onay");
      if (box == None || !Viewable(box)) return;
      const bool marked = Urgent(box) && demandsAttention(box);
      const bool decided = byClick ? Focused(box) : marked;
      const bool late = std::chrono::steady_clock::now() > giveUp;
      if (step == 0) {
        if (!decided && !late) return;
        giveUp = std::chrono::steady_clock::now() + kPatience;
        seen = {Focused(box), marked, Focused(other), false, userTimeOf(box)};
        step = 1;
        if (!seen.focused) {
          XWindowAttributes a{};
          XGetWindowAttributes(x, box, &a);
          ClickInto(box, a.width / 2, 10);
        }
      } else if (step == 1) {
        if (late && !Focused(box)) step = 3;  // keys that answer nothing fail the test
        if (!Focused(box) || (marked && !late)) return;
        seen.unmarkedWhenFocused = !Urgent(box) && !demandsAttention(box);
        PressKey(XK_Tab);
        step = 2;
      } else if (step == 2) {
        PressKey(XK_Return);
        step = 4;
      } else if (step == 3) {
        PressKey(XK_Escape);
      }
    };
    auto ask = [&](TObject*) {
      seen.answer = MessageDlg("Yüklensin mi?", mtConfirmation, mbYes | mbNo);
      closed = true;
    };
    auto* button = Button(main, 130, ask);
    TTimer later(Application);  // as a message the program gives when some work has ended,
    later.Enabled = false;       // seconds after the user's last click
    later.Interval = 2000;
    later.OnTimer = [&](TObject* sender) {
      later.Enabled = false;
      ask(sender);
    };
    ui->PaintPending();  // the new button painted before it is clicked
    if (byClick) {
      Press(button);
    } else {
      later.Enabled = true;
    }
    // Beyond both steps' patience, which a box that never closes exhausts first.
    EXPECT_TRUE(Eventually([&] { return closed; }, 3 * static_cast<int>(kPatience.count())))
        << "the box did not close";
    return seen;
  };

  const Seen clicked = openBox(true);
  EXPECT_TRUE(clicked.focused);
  EXPECT_FALSE(clicked.marked);
  EXPECT_NE(clicked.userTime, "0");
  EXPECT_EQ(clicked.answer, mrNo);

  ClickAt(main, 380, 280);  // the user's last click in the program ...
  ClickInto(other, 100, 75);  // ... then one in another program's window
  ASSERT_TRUE(HasFocus("other"));
  const Seen unasked = openBox(false);
  EXPECT_FALSE(unasked.focused);
  EXPECT_TRUE(unasked.otherKept);
  EXPECT_TRUE(unasked.marked);
  EXPECT_EQ(unasked.userTime, "0");
  EXPECT_TRUE(unasked.unmarkedWhenFocused);
  EXPECT_EQ(unasked.answer, mrNo);
  XDestroyWindow(x, other);
  XFlush(x);
}

// A box answered gives the keyboard back to the window it belongs to, here not the main one, also
// when it came while the user worked in another program and was clicked into.
TEST_P(FocusUnder, AnAnsweredBoxGivesTheKeyboardBackToTheWindowItBelongsTo) {
  const Window other = OtherProgram();
  ASSERT_FALSE(HasFailure());
  bool answered = false;
  TTimer watch(Application);  // ticks in the box's own loop: clicks into it, then answers it
  watch.Interval = 100;
  watch.OnTimer = [&](TObject*) {
    const Window box = ManagedNamed("Onay");
    if (box == None || !Viewable(box)) return;
    if (!Focused(box)) return ClickInto(box, 40, 10);
    PressKey(XK_Escape);
  };
  auto ask = [&](TObject*) {
    MessageDlg("Yüklensin mi?", mtConfirmation, mbYes | mbNo);
    answered = true;
  };
  auto* button = Button(update, 10, ask);
  TTimer later(Application);  // as the end of a download asks, seconds after the user's last click
  later.Enabled = false;
  later.Interval = 1500;
  later.OnTimer = [&](TObject* sender) {
    later.Enabled = false;
    ask(sender);
  };
  Press(openSecond);
  ASSERT_TRUE(Eventually([&] { return WindowOf(update) && Viewable(WindowOf(update)); }));
  ui->PaintPending();  // its button painted
  for (const bool byClick : {true, false}) {
    SCOPED_TRACE(byClick ? "opened by a click" : "came on its own");
    answered = false;
    ClickAt(update, 250, 60);
    ASSERT_TRUE(HasFocus("update"));
    if (byClick) {
      Press(button);
    } else {
      ClickInto(other, 100, 75);
      ASSERT_TRUE(HasFocus("other"));
      later.Enabled = true;
    }
    ASSERT_TRUE(Eventually([&] { return answered; }, 30)) << "the box was not answered";
    EXPECT_TRUE(HasFocus("update"));
  }
  XDestroyWindow(x, other);
  XFlush(x);
}

TEST_F(Stacking, AFileDialogOpensAboveTheKeptOnTopWindowThatOpenedIt) {
  Seen seen = Open(main, "Kaydet", [] {
    TSaveDialog dialog(Application);
    dialog.Title = "Kaydet";
    dialog.Execute();
  });
  EXPECT_EQ(seen.topmost, "Kaydet");
  EXPECT_EQ(seen.owner, WindowOf(main));
}

}  // namespace
