/*
 * Tests TUpDown stepping. An arrow moves Position by Increment, clamped to Min and Max, and fires
 * OnClick only when Position changes. Setting Position from code fires nothing and is not clamped.
 * The handler records the Position it reads, which shows the new value is already set when OnClick
 * runs.
 */
#include "ui_fixture.h"

namespace {

class UpDowns : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm();
    upDown = Add<TUpDown>(form, 50, 40, 30, 50);
    upDown->OnClick = [this](TObject* sender, TUDBtnType button) {
      EXPECT_EQ(sender, upDown);
      fired.push_back({button, upDown->Position});
    };
    form->Show();
  }
  struct Fired {
    TUDBtnType button;
    int position;  // as the handler read it
    bool operator==(const Fired&) const = default;
  };
  TForm* form;
  TUpDown* upDown;
  std::vector<Fired> fired;
};

TEST_F(UpDowns, AnArrowStepsByIncrementWithinTheRangeAndFiresOnlyOnAChange) {
  struct Case {
    int min, max, increment, start;
    TUDBtnType button;
    int expected;
    const char* why;
  };
  // With Increment -1, btNext subtracts, so 31 becomes 30. From 0 the step would give -1, below
  // Min, so nothing changes. From 998 a step of 5 gives 1003, which is clamped to 1000.
  const Case cases[] = {
      {0, 100, 1, 31, btNext, 32, "upper arrow adds the increment"},
      {0, 100, 1, 31, btPrev, 30, "lower arrow subtracts it"},
      {0, 100, -1, 31, btNext, 30, "a negative increment turns the arrows round"},
      {0, 100, -1, 0, btNext, 0, "lower end: nothing changes"},
      {1, 25, 1, 25, btNext, 25, "upper end: nothing changes"},
      {0, 1000, 5, 998, btNext, 1000, "a step past the end stops at the end"},
      {0, 500, 1, 600, btPrev, 500, "a position set outside the range comes back into it"},
  };
  for (const Case& c : cases) {
    upDown->Min = c.min;
    upDown->Max = c.max;
    upDown->Increment = c.increment;
    upDown->Position = c.start;
    // fired is cleared for each case, so each case is judged only on its own click.
    fired.clear();
    ui.ClickUpDown(upDown, c.button);
    EXPECT_EQ(upDown->Position, c.expected) << c.why;
    if (c.expected == c.start)
      EXPECT_TRUE(fired.empty()) << c.why;
    else
      EXPECT_EQ(fired, (std::vector<Fired>{{c.button, c.expected}})) << c.why;
  }
}

TEST_F(UpDowns, CodeSettingThePositionFiresNothing) {
  upDown->Position = 77;
  upDown->Position = 5000;  // kept as set
  EXPECT_EQ(upDown->Position, 5000);
  EXPECT_TRUE(fired.empty());
}

TEST_F(UpDowns, TheHalfOfTheControlClickedNamesTheArrow) {
  upDown->Position = 10;
  // The vertical control is 30 by 50 at (50, 40), so an offset of y 5 falls in the upper half and
  // y 45 in the lower half.
  ui.ClickAt(form, 50 + 15, 40 + 5);  // upper half
  ui.ClickAt(form, 50 + 15, 40 + 45);  // lower half
  upDown->Orientation = udHorizontal;
  // The horizontal control is 50 by 30, so x 45 falls in the right half (btNext) and x 5 in the
  // left half (btPrev).
  upDown->SetBounds(50, 40, 50, 30);
  ui.ClickAt(form, 50 + 45, 40 + 15);  // right half
  ui.ClickAt(form, 50 + 5, 40 + 15);  // left half
  EXPECT_EQ(fired, (std::vector<Fired>{{btNext, 11}, {btPrev, 10}, {btNext, 11}, {btPrev, 10}}));

  upDown->Enabled = false;
  ui.ClickUpDown(upDown, btNext);
  EXPECT_EQ(upDown->Position, 10);
}

}  // namespace
