// Real key events, typed through the X server, reaching the controls of a real window.
#include "fltk_fixture.h"

namespace {

// However a test ends, the key it holds is let go: no key is left down for the tests after it.
struct HeldKey {
  Display* x;
  KeyCode code;
  HeldKey(Display* display, KeySym key) : x(display), code(XKeysymToKeycode(display, key)) {
    XTestFakeKeyEvent(x, code, True, CurrentTime);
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

class FltkKeysTest : public FltkTest {
 protected:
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
  // Holds the key down for `held`, past the server's repeat delay, the loop turning meanwhile
  // and `whileHeld` looked at after each turn; then lets it go. Returns once the program has
  // read everything the key did.
  template <class F>
  void Hold(KeySym key, std::chrono::milliseconds held, F whileHeld) {
    HeldKey down(x, key);
    const auto until = std::chrono::steady_clock::now() + held;
    Eventually([&] {
      whileHeld();
      return std::chrono::steady_clock::now() > until;
    });
    down.LetGo();
    Delivered();
    ui->ProcessMessages();
  }
};

TEST_F(FltkKeysTest, TabMovesAMarkedFocusAndSpaceAndEnterPressWhatHasIt) {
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

TEST_F(FltkKeysTest, AKeyHeldWhileAWindowOpensPressesNothingInIt) {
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

TEST_F(FltkKeysTest, AfterAFileDialogEnterOpenedAndEscapeClosedTheKeysWorkAgain) {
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


TEST_F(FltkKeysTest, SpaceHeldPastTheRepeatDelayPressesOnceWhenLetGo) {
  TForm* form = NewForm(300, 120);
  int clicks = 0;
  TButton* button = CountingButton(form, 10, 10, clicks);
  auto* box = Add<TCheckBox>(form, 10, 60, 120, 17);
  box->OnClick = [&clicks](TObject*) { ++clicks; };
  ShowWithKeyboard(form);
  for (TWinControl* control : {static_cast<TWinControl*>(button), static_cast<TWinControl*>(box)}) {
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE("control " + std::to_string(control == box) + " try " + std::to_string(i));
      control->SetFocus();
      clicks = 0;
      int whileHeld = 0;
      Hold(XK_space, std::chrono::milliseconds(1500), [&] { whileHeld = std::max(whileHeld, clicks); });
      EXPECT_EQ(whileHeld, 0) << "control " << (control == box) << " try " << i;
      EXPECT_TRUE(Eventually([&] { return clicks > 0; }, 3));
      EXPECT_EQ(clicks, 1);
    }
  }
}

TEST_F(FltkKeysTest, DownHeldStepsARadioChoiceAgainAndAgain) {
  TForm* form = NewForm(300, 120);
  int steps = 0;
  TRadioButton* first = nullptr;
  for (int i = 0; i < 3; ++i) {
    auto* radio = Add<TRadioButton>(form, 10, 10 + 25 * i, 120, 17);
    radio->OnClick = [&steps](TObject*) { ++steps; };
    if (!first) first = radio;
  }
  first->Checked = true;
  ShowWithKeyboard(form);
  first->SetFocus();
  steps = 0;
  Hold(XK_Down, std::chrono::milliseconds(1500), [] {});
  EXPECT_GE(steps, 8);
}
}  // namespace
