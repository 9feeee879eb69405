/*
 * Tests the component tree: owners destroy what they own, Parent moves a control between
 * containers, BringToFront reorders siblings, and Showing needs every parent to be visible.
 */
#include "ui_fixture.h"

namespace {

TEST_F(UiTest, AParentTakesItsChildrenAlongWhenDestroyed) {
  TForm* form = NewForm();
  auto* panel = Add<TPanel>(form, 0, 0, 100, 100);
  for (int i = 0; i < 3; ++i) Add<TLabel>(panel, 0, 20 * i, 10, 10)->Name = "L" + std::to_string(i);
  auto* timer = new TTimer(form);
  // Five: the panel, three labels and the timer are all counted by the form, although the labels'
  // parent is the panel.
  EXPECT_EQ(form->ComponentCount(), 5);
  delete panel;
  // Deleting the panel also removes its three labels, leaving only the timer.
  EXPECT_EQ(form->ComponentCount(), 1);
  EXPECT_EQ(form->Components(0), timer);
}

TEST_F(UiTest, ParentingMovesTheControlAndBringToFrontReorders) {
  TForm* form = NewForm();
  auto* a = Add<TPanel>(form, 0, 0, 10, 10);
  auto* b = Add<TPanel>(form, 0, 0, 10, 10);
  auto* label = Add<TLabel>(a, 0, 0, 5, 5);
  label->Parent = b;
  EXPECT_EQ(a->ControlCount(), 0);
  EXPECT_EQ(b->Controls(0), label);
  a->BringToFront();
  // BringToFront puts a at the end of ChildList, so the list runs from bottom to top.
  EXPECT_EQ(form->ChildList(), (std::vector<TControl*>{b, a}));
}

TEST_F(UiTest, ShowingNeedsEveryParentVisible) {
  TForm* form = NewForm();
  auto* panel = Add<TPanel>(form, 0, 0, 10, 10);
  auto* label = Add<TLabel>(panel, 0, 0, 5, 5);
  EXPECT_FALSE(label->Showing());
  form->Show();
  EXPECT_TRUE(label->Showing());
  panel->Visible = false;
  EXPECT_FALSE(label->Showing());
  // Hiding a parent changes Showing only; the label's own Visible stays true.
  EXPECT_TRUE(label->Visible);
}

}  // namespace
