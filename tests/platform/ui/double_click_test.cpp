/*
 * Checks when a second press counts as a double click. Counted adds a 60x30 control that logs "c"
 * for OnClick and "d" for OnDblClick. Press presses at the control's centre in form coordinates,
 * shifted dx pixels sideways. A second press within kDoubleClickMs and kDoubleClickSlop is a
 * double click, a third starts again, and button-like controls and up-downs take it as another
 * click or step.
 */
#include "ui_fixture.h"

namespace {

// Counts each control's clicks and double clicks, in the order they arrive.
class DoubleClick : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm(400, 300);
    form->Show();
  }
  template <class T>
  T* Counted(int left, int top) {
    T* control = Add<T>(form, left, top, 60, 30);
    control->OnClick = [this](TObject*) { events += "c"; };
    control->OnDblClick = [this](TObject*) { events += "d"; };
    return control;
  }
  void Press(TControl* control, int dx = 0) {
    int left = 0, top = 0;
    // PositionInForm fills left and top with the control's offset inside the form, so nested
    // controls are pressed at the right spot too.
    control->PositionInForm(left, top);
    ui.PressAt(form, left + control->Width / 2 + dx, top + control->Height / 2);
  }

  TForm* form = nullptr;
  std::string events;
};

TEST_F(DoubleClick, OnlyASecondPressSoonAndCloseByIsADoubleClick) {
  struct Case {
    int delayMs, dx;
    const char* events;
  } cases[] = {
      {0, 0, "cd"},     {400, 0, "cd"}, {kDoubleClickMs, kDoubleClickSlop, "cd"},
      {600, 0, "cc"},   {900, 0, "cc"}, {100, kDoubleClickSlop + 1, "cc"},
  };
  TLabel* label = Counted<TLabel>(10, 10);
  for (const auto& c : cases) {
    events.clear();
    ui.Advance(2000);  // well apart from the case before
    Press(label);
    ui.Advance(c.delayMs);
    Press(label, c.dx);
    EXPECT_EQ(events, c.events) << c.delayMs << " ms, " << c.dx << " px";
  }
}

TEST_F(DoubleClick, AThirdQuickPressIsAClickAgain) {
  TLabel* label = Counted<TLabel>(10, 10);
  for (int i = 0; i < 4; ++i) Press(label);
  // The presses pair up as click and double click, and the third press starts a new pair.
  EXPECT_EQ(events, "cdcd");
}

TEST_F(DoubleClick, ButtonsAndTheirKinTakeAQuickSecondPressAsAClick) {
  TControl* controls[] = {Counted<TButton>(10, 10), Counted<TSpeedButton>(80, 10), Counted<TCheckBox>(150, 10),
                          Counted<TRadioButton>(220, 10), Counted<TPanel>(290, 10)};
  // A button, speed button or checkbox gets "cc". The radio button is selected by the first press,
  // so its second press adds nothing. A panel gets "cd".
  const char* expected[] = {"cc", "cc", "cc", "c", "cd"};  // a selected radio button ignores its click
  for (int i = 0; i < 5; ++i) {
    events.clear();
    // +30, +15 is the centre of each 60x30 control.
    ui.DblClickAt(form, controls[i]->Left + 30, controls[i]->Top + 15);
    EXPECT_EQ(events, expected[i]) << "control " << i;
    ui.Advance(2000);
  }
}

TEST_F(DoubleClick, AQuickSecondPressOnAnUpDownStepsAgain) {
  auto* upDown = Add<TUpDown>(form, 10, 10, 17, 40);
  int steps = 0;
  upDown->OnClick = [&](TObject*, TUDBtnType) { ++steps; };
  // (18, 15) falls in the upper part of the 40-pixel-tall up-down at (10, 10). Both presses step
  // it, so there are two OnClick calls and Position ends at 2.
  ui.DblClickAt(form, 18, 15);
  EXPECT_EQ(upDown->Position, 2);
  EXPECT_EQ(steps, 2);
}

}  // namespace
