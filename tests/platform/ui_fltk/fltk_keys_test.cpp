// Real key events, typed through the X server, reaching the controls of a real window.
#include "fltk_fixture.h"
#include "platform/ui/fltk/key_reader.h"

namespace {

// However a test ends, the key it holds is let go: no key is left down for the tests after it.
// Pressed `taps` times before, let go and pressed again `apart` ms later, as a tool types a key
// twice.
struct HeldKey {
  Display* x;
  KeyCode code;
  HeldKey(Display* display, KeySym key, int taps = 0, unsigned long apart = 0)
      : x(display), code(XKeysymToKeycode(display, key)) {
    for (int i = 0; i < taps; ++i) {
      XTestFakeKeyEvent(x, code, True, i ? apart : CurrentTime);
      XTestFakeKeyEvent(x, code, False, CurrentTime);
    }
    XTestFakeKeyEvent(x, code, True, taps ? apart : CurrentTime);
    XSync(x, False);
  }
  ~HeldKey() { LetGo(); }
  void LetGo() {
    if (!code) return;
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    XSync(x, False);
    code = 0;
  }
};

// Each test runs twice: with the server sending a held key's presses alone, and with it repeating
// the key as a release and a press, as a server that cannot do otherwise does; on such a server
// only the second way runs.
class FltkKeysTest : public FltkTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FltkTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const bool releaseAndPress = key_reader::RepeatAsReleaseAndPress(GetParam());
    if (releaseAndPress && !GetParam()) GTEST_SKIP() << "the X server refuses to send a held key's presses alone";
    ASSERT_EQ(releaseAndPress, GetParam());
  }
  // How far apart a tool's taps of one key come: a release and a press of one moment are a repeat
  // where the server repeats so, and a fresh press with the presses alone.
  unsigned long TapsApart() const { return GetParam() ? 10 : 0; }
  void TearDown() override {
    if (ui) key_reader::RepeatAsReleaseAndPress(false);
    FltkTest::TearDown();
  }

  // A window with the keyboard: without a window manager, the one under the pointer has it.
  void ShowWithKeyboard(TForm* form) {
    ShowAndWait(form);
    GiveKeyboard(form);
  }
  TButton* CountingButton(TForm* form, int left, int top, int& clicks) {
    auto* button = Add<TButton>(form, left, top, 100, 25);
    button->OnClick = [&clicks](TObject*) { ++clicks; };
    return button;
  }
  // Holds the key down for 1.5 s, past the server's repeat delay (about 660 ms), the loop turning
  // meanwhile and `whileHeld` called after each turn; then lets it go. Returns once the program
  // has read everything the key did.
  template <class F>
  void Hold(KeySym key, F whileHeld, int tapsBefore = 0) {
    HeldKey down(x, key, tapsBefore, TapsApart());
    const auto until = std::chrono::steady_clock::now() + kHeld;
    Eventually([&] {
      whileHeld();
      return std::chrono::steady_clock::now() > until;
    });
    down.LetGo();
    Delivered();
    ui->ProcessMessages();
  }
  static constexpr std::chrono::milliseconds kHeld{1500};

  // Holds the key down until `enough` holds, the loop turning meanwhile, for at most the tests'
  // patience; then lets it go. Returns once the program has read everything the key did, whether
  // `enough` came.
  template <class F>
  bool HoldUntil(KeySym key, F enough, int tapsBefore = 0) {
    HeldKey down(x, key, tapsBefore, TapsApart());
    const bool reached = Eventually(enough);
    down.LetGo();
    Delivered();
    ui->ProcessMessages();
    return reached;
  }
};

