#include <FL/Fl_Output.H>
#include <FL/Fl_Widget.H>
#include <X11/keysym.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fltk_fixture.h"
#include "platform/sysutils/aside.h"
#include "tests/support/temp_dir.h"
#include "window_manager.h"

namespace {

// A step that waits for what it needs gives up only once the tests' patience has run out.
class Waiting {
 public:
  bool Over() const { return std::chrono::steady_clock::now() - since_ > kPatience; }
  void Restart() { since_ = std::chrono::steady_clock::now(); }

 private:
  std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
};

// However a test ends, the key it holds is let go: no key is left down for the tests after it.
struct KeyLetGo {
  Display* x;
  KeyCode key;
  ~KeyLetGo() {
    XTestFakeKeyEvent(x, key, False, CurrentTime);
    XFlush(x);
  }
};

// The dialogs run their own loop; the program's timers still tick in it, and one of them
// presses a key as the user would, again and again until the dialog is gone.
class FltkDialogTest : public FltkTest {
 protected:
  template <class Dialog>
  auto Answer(KeySym key, Dialog dialog) {
    TTimer timer(Application);
    timer.Interval = 150;
    timer.OnTimer = [this, key](TObject*) {
      KeyCode code = XKeysymToKeycode(x, key);
      XTestFakeKeyEvent(x, code, True, CurrentTime);
      XTestFakeKeyEvent(x, code, False, CurrentTime);
      XFlush(x);
    };
    return dialog();
  }
};

TEST_F(FltkDialogTest, YesNoQuestionsAnswerYesOnEnterAndNoOnEscape) {
  auto ask = [] { return MessageDlg("Kaydedilsin mi?", mtConfirmation, mbYes | mbNo); };
  EXPECT_EQ(Answer(XK_Return, ask), mrYes);
  EXPECT_EQ(Answer(XK_Escape, ask), mrNo);
}

TEST_F(FltkDialogTest, MessagesReturnWhenDismissed) {
  Answer(XK_Return, [] { ShowMessage("Çekiliş bilgileri güncel."); return 0; });
  Answer(XK_Return, [] { Application->ShowException(Exception("Dosya açılamadı")); return 0; });
}

// Keys sent to a window by another client, as accessibility tools and "xdotool key --window"
// send them: the server marks them as sent, and they reach that window whatever has the focus.
void SendKeyEvent(Display* x, Window window, KeySym key, int type) {
  XErrorsDropped quiet(x);  // the box may close after the press, before the release is sent
  XEvent event{};
  event.type = type;
  event.xkey.display = x;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(x);
  event.xkey.time = CurrentTime;
  event.xkey.x = event.xkey.y = 1;
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(x, key);
  XSendEvent(x, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  XFlush(x);
}
void SendKey(Display* x, Window window, KeySym key) {
  for (int type : {KeyPress, KeyRelease}) SendKeyEvent(x, window, key, type);
}

// What a window manager sends for the title bar's close box.
void CloseByTitleBar(Display* x, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, window, False, NoEventMask, &event);
  XFlush(x);
}

// The user's keys, one a tick through the server to the focused box: Enter and Space press the
// button that has the focus, which Tab moves; Escape and the close box give the answer that
// changes nothing.
TEST_F(FltkDialogTest, EnterAndSpacePressTheFocusedButtonAndEscapeChangesNothing) {
  constexpr KeySym kCloseBox = NoSymbol;
  struct Case {
    TMsgDlgButtons buttons;
    std::vector<KeySym> keys;
    int answer;
  };
  const Case cases[] = {
      {mbYes | mbNo, {XK_Return}, mrYes},
      {mbYes | mbNo, {XK_Tab, XK_Return}, mrNo},
      {mbYes | mbNo, {XK_Tab, XK_space}, mrNo},
      {mbYes | mbNo, {XK_Tab, XK_Tab, XK_KP_Enter}, mrYes},  // round to the first again
      {mbYes | mbNo, {XK_Escape}, mrNo},
      {mbYes | mbNo, {kCloseBox}, mrNo},
      {mbYes | mbNo | mbCancel, {XK_Tab, XK_Return}, mrNo},
      {mbYes | mbNo | mbCancel, {XK_Tab, XK_Tab, XK_Return}, mrCancel},
      {mbYes | mbNo | mbCancel, {XK_Escape}, mrCancel},
      {mbOK | mbCancel, {kCloseBox}, mrCancel},
      {mbOK, {XK_space}, mrOk},
      {mbOK, {XK_Escape}, mrOk},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    std::size_t next = 0;
    bool gaveUp = false;
    const Waiting answering;
    TTimer timer(Application);
    timer.Interval = 100;
    timer.OnTimer = [&](TObject*) {
      const Window box = TopLevelNamed("Onay");
      if (!box) return;
      if (answering.Over()) {  // keys that answer nothing fail the test
        gaveUp = HideModalWindow();
        return;
      }
      if (next == c.keys.size() || !Focused(box)) return;
      const KeySym key = c.keys[next++];
      if (key == kCloseBox) {
        CloseByTitleBar(x, box);
      } else {
        PressKey(key);
      }
    };
    const int answer = MessageDlg("Kaydedilsin mi?", mtConfirmation, c.buttons);
    EXPECT_FALSE(gaveUp) << "the keys did not answer the box";
    EXPECT_EQ(next, c.keys.size());
    EXPECT_EQ(answer, c.answer);
  }
}

// A handler's message box comes every time, also after one was answered by sent keys.
TEST_F(FltkDialogTest, EveryMessageBoxAppearsAfterOneAnsweredBySentKeys) {
  TForm* form = NewForm(200, 100);
  auto* button = Add<TButton>(form, 10, 10, 120, 30);
  button->OnClick = [](TObject*) { ShowMessage("Lütfen 6 rakam seçiniz...!"); };
  ShowAndWait(form);
  int answered = 0;
  TTimer timer(Application);
  timer.Interval = 100;
  timer.OnTimer = [&](TObject*) {
    if (Window box = TopLevelNamed(program_invocation_short_name)) {
      SendKey(x, box, XK_Return);
      ++answered;
    }
  };
  for (int i = 1; i <= 3; ++i) {
    ClickAt(form, 70, 25);
    EXPECT_TRUE(Eventually([&] { return answered == i; })) << "message box " << i;
    ASSERT_TRUE(Eventually([&] { return !TopLevelNamed(program_invocation_short_name); }));
  }
}

// A tool that sends its key press to the focused message box through the server and ends before
// the release (the box it sent to is gone) leaves Enter down, repeating. The next box must come
// and stay; Enter answers it once it has been let go and pressed again.
TEST_F(FltkDialogTest, AMessageBoxIsNotAnsweredByAnEnterHeldSinceBeforeItCame) {
  TForm* form = NewForm(200, 100);
  auto* button = Add<TButton>(form, 10, 10, 120, 30);
  int answered = 0;
  button->OnClick = [&](TObject*) {
    ShowMessage("Lütfen 6 rakam seçiniz...!");
    ++answered;
  };
  ShowAndWait(form);
  const KeyCode enter = XKeysymToKeycode(x, XK_Return);
  const KeyLetGo released{x, enter};
  // A timer of the program's ticks in the boxes' own loops: it presses Enter into the first box,
  // then watches the second one while Enter repeats, lets Enter go, and presses it once more.
  const std::string title = program_invocation_short_name;
  TTimer timer(Application);
  timer.Interval = 100;
  int ticks = 0;
  bool stayedWhileHeld = false, stayedWhenLetGo = false;
  timer.OnTimer = [&](TObject*) {
    const bool shown = TopLevelNamed(title.c_str()) != 0;
    if (answered == 0) {
      if (shown && ticks++ == 0) XTestFakeKeyEvent(x, enter, True, CurrentTime);  // and no release
    } else if (shown && ++ticks == 12) {
      stayedWhileHeld = answered == 1;
      XTestFakeKeyEvent(x, enter, False, CurrentTime);
    } else if (ticks == 20) {
      stayedWhenLetGo = shown && answered == 1;
      PressKey(XK_Return);
    }
    XFlush(x);
  };
  ClickAt(form, 70, 25);
  ASSERT_TRUE(Eventually([&] { return answered == 1; }));
  ticks = 0;
  ClickAt(form, 70, 25);
  EXPECT_TRUE(Eventually([&] { return answered == 2; }));
  EXPECT_TRUE(stayedWhileHeld) << "the box was answered by the held Enter, or never came";
  EXPECT_TRUE(stayedWhenLetGo) << "the box was answered by letting go of Enter";
}

// A path without blanks longer than the screen is wide is broken into rows: the box, its button
// included, lies inside the screen's work area.
TEST_F(FltkDialogTest, AMessageWithAWordWiderThanTheScreenFitsTheScreen) {
  const std::string path = "/home/kullanici/" + std::string(300, 'k') + ".zuv";
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh);
  struct Seen {
    int x = 0, y = 0, w = 0, h = 0;
  } box;
  TTimer timer(Application);
  timer.Interval = 150;
  timer.OnTimer = [&](TObject*) {
    if (Fl_Window* modal = Fl::modal()) box = {modal->x(), modal->y(), modal->w(), modal->h()};
    PressKey(XK_Return);
  };
  MessageDlg(path + "\nKlasör bulunamadı.", mtWarning, mbOK);
  ASSERT_GT(box.w, 0) << "no message box seen";
  EXPECT_GE(box.x, sx);
  EXPECT_LE(box.x + box.w, sx + sw);
  EXPECT_GE(box.y, sy);
  EXPECT_LE(box.y + box.h, sy + sh);
}

