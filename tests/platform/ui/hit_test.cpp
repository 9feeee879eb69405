/*
 * Checks that ControlAtPoint, given form coordinates, finds the control a click lands on, and that
 * clicks go to that control. The fixture builds a panel with overlapping labels, a windowed child,
 * disabled and hidden children and a disabled panel. It also adds a scroll box scrolled down by
 * 150. Points are turned into each container's coordinates, with scroll offsets added, before the
 * search.
 */
#include "ui_fixture.h"

namespace {

// A coupon-panel-like layout: graphic and windowed children, disabled and hidden ones, and a
// scrolled box.
class HitTest : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm(400, 300);
    panel = Add<TPanel>(form, 10, 10, 150, 150);
    under = Add<TLabel>(panel, 0, 0, 50, 20);
    over = Add<TLabel>(panel, 0, 0, 50, 20);  // later sibling: on top
    // Windowed controls sit above graphic siblings whatever the creation order.
    windowed = Add<TPanel>(panel, 0, 0, 30, 10);  // above both labels though created last
    disabledLabel = Add<TLabel>(panel, 60, 0, 20, 20);
    disabledLabel->Enabled = false;
    disabledButton = Add<TSpeedButton>(panel, 60, 30, 20, 20);
    disabledButton->Enabled = false;
    hidden = Add<TLabel>(panel, 0, 50, 50, 20);
    hidden->Visible = false;
    disabledPanel = Add<TPanel>(panel, 0, 80, 50, 40);
    disabledPanel->Enabled = false;
    insideDisabled = Add<TLabel>(disabledPanel, 0, 0, 50, 40);
    box = Add<TScrollBox>(form, 200, 0, 100, 100);
    scrolled = Add<TLabel>(box, 0, 160, 50, 20);
    // Scrolled down 150, the label at y 160 in the box shows at y 10 of its view.
    box->VertScrollBar->Position = 150;
    form->Show();
  }
  TForm* form;
  TPanel *panel, *windowed, *disabledPanel;
  TLabel *under, *over, *disabledLabel, *hidden, *insideDisabled, *scrolled;
  TSpeedButton* disabledButton;
  TScrollBox* box;
};

TEST_F(HitTest, ClicksReachTheTopmostEnabledVisibleControl) {
  struct Case {
    int x, y;
    TControl* expected;
    const char* why;
  };
  // Traces: (15, 25) is panel point (5, 15), below the 10-pixel-tall windowed child, where the
  // later label wins. (205, 15) is box point (5, 15), plus 150 is 165, inside the label at
  // 160..180. (205, 75) gives 225, past it. (15, 95) is panel point (5, 85), inside the disabled
  // panel at 80..120.
  const Case cases[] = {
      {15, 15, windowed, "windowed child above graphic children"},
      {15, 25, over, "later sibling on top"},
      {75, 15, panel, "disabled label passes to its parent"},
      {75, 45, panel, "disabled speed button passes to its parent"},
      {15, 65, panel, "hidden label is not there"},
      {15, 95, nullptr, "disabled windowed control swallows"},
      {205, 15, scrolled, "scroll offset applied"},
      {205, 75, box, "scrolled away"},
      {380, 280, form, "free client area"},
  };
  for (const Case& c : cases) EXPECT_EQ(form->ControlAtPoint(c.x, c.y), c.expected) << c.why;
}

TEST_F(HitTest, AutoScrollingFormsApplyTheirOffset) {
  auto* low = Add<TLabel>(form, 0, 400, 50, 20);
  form->VertScrollBar->Position = 390;
  // Form point y 15 plus the offset 390 is 405, inside the label at 400..420.
  EXPECT_EQ(form->ControlAtPoint(5, 15), low);
}

TEST_F(HitTest, ClickOnADisabledLetterRunsThePanelsHandler) {
  int panelClicks = 0, labelClicks = 0;
  panel->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, panel);
    ++panelClicks;
  };
  disabledLabel->OnClick = [&](TObject*) { ++labelClicks; };
  // The click passes through the disabled label, and the panel's handler gets the panel as sender.
  ui.Click(disabledLabel);
  EXPECT_EQ(panelClicks, 1);
  EXPECT_EQ(labelClicks, 0);

  // An enabled label without a handler takes the click and nothing happens.
  ui.Click(over);
  EXPECT_EQ(panelClicks, 1);
}

TEST_F(HitTest, ClickControlFindsScrolledControlsAndSkipsHiddenOnes) {
  int clicks = 0;
  scrolled->OnClick = [&](TObject*) { ++clicks; };
  hidden->OnClick = [&](TObject*) { ++clicks; };
  ui.Click(scrolled);
  ui.Click(hidden);
  // Only the scrolled label's click counts; the hidden label receives none.
  EXPECT_EQ(clicks, 1);
}

TEST_F(HitTest, HiddenFormsAndPointsOutsideTheClientAreaTakeNoClick) {
  int clicks = 0;
  form->OnClick = [&](TObject*) { ++clicks; };
  form->Hide();
  ui.ClickAt(form, 380, 280);
  EXPECT_EQ(clicks, 0) << "the form is not shown";
  form->Show();
  ui.ClickAt(form, 380, 280);
  ui.ClickAt(form, 400, 10);
  ui.ClickAt(form, -1, 10);
  // Only (380, 280) after Show lands: x 400 is past the 400-wide client area and x -1 is before
  // it.
  EXPECT_EQ(clicks, 1);
}

}  // namespace
