/*
 * Tests that property changes ask the headless backend for repaints only when something really
 * changed. An unchanged value asks for nothing, a colour change marks only the control, and
 * visibility or bounds changes mark the parent as well. Changes made inside an event handler are
 * painted together, once, after the handler returns.
 */
#include "ui_fixture.h"

namespace {

class Repaint : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm();
    panel = Add<TPanel>(form, 10, 10, 200, 100);
    label = Add<TLabel>(panel, 5, 5, 40, 14);
    label->AutoSize = false;
    button = Add<TButton>(form, 250, 10, 75, 25);
    form->Show();
    ui.Flush();
  }
  TForm* form;
  TPanel* panel;
  TLabel* label;
  TButton* button;
};

TEST_F(Repaint, ARealChangeAsksForRepaintTheSameValueDoesNot) {
  const int before = ui.RepaintRequests();
  label->Color = label->Color;
  label->Caption = label->Caption;
  EXPECT_EQ(ui.RepaintRequests(), before);
  EXPECT_FALSE(ui.RepaintPending(label));

  label->Color = clRed;
  EXPECT_EQ(label->Color, clRed);
  EXPECT_TRUE(ui.RepaintPending(label));
  EXPECT_FALSE(ui.RepaintPending(panel)) << "a colour change stays inside the control";
}

TEST_F(Repaint, VisibilityAndBoundsAlsoConcernTheParent) {
  const std::function<void()> changes[] = {
      [&] { label->Visible = false; }, [&] { label->Left = 30; }, [&] { label->Top = 30; },
      [&] { label->Width = 60; },      [&] { label->Height = 20; },
  };
  for (const auto& change : changes) {
    // Flushing before each change clears the marks the previous change left, so each change has to
    // set both marks itself.
    ui.Flush();
    change();
    EXPECT_TRUE(ui.RepaintPending(label));
    EXPECT_TRUE(ui.RepaintPending(panel));
  }
}

TEST_F(Repaint, NothingPaintsInsideAHandlerOneRepaintFollowsIt) {
  int repaintsSeenInHandler = -1;
  const int before = ui.Repaints();
  button->OnClick = [&](TObject*) {
    label->Color = clBlack;
    label->Font->Color = clWhite;
    label->Caption = "7";
    panel->Color = clWhite;
    repaintsSeenInHandler = ui.Repaints();
  };
  ui.Click(button);
  // The handler read the count from before the click, so none of its four changes painted while it
  // ran; afterwards exactly one repaint covers them all.
  EXPECT_EQ(repaintsSeenInHandler, before);
  EXPECT_EQ(ui.Repaints(), before + 1);
  EXPECT_EQ(ui.PendingRepaints(), 0);
}

TEST_F(Repaint, AChangeCostsTheSameOnAFormOfManyLabels) {
  TForm* big = NewForm(1000, 600);
  std::vector<TLabel*> labels;
  // 1800 labels form a grid of 60 columns with 16-pixel cells, so label 900 sits at column 0, row
  // 15.
  for (int i = 0; i < 1800; ++i) labels.push_back(Add<TLabel>(big, (i % 60) * 16, (i / 60) * 16, 16, 14));
  ui.Flush();
  const int before = ui.RepaintRequests();
  labels[900]->Color = clBlue;
  EXPECT_EQ(ui.RepaintRequests(), before + 1);
  ui.Flush();
  // Only the one changed label is repainted, however many other labels the form holds.
  EXPECT_EQ(ui.LastRepaintSize(), 1);
}

TEST_F(Repaint, DestroyedControlsLeaveNoPendingRepaint) {
  label->Color = clGreen;
  delete label;
  EXPECT_FALSE(ui.RepaintPending(label));
  EXPECT_EQ(panel->ControlCount(), 0);
}

}  // namespace