// The program's file dialogs, answered by real keystrokes: each step is typed into the focused
// field and ended with Enter ("\b" first empties the field, "\x1b" alone presses Escape).
class FltkFileDialogTest : public FltkDialogTest {
 protected:
  void SetUp() override {
    FltkDialogTest::SetUp();
    if (IsSkipped()) return;
    std::filesystem::create_directories(dir.Path("zezi"));
    std::filesystem::create_directories(dir.Path("diğer"));
    for (const char* name : {"zezi/çarşamba.zuv", "zezi/cuma.zuv", "zezi/not.txt"}) dir.Write(name, "x");
  }
  void Configure(TOpenDialog& dialog) {
    dialog.DefaultExt = "zuv";
    dialog.FileName = "zuvmaro";
    dialog.Filter = "Data Dosyaları (*.zuv)|*.zuv|Tüm Dosyalar (*.*)|*.*";
    dialog.InitialDir = dir.Path("zezi");
    dialog.Title = "Dosya";
  }
  bool Run(TOpenDialog& dialog, const std::vector<std::string>& steps) {
    return AnswerFileDialog(dialog.Title, steps, [&] { return dialog.Execute(); });
  }
  // Runs the dialog while `act` is called on every tick of a timer of the program's with the
  // dialog's window and the tick's number; Escape ends a dialog still open once the tests'
  // patience has run out.
  bool RunActing(TOpenDialog& dialog, const std::function<void(Window, int)>& act) {
    TTimer timer(Application);
    timer.Interval = 100;
    int tick = 0;
    const Waiting open;
    timer.OnTimer = [&](TObject*) {
      Window window = TopLevelNamed(dialog.Title.c_str());
      if (!window) return;
      if (open.Over()) return PressKey(XK_Escape);
      act(window, ++tick);
    };
    return dialog.Execute();
  }
  // A left click at (cx, cy) of the window, `delayMs` after the X server handled the request before.
  void ClickWindow(Window window, int cx, int cy, unsigned long delayMs = 0) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), cx, cy, &rootX, &rootY, &child);
    XTestFakeMotionEvent(x, -1, rootX, rootY, delayMs);
    XTestFakeButtonEvent(x, 1, True, 0);
    XTestFakeButtonEvent(x, 1, False, 0);
    Delivered();
  }
  // The texts of the message boxes that opened while `action` ran, one line each. Each is read as
  // the program hears that it is on screen, before any key can have answered it.
  template <class F>
  std::string MessagesDuring(F action) {
    std::string seen;
    Fl::add_system_handler(NoteMessageBox, &seen);
    action();
    Fl::remove_system_handler(NoteMessageBox);
    return seen;
  }
  static int NoteMessageBox(void* event, void* seen) {
    const auto* e = static_cast<XEvent*>(event);
    Fl_Window* modal = Fl::modal();
    if (e->type != MapNotify || !modal || !modal->shown() || fl_xid(modal) != e->xmap.window || !modal->label() ||
        std::string(modal->label()) == "Dosya")
      return 0;
    auto& text = *static_cast<std::string*>(seen);
    for (int i = 0; i < modal->children(); ++i)
      if (const char* label = modal->child(i)->label()) text += std::string(label) + " ";
    text += "\n";
    return 0;
  }

  TempDir dir;
};