TEST_P(FltkKeysTest, TabMovesAMarkedFocusAndSpaceAndEnterPressWhatHasIt) {
  TForm* form = NewForm(300, 120);
  int firstClicks = 0, secondClicks = 0;
  TButton* first = CountingButton(form, 10, 10, firstClicks);
  TButton* second = CountingButton(form, 150, 10, secondClicks);
  auto* box = Add<TCheckBox>(form, 10, 60, 120, 17);
  box->Caption = "Kutu";
  ShowWithKeyboard(form);
  ASSERT_TRUE(first->Focused());

  PressKey(XK_Tab);
  ASSERT_TRUE(Eventually([&] { return second->Focused(); }));
  // The dotted frame, three pixels inside the button: every other pixel black.
  EXPECT_TRUE(ShowsColour(form, 150 + 3, 10 + 3, 0x000000));
  EXPECT_NE(PixelAt(form, 150 + 4, 10 + 3), 0x000000u);
  EXPECT_NE(PixelAt(form, 10 + 3, 10 + 3), 0x000000u) << "no mark where the focus is not";

  PressKey(XK_Return);
  PressKey(XK_space);
  ASSERT_TRUE(Eventually([&] { return secondClicks == 2; }));
  PressKey(XK_Tab);
  PressKey(XK_space);
  ASSERT_TRUE(Eventually([&] { return box->Checked.get(); }));
  PressKey(XK_Tab);
  PressKey(XK_Return);
  ASSERT_TRUE(Eventually([&] { return firstClicks == 1; }));
  EXPECT_EQ(secondClicks, 2) << "each key pressed once";
}

// Without a window manager the keys go to the window under the pointer: one mapped there has them
// without ever hearing so, and Space let go there presses its button as anywhere else.
TEST_P(FltkKeysTest, SpaceInAWindowMappedUnderThePointerWithoutAWindowManagerPressesItsButton) {
  XWindowAttributes root{};
  XGetWindowAttributes(x, DefaultRootWindow(x), &root);
  if (root.all_event_masks & SubstructureRedirectMask) GTEST_SKIP() << "a window manager gives the keyboard";
  XSetInputFocus(x, PointerRoot, RevertToPointerRoot, CurrentTime);
  XTestFakeMotionEvent(x, -1, 60, 60, CurrentTime);  // where the form comes
  Delivered();
  TForm* form = NewForm(300, 120);
  int firstClicks = 0, secondClicks = 0;
  CountingButton(form, 10, 10, firstClicks);
  TButton* second = CountingButton(form, 150, 10, secondClicks);
  ShowAndWait(form);
  ui->ProcessMessages();
  ASSERT_FALSE(fl_find(WindowOf(form))->contains(Fl::focus())) << "the window heard it has the keyboard";

  PressKey(XK_space);
  ASSERT_TRUE(Eventually([&] { return firstClicks == 1; }));
  PressKey(XK_Tab);
  ASSERT_TRUE(Eventually([&] { return second->Focused(); }));
  EXPECT_EQ(Application->HeldBySpace(), nullptr) << "still drawn pushed in";
  PressKey(XK_space);
  ASSERT_TRUE(Eventually([&] { return secondClicks == 1; }));
  EXPECT_EQ(firstClicks, 1);
}

TEST_P(FltkKeysTest, AKeyHeldWhileAWindowOpensPressesNothingInIt) {
  TForm* main = NewForm(300, 120);
  TForm* second = NewForm(300, 120);
  int opened = 0, pressedInSecond = 0;
  CountingButton(second, 10, 10, pressedInSecond);
  TButton* opener = Add<TButton>(main, 10, 10, 100, 25);
  opener->OnClick = [&](TObject*) {
    ++opened;
    second->Show();
  };
  ShowWithKeyboard(main);

  {
    HeldKey enter(x, XK_Return);
    ASSERT_TRUE(Eventually([&] { return WindowOf(second) && Viewable(WindowOf(second)); }));
    XSetInputFocus(x, WindowOf(second), RevertToPointerRoot, CurrentTime);
    Delivered();
    ASSERT_TRUE(Eventually([&] { return second->Active(); }));
    // Held long enough for the server to repeat it into the new window.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    Eventually([&] { return std::chrono::steady_clock::now() > until; });
  }
  Delivered();
  PressKey(XK_space);  // a key pressed anew works, and comes after all the held one did
  ASSERT_TRUE(Eventually([&] { return pressedInSecond > 0; }));
  EXPECT_EQ(pressedInSecond, 1);
  EXPECT_EQ(opened, 1);
}

