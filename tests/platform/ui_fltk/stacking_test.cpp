// Under a real window manager, a window the user opens with a click comes out in front, even
// while the window clicked is kept on top: the program's other forms are owned by its main form,
// a program it starts by the window that started it, and a viewer of another program is not
// covered by our kept-on-top windows. A message box or a file dialog is owned by the window it
// was opened from and opens centred over it.
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>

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
    if (!wm->Start()) GTEST_SKIP() << "needs a window manager (openbox)";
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
  static void TakeTurn(TForm* active, TForm* other) {
    active->FormStyle = fsStayOnTop;
    other->FormStyle = fsNormal;
  }
  void Map(TForm* form) {
    form->Show();
    ASSERT_TRUE(Eventually([&] { return WindowOf(form) && Viewable(WindowOf(form)); }, 10)) << form->Caption.get();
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
    if (Eventually([&] { return wm->NameOf(wm->Topmost()) == name; }, 10)) return true;
    std::string stack;
    for (Window window : wm->Stacking()) stack += " " + wm->NameOf(window);
    ADD_FAILURE() << "bottom to top:" << stack;
    return false;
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
    int ticks = 0;
    TTimer timer(Application);
    timer.Interval = 100;
    timer.OnTimer = [&](TObject*) {
      if (looked && ++ticks > 60 && HideModalWindow()) return;  // one that takes no keys
      if (looked) return PressKey(XK_Escape);  // again until it goes
      bool mapped = false;
      for (Window window : wm->Stacking()) mapped = mapped || (wm->NameOf(window) == title && Viewable(window));
      if (!mapped && ++ticks < 30) return;  // not yet come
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
    Eventually([] { return false; }, 1);  // the new button painted
    if (byClick)
      Press(button);
    else
      later.Enabled = true;
    EXPECT_TRUE(Eventually([&] { return closed; }, 15)) << "the dialog did not close";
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
  Eventually([] { return false; }, 1);
  EXPECT_EQ(wm->NameOf(wm->Topmost()), "about");
  Press(openSecond);  // a second owned form comes above the first
  EXPECT_TRUE(TopmostIs("update"));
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

TEST_F(Stacking, AViewerOfAnotherProgramIsNotCoveredByAWindowKeptOnTop) {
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
  ASSERT_TRUE(Eventually([&] { return !Viewable(WindowOf(main)); }, 10));
  Seen seen = Open(main, "Bilgi", [] { MessageDlg("Bilgi verildi.", mtInformation, mbOK); }, false);
  EXPECT_EQ(seen.topmost, "Bilgi");
}

// A request the program waits on, held by a silent server, keeps no window from the user: one
// opened by a click comes out in front at once, and a message box opens above the window kept on
// top, owned by it.
TEST_F(Stacking, WhileARequestIsPendingWindowsAndMessagesComeOutInFront) {
  HttpServer server({{"", Reply::kStall}});
  TIdHTTP http;
  http.ReadTimeout = std::chrono::seconds(10);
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
  EXPECT_TRUE(Eventually([&] { return ended; }, 40));
  EXPECT_TRUE(cancelled);
  aside::SetPump(loop);
  EXPECT_TRUE(looked);
  EXPECT_EQ(seen.topmost, "Bilgi");
  EXPECT_EQ(seen.owner, WindowOf(main));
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