TEST_F(FltkFileDialogTest, ATypedNameIsTheFileChosen) {
  struct Case {
    std::vector<std::string> steps;
    std::string chosen;  // under the test's folder
  };
  const Case cases[] = {
      {{"kupon1"}, "zezi/kupon1.zuv"},                   // typed over the proposed name
      {{"şanslı İlk Ödül ğ"}, "zezi/şanslı İlk Ödül ğ.zuv"},  // Turkish letters
      {{"\b" + dir.Path("diğer/tam.zuv")}, "diğer/tam.zuv"},  // a full path from an empty field
      {{"../diğer/kupon2"}, "diğer/kupon2.zuv"},          // a name in another folder
      {{"../diğer", "kupon3"}, "diğer/kupon3.zuv"},       // into the folder, then the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    TSaveDialog save(Application);
    Configure(save);
    ASSERT_TRUE(Run(save, c.steps));
    EXPECT_EQ(save.FileName, dir.Path(c.chosen));
  }
}

TEST_F(FltkFileDialogTest, OpeningFindsTheFileByItsNameWithoutExtension) {
  TOpenDialog open(Application);
  Configure(open);
  ASSERT_TRUE(Run(open, {"çarşamba"}));
  EXPECT_EQ(open.FileName, dir.Path("zezi/çarşamba.zuv"));
  // The chosen path is proposed next time, in its own folder.
  ASSERT_TRUE(Run(open, {"cuma"}));
  EXPECT_EQ(open.FileName, dir.Path("zezi/cuma.zuv"));
}