TEST_P(FltkKeysTest, AfterAFileDialogEnterOpenedAndEscapeClosedTheKeysWorkAgain) {
  TForm* form = NewForm(300, 120);
  auto* dialog = new TSaveDialog(form);
  dialog->Title = "Kayıt Penceresi";
  int opened = 0;
  TButton* save = Add<TButton>(form, 10, 10, 100, 25);
  save->OnClick = [&](TObject*) {
    ++opened;
    dialog->Execute();
  };
  ShowWithKeyboard(form);
  for (KeySym key : {XK_Return, XK_space, XK_Return}) {
    GiveKeyboard(form);
    const int before = opened;
    AnswerFileDialog("Kayıt Penceresi", {"\x1b"}, [&] {
      PressKey(key);
      return Eventually([&] { return opened > before && !Fl::modal(); });
    });
    ASSERT_EQ(opened, before + 1) << "key " << std::hex << key;
  }
}

// Space presses a button or a check box once, when let go, however long it was held.
TEST_P(FltkKeysTest, SpaceHeldPastTheRepeatDelayPressesOnceWhenLetGo) {
  TForm* form = NewForm(300, 120);
  int clicks = 0;
  TButton* button = CountingButton(form, 10, 10, clicks);
  auto* box = Add<TCheckBox>(form, 10, 60, 120, 17);
  box->OnClick = [&clicks](TObject*) { ++clicks; };
  ShowWithKeyboard(form);
  for (TWinControl* control : {static_cast<TWinControl*>(button), static_cast<TWinControl*>(box)}) {
    for (int i = 0; i < 4; ++i) {  // each press right after the last release
      SCOPED_TRACE(std::string(control == box ? "check box" : "button") + ", hold " + std::to_string(i));
      control->SetFocus();
      clicks = 0;
      int whileHeld = 0;
      Hold(XK_space, [&] { whileHeld = std::max(whileHeld, clicks); });
      EXPECT_EQ(whileHeld, 0) << "pressed while held";
      ASSERT_TRUE(Eventually([&] { return clicks > 0; })) << "never pressed";
      EXPECT_EQ(clicks, 1);
    }
  }
}

// Forty rows of one text each.
class RowsGrid : public TCustomGrid {
 public:
  explicit RowsGrid(TComponent* owner) : TCustomGrid(owner) {
    auto column = std::make_unique<TGridColumn>(this);
    column->Width = 60;
    AddColumn(std::move(column));
    SetRow(0);
  }

 protected:
  int DataRowCount() const override { return 40; }
  std::string CellText(int, int row) const override { return std::to_string(row); }
};

// A held arrow steps as long as it is held, also when it was pressed and let go just before, as a
// tool types it: a grid moves row after row, a radio choice steps again and again.
TEST_P(FltkKeysTest, AHeldArrowStepsAgainAndAgain) {
  TForm* form = NewForm(300, 200);
  auto* grid = Add<RowsGrid>(form, 10, 10, 100, 150);
  int steps = 0;
  TRadioButton* first = nullptr;
  for (int i = 0; i < 3; ++i) {
    auto* radio = Add<TRadioButton>(form, 150, 10 + 25 * i, 120, 17);
    radio->OnClick = [&steps](TObject*) { ++steps; };
    if (!first) first = radio;
  }
  first->Checked = true;
  ShowWithKeyboard(form);
  // X repeats every 40 ms or so after 660 ms, more slowly on a loaded machine: the key is held until
  // it has stepped 8 times, which one press never does.
  constexpr int kSteps = 8;
  for (int taps : {0, 1}) {
    SCOPED_TRACE(taps ? "tapped first" : "held");
    first->SetFocus();
    steps = 0;
    EXPECT_TRUE(HoldUntil(XK_Down, [&] { return steps >= kSteps + taps; }, taps)) << "radio choice";
    grid->SetRow(0);
    ClickAt(form, 30, 15);
    ASSERT_TRUE(Eventually([&] { return grid->Focused() && grid->Row() == 0; }));
    EXPECT_TRUE(HoldUntil(XK_Down, [&] { return grid->Row() >= kSteps + taps; }, taps)) << "grid";
  }
}