TEST_F(FltkFileDialogTest, EscapeCancelsAndKeepsTheName) {
  TSaveDialog save(Application);
  Configure(save);
  EXPECT_FALSE(Run(save, {"\x1b"}));
  EXPECT_EQ(save.FileName, "zuvmaro");
}

// The list takes two presses as a double click as the program's windows do: within the same time
// and place.
TEST_F(FltkFileDialogTest, TheListTakesADoubleClickByTheProgramsRule) {
  for (unsigned long apartMs : {0ul, 800ul}) {
    SCOPED_TRACE(apartMs);
    TSaveDialog save(Application);
    Configure(save);
    const bool chosen = RunActing(save, [&](Window dialog, int tick) {
      if (tick == 3) {  // on the first line, "cuma.zuv"
        ClickWindow(dialog, 60, 52);
        ClickWindow(dialog, 60, 52, apartMs);
      }
      // The clicks were handled before this tick: a dialog still open did not take them as one.
      if (tick == 4) PressKey(XK_Escape);
    });
    EXPECT_EQ(chosen, apartMs <= kDoubleClickMs);
    if (chosen) {
      EXPECT_EQ(save.FileName, dir.Path("zezi/cuma.zuv"));
    }
  }
}

TEST_F(FltkFileDialogTest, AFolderNameThatFindsNoFolderIsRefused) {
  TSaveDialog save(Application);
  Configure(save);
  bool chosen = true;
  const std::string said = MessagesDuring([&] { chosen = Run(save, {"yeni/", "", "\x1b"}); });
  EXPECT_FALSE(chosen);
  EXPECT_NE(said.find("Klasör bulunamadı"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(dir.Path("zezi/yeni.zuv")));
}

// The folder shown is read, not typed into (a folder is typed into the name field): Tab goes
// round every other control and passes it by.
TEST_F(FltkFileDialogTest, TabGoesRoundTheControlsAndPassesTheFolderShownBy) {
  TSaveDialog save(Application);
  Configure(save);
  std::set<Fl_Widget*> reached;
  bool folderReached = false;
  RunActing(save, [&](Window, int tick) {
    if (tick > 20) return PressKey(XK_Escape);
    if (Fl_Widget* focus = Fl::focus(); focus && focus != Fl::modal()) reached.insert(focus);
    folderReached = folderReached || dynamic_cast<Fl_Output*>(Fl::focus());
    PressKey(XK_Tab);
  });
  EXPECT_FALSE(folderReached);
  EXPECT_GE(reached.size(), 5u);  // name, "Kaydet", type, "İptal", "Yukarı", the list
}

// Runs xdotool with `args` on the test's display, as another program; its pid, or -1 when it is
// not installed.
pid_t StartXdotool(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>("xdotool")};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}
bool Ended(pid_t& pid) {
  if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) pid = -1;
  return pid <= 0;
}

// A Return that answers the "folder not found" box, typed, sent straight to the box, or given by
// "xdotool key --window" (which sends the press through the server while the box has the focus,
// and the release straight to the box if it has not by then), answers that box alone: the same
// Return does not press "Kaydet" behind it again, as a key left down would, and the next box
// takes its first Return. Without a window manager and under one, which gives the box the focus
// a moment after it came, maybe after the Return that opened it was let go.
TEST_F(FltkFileDialogTest, AReturnThatAnswersAMessageBoxReachesNothingBehindIt) {
  pid_t tool = StartXdotool({"version"});
  if (tool < 0) GTEST_SKIP() << "needs xdotool";
  while (!Ended(tool)) usleep(10000);
  const KeyCode enter = XKeysymToKeycode(x, XK_Return);
  const KeyLetGo released{x, enter};
  // Keys through the server reach the window: it has the focus, or nothing has, and they go to
  // the window under the pointer.
  auto reached = [&](Window window) {
    const Window focus = FocusWindow();
    return window && (focus == window || focus == PointerRoot || focus == DefaultRootWindow(x));
  };
  // Return typed by a tool: let go a few milliseconds later, while the box it opens comes.
  auto pressReturn = [] { return StartXdotool({"key", "Return"}); };
  enum Route { kTyped, kSent, kTool };
  for (const char* manager : {"none", "openbox"}) {
    WindowManager wm(x);
    if (std::string(manager) != "none" && !wm.Start(manager)) {
      ADD_FAILURE() << manager << " is not installed";
      continue;
    }
    for (Route route : {kTyped, kSent, kTool}) {
      SCOPED_TRACE(std::string(manager) + ", route " + std::to_string(route));
      TSaveDialog save(Application);
      Configure(save);
      int boxes = 0, step = 0, waited = 0;
      bool boxShown = false, leftDown = true, nextBoxTookFirstReturn = false;
      const Waiting dialogOpen;
      Waiting boxAnswered;
      TTimer timer(Application);
      timer.Interval = 100;
      timer.OnTimer = [&](TObject*) {
        const Window dialog = ClientNamed("Dosya"), box = ClientNamed("Uyarı");
        if (box && !boxShown) ++boxes;
        boxShown = box != None;
        if (!dialog) return;
        {  // without a window manager, keys go under the pointer once a box has closed
          XErrorsDropped quiet(x);
          XWarpPointer(x, None, dialog, 0, 0, 0, 0, 200, 10);
        }
        if (dialogOpen.Over()) step = 5;  // a dialog that stays fails the test, not the run
        switch (step) {
          case 0:
            if (!reached(dialog)) return;
            TypeText("yeni/");
            tool = pressReturn();
            step = 1;
            break;
          case 1:
            if (!Ended(tool) || !Focused(box)) return;
            if (route == kTyped) PressKey(XK_Return);
            if (route == kSent) SendKey(x, box, XK_Return);
            if (route == kTool) tool = StartXdotool({"key", "--window", std::to_string(box), "Return"});
            step = 2;
            break;
          case 2:  // a key left down would repeat, after half a second, into "Kaydet"
            if (!Ended(tool) || box || ++waited < 15 || !reached(dialog)) return;
            char keys[32];
            XQueryKeymap(x, keys);
            leftDown = keys[enter / 8] & (1 << (enter % 8));
            TypeText("x/");
            tool = pressReturn();
            step = 3;
            break;
          case 3:
            if (!Ended(tool) || !Focused(box)) return;
            PressKey(XK_Return);
            boxAnswered.Restart();
            step = 4;
            break;
          case 4:
            if (box && !boxAnswered.Over()) return;
            nextBoxTookFirstReturn = !box;
            step = 5;
            break;
          default:
            PressKey(XK_Escape);  // each box, then the dialog
        }
      };
      EXPECT_FALSE(save.Execute());
      while (!Ended(tool)) usleep(10000);
      EXPECT_EQ(boxes, 2);
      EXPECT_FALSE(leftDown) << "Return left down";
      EXPECT_TRUE(nextBoxTookFirstReturn);
    }
  }
}