// Space let go and pressed again at once (the program reads the second press only once the release
// has opened a box) and then held: the box opened by the release takes nothing of the held key.
TEST_P(FltkKeysTest, AKeyPressedBeforeTheBoxItOpenedCameAndHeldDoesNothingInIt) {
  TForm* form = NewForm(300, 120);
  int answer = -1, answers = 0;
  TButton* button = Add<TButton>(form, 10, 10, 100, 25);
  button->OnClick = [&](TObject*) {
    answer = MessageDlg("Yüklensin mi?", mtConfirmation, mbYes | mbNo);
    ++answers;
  };
  ShowWithKeyboard(form);
  const KeyCode space = XKeysymToKeycode(x, XK_space);
  bool letGo = false;
  int ticks = 0;
  TTimer timer(Application);  // ticks in the box's loop: lets Space go after 1.5 s, then answers "Hayır"
  timer.Interval = 100;
  timer.OnTimer = [&](TObject*) {
    if (!TopLevelNamed("Onay")) return;
    ++ticks;
    if (ticks == 15) {
      XTestFakeKeyEvent(x, space, False, CurrentTime);
      XFlush(x);
      letGo = true;
    } else if (ticks >= 25) {
      PressKey(XK_Escape);
    }
  };
  {
    HeldKey held(x, XK_space, 1, TapsApart());
    ASSERT_TRUE(Eventually([&] { return answers > 0; }));
    held.code = 0;  // the timer let it go
  }
  EXPECT_TRUE(letGo) << "the box was answered while Space was held";
  EXPECT_EQ(answer, mrNo);
  EXPECT_EQ(answers, 1);
}

// A window that loses the keyboard while Space holds its button pushed in draws the button up, and
// letting Space go once the keyboard is back presses nothing.
TEST_P(FltkKeysTest, AWindowThatLosesTheKeyboardForgetsItsHeldKeys) {
  TForm* form = NewForm(300, 120);
  int clicks = 0;
  CountingButton(form, 10, 10, clicks);
  TButton* second = CountingButton(form, 150, 10, clicks);
  ShowWithKeyboard(form);
  const std::uint32_t up = PixelAt(form, 11, 11);  // the button's light upper-left edge
  const Window other = OtherProgramsWindow();
  ASSERT_NE(other, None);
  // A window manager gives the keyboard to the window it has just mapped, and may act on the form's
  // own activation only now.
  GiveKeyboard(form);
  ASSERT_TRUE(Eventually([&] { return ManagerHasActive(WindowOf(form)); }));
  {
    HeldKey space(x, XK_space);
    Delivered();
    ASSERT_TRUE(Eventually([&] { return PixelAt(form, 11, 11) != up; })) << "not drawn pushed in";
    XSetInputFocus(x, other, RevertToParent, CurrentTime);
    Delivered();
    ASSERT_TRUE(Eventually([&] { return !Application->Active(); }));
    GiveKeyboard(form);
    EXPECT_TRUE(ShowsColour(form, 11, 11, up)) << "still drawn pushed in";
  }
  Delivered();
  ui->ProcessMessages();
  PressKey(XK_Tab);  // read after the release
  ASSERT_TRUE(Eventually([&] { return second->Focused(); }));
  EXPECT_EQ(clicks, 0);
  XDestroyWindow(x, other);
}

INSTANTIATE_TEST_SUITE_P(Repeats, FltkKeysTest, ::testing::Values(false, true), [](const ::testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "ReleaseAndPress" : "PressesAlone");
});

}  // namespace