// While the user works in another program, "xdotool key --window" sends Return to the file
// dialog (straight to it, as it has not the focus): the "folder not found" box comes up without
// the keyboard. Its first Return answers it, sent to it by the tool or by this test, or typed once
// the user has clicked into it; and the next Return typed into the file dialog is taken as well.
TEST_F(FltkFileDialogTest, ABoxThatCameWithoutTheKeyboardTakesItsFirstReturn) {
  pid_t tool = StartXdotool({"version"});
  if (tool < 0) GTEST_SKIP() << "needs xdotool";
  while (!Ended(tool)) usleep(10000);
  WindowManager wm(x);
  if (!wm.Start("openbox")) GTEST_SKIP() << "needs openbox";
  // Another program's window, which takes the focus when clicked.
  const Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 20, 20, 200, 150, 0, 0, 0xFFFFFF);
  XStoreName(x, other, "other");
  XSelectInput(x, other, FocusChangeMask);
  XMapWindow(x, other);
  XFlush(x);
  ASSERT_TRUE(Eventually([&] { return ClientNamed("other") != None; }));
  TForm* form = NewForm(200, 100);  // the dialogs open from the program's window, as by its click
  form->Left = 300;
  ShowAndWait(form);
  enum Route { kSent, kTool, kClickedAndTyped };
  for (Route route : {kSent, kTool, kClickedAndTyped}) {
    SCOPED_TRACE("route " + std::to_string(route));
    TSaveDialog save(Application);
    Configure(save);
    int boxes = 0, step = 0;
    bool boxShown = false, cameWithoutKeyboard = false, firstReturnAnswered = false, nextReturnTaken = false;
    const Waiting dialogOpen;
    Waiting waiting;  // for what the step before brings
    ClickAt(form, 100, 50);
    ASSERT_TRUE(Eventually([&] { return Focused(WindowOf(form)); }));
    TTimer timer(Application);
    timer.Interval = 100;
    timer.OnTimer = [&](TObject*) {
      const Window dialog = ClientNamed("Dosya"), box = ClientNamed("Uyarı");
      if (box && !boxShown) ++boxes;
      boxShown = box != None;
      if (!dialog || !Ended(tool)) return;
      if (dialogOpen.Over()) step = 6;  // a dialog that stays fails the test, not the run
      switch (step) {
        case 0:
          if (!Focused(dialog)) return;
          TypeText("yeni/");
          ClickWindow(other, 100, 75);
          step = 1;
          break;
        case 1:
          if (!Focused(other)) return;
          tool = StartXdotool({"key", "--window", std::to_string(dialog), "Return"});
          waiting.Restart();
          step = 2;
          break;
        case 2:  // once the window manager has decided the focus: the box then asks for attention
          if (!box || (!Urgent(box) && !waiting.Over())) return;
          cameWithoutKeyboard = !Focused(box);
          waiting.Restart();
          if (route == kSent) SendKey(x, box, XK_Return);
          if (route == kTool) tool = StartXdotool({"key", "--window", std::to_string(box), "Return"});
          if (route == kClickedAndTyped) ClickWindow(box, 80, 15);  // on its text
          step = route == kClickedAndTyped ? 3 : 4;
          break;
        case 3:
          if (!Focused(box)) return;
          PressKey(XK_Return);
          waiting.Restart();
          step = 4;
          break;
        case 4:
          if (box && !waiting.Over()) return;
          firstReturnAnswered = !box;
          if (box) return void(step = 6);
          ClickWindow(dialog, 200, 290);  // into the name field
          step = 5;
          break;
        case 5:
          if (!Focused(dialog)) return;
          PressKey(XK_Return);
          waiting.Restart();
          step = 6;
          break;
        default:
          if (boxes < 2 && !waiting.Over()) return;
          nextReturnTaken = boxes == 2;
          SendKey(x, box ? box : dialog, XK_Escape);  // the second box, then the dialog
      }
    };
    EXPECT_FALSE(save.Execute());
    while (!Ended(tool)) usleep(10000);
    EXPECT_TRUE(cameWithoutKeyboard);
    EXPECT_TRUE(firstReturnAnswered);
    EXPECT_TRUE(nextReturnTaken) << boxes << " boxes";
  }
  XDestroyWindow(x, other);
  XFlush(x);
}

// Root reads every folder through two capabilities: while this lives, this thread is held to the
// folders' modes like any user (the capabilities stay permitted, so they come back).
class FolderModesHeld {
 public:
  FolderModesHeld() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
    held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = syscall(SYS_capset, &header_, held) == 0;
  }
  ~FolderModesHeld() {
    if (dropped_) syscall(SYS_capset, &header_, saved_);
  }
  FolderModesHeld(const FolderModesHeld&) = delete;
  FolderModesHeld& operator=(const FolderModesHeld&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

// A folder that cannot be read is refused with the reason, and the list stays where it was.
TEST_F(FltkFileDialogTest, AFolderThatCannotBeReadIsSaidSo) {
  std::filesystem::create_directories(dir.Path("zezi/kilitli"));
  chmod(dir.Path("zezi/kilitli").c_str(), 0);
  FolderModesHeld modes;
  std::error_code ec;
  std::filesystem::directory_iterator probe(dir.Path("zezi/kilitli"), ec);
  if (!ec) GTEST_SKIP() << "this user reads every folder";
  TSaveDialog save(Application);
  Configure(save);
  bool chosen = false;
  const std::string said = MessagesDuring([&] { chosen = Run(save, {"kilitli", "", "kupon"}); });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(save.FileName, dir.Path("zezi/kupon.zuv"));
  EXPECT_NE(said.find("Klasör okunamadı"), std::string::npos) << said;
}

// The list worked by keys from the name field, in a folder as a new user has it: Shift+Tab to the
// list, which shows the focus mark, empty or not; with nothing chosen Down chooses the first file
// and Up the last, the name field follows, and Enter opens the file chosen.
TEST_F(FltkFileDialogTest, DownInTheListWithNothingChosenChoosesTheFirstFile) {
  struct Case {
    std::vector<std::string> files;
    std::vector<KeySym> keys;
    std::string chosen;  // none: Escape ends the dialog
  };
  const std::vector<std::string> three = {"a.zuv", "b.zuv", "c.zuv"};
  const Case cases[] = {
      {{"kupon.zuv"}, {XK_Down, XK_Down}, "kupon.zuv"},
      {three, {XK_Down}, "a.zuv"},
      {three, {XK_Down, XK_Down}, "b.zuv"},
      {three, {XK_Up}, "c.zuv"},
      {{}, {XK_Down, XK_Up}, ""},
  };
  const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L), tab = XKeysymToKeycode(x, XK_Tab);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    const std::string folder = "yeni" + std::to_string(i);
    std::filesystem::create_directories(dir.Path(folder));
    for (const std::string& file : c.files) dir.Write(folder + "/" + file, "x");
    TOpenDialog open(Application);
    Configure(open);
    open.InitialDir = dir.Path(folder);
    // Black pixels inside the list's frame on its right, where no name reaches: the focus mark's.
    auto marked = [&](Window dialog) {
      XImage* image = XGetImage(x, dialog, 400, 44, 100, 229, AllPlanes, ZPixmap);
      if (!image) return false;
      int black = 0;
      for (int py = 0; py < image->height; ++py)
        for (int px = 0; px < image->width; ++px) black += (XGetPixel(image, px, py) & 0xFFFFFF) == 0;
      XDestroyImage(image);
      return black > 20;
    };
    auto painted = [&](Window dialog) {
      XImage* image = XGetImage(x, dialog, 300, 150, 1, 1, AllPlanes, ZPixmap);
      if (!image) return false;
      const bool white = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFFFFFF;
      XDestroyImage(image);
      return white;
    };
    std::size_t step = 0;
    bool markedBefore = true, markedAfter = false;
    const bool chosen = RunActing(open, [&](Window dialog, int) {
      if (!Focused(dialog) || !painted(dialog)) return;
      if (step == 0) {
        markedBefore = marked(dialog);
        XTestFakeKeyEvent(x, shift, True, CurrentTime);
        XTestFakeKeyEvent(x, tab, True, CurrentTime);
        XTestFakeKeyEvent(x, tab, False, CurrentTime);
        XTestFakeKeyEvent(x, shift, False, CurrentTime);
        Delivered();
      } else if (step == 1) {
        markedAfter = marked(dialog);  // once the list has drawn it
        if (!markedAfter) return;
      } else if (step - 2 < c.keys.size()) {
        PressKey(c.keys[step - 2]);
      } else {
        PressKey(c.chosen.empty() ? XK_Escape : XK_Return);
      }
      ++step;
    });
    EXPECT_FALSE(markedBefore) << "no mark on the list before it has the focus";
    EXPECT_TRUE(markedAfter) << "the focused list shows no mark";
    EXPECT_EQ(chosen, !c.chosen.empty());
    if (chosen) {
      EXPECT_EQ(open.FileName, dir.Path(folder + "/" + c.chosen));
    }
  }
}

// The window can be made larger; the buttons stay at its edge, the list takes the room.
TEST_F(FltkFileDialogTest, TheDialogCanBeResized) {
  TSaveDialog save(Application);
  Configure(save);
  bool resizable = false, clicked = false;
  const bool chosen = RunActing(save, [&](Window dialog, int tick) {
    if (tick == 2) {
      XSizeHints hints{};
      long supplied = 0;
      XGetWMNormalHints(x, dialog, &hints, &supplied);
      resizable = !(hints.flags & PMaxSize) || hints.max_width > hints.min_width;
      XResizeWindow(x, dialog, 800, 600);
      Delivered();
    }
    // Once the dialog has taken the size.
    if (tick > 2 && !clicked && Fl::modal() && Fl::modal()->w() == 800 && Fl::modal()->h() == 600) {
      ClickWindow(dialog, 800 - 60, 600 - 10 - 24 - 8 - 12);  // "Kaydet"
      clicked = true;
    }
  });
  EXPECT_TRUE(resizable);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(save.FileName, dir.Path("zezi/zuvmaro.zuv"));
}

// The dialog opens over the window it was opened from, wherever that stands.
TEST_F(FltkFileDialogTest, OpensOverTheWindowThatOpenedIt) {
  TForm* form = NewForm(600, 500);
  form->Left = 500;
  form->Top = 300;
  ShowAndWait(form);
  int formX = 0, formY = 0;
  Window child;
  XTranslateCoordinates(x, WindowOf(form), DefaultRootWindow(x), 0, 0, &formX, &formY, &child);
  int dialogX = -1, dialogY = -1;
  TSaveDialog save(Application);
  Configure(save);
  TTimer timer(Application);
  timer.Interval = 250;
  timer.OnTimer = [&](TObject*) {
    Window dialog = TopLevelNamed("Dosya");
    if (!dialog) return;
    XWindowAttributes a;
    XGetWindowAttributes(x, dialog, &a);
    XTranslateCoordinates(x, dialog, DefaultRootWindow(x), a.width / 2, a.height / 2, &dialogX, &dialogY, &child);
    // Without a window manager the key goes to the window under the pointer.
    XWarpPointer(x, None, dialog, 0, 0, 0, 0, a.width / 2, 10);
    PressKey(XK_Escape);
  };
  save.Execute();
  EXPECT_NEAR(dialogX, formX + 300, 40);
  EXPECT_NEAR(dialogY, formY + 250, 40);
}

// Work started aside that ends while a message box is open gets its answer in the box's own loop,
// which no timer turns meanwhile; the answer here closes the box.
TEST_F(FltkDialogTest, StartedWorkAnswersWhileAMessageBoxIsOpen) {
  const std::string title = "Onay";  // a question's box
  aside::Job job = aside::Start(
      [&] {  // ends once the box is up; the test's display connection is its alone meanwhile
        const auto ceiling = std::chrono::steady_clock::now() + kPatience;
        Window box = 0;
        while (!(box = TopLevelNamed(title.c_str())) && std::chrono::steady_clock::now() < ceiling)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return box;
      },
      [&](std::future<Window> box) {
        if (Window shown = box.get()) SendKey(x, shown, XK_Return);
      });
  TTimer ceiling(Application);  // a box the answer never reaches fails the test, not the run
  ceiling.Interval = static_cast<int>(std::chrono::milliseconds(2 * kPatience).count());
  ceiling.OnTimer = [&](TObject*) {
    if (Window box = TopLevelNamed(title.c_str())) SendKey(x, box, XK_Escape);
  };
  EXPECT_EQ(MessageDlg("Sürüm denetleniyor.", mtConfirmation, mbYes | mbNo), mrYes);
}

}  // namespace
