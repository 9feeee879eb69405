// The main program's windows worked from the keyboard alone.
#include <string>
#include <vector>

#include "tests/main/shell/shell_fixture.h"

namespace {

class Keyboard : public MainWindowTest {
 protected:
  // The controls the focus visits on `count` presses of Tab.
  std::vector<TWinControl*> TabWalk(int count) {
    // Records the focused control after each press, so the first entry is where one Tab lands, not
    // the control focused before it.
    std::vector<TWinControl*> seen;
    for (int i = 0; i < count; ++i) {
      ui->Key(VK_TAB);
      seen.push_back(ui->Active()->ActiveControl());
    }
    return seen;
  }
  void TabTo(TWinControl* control) {
    // Stops as soon as `control` has the focus; 40 presses is the most it tries, and the assertion
    // fails if the focus never got there.
    for (int i = 0; i < 40 && ui->Active()->ActiveControl() != control; ++i) ui->Key(VK_TAB);
    ASSERT_EQ(ui->Active()->ActiveControl(), control);
  }
};

TEST_F(Keyboard, TabVisitsTheTopRowThenTheColumnSwitchesInOrderAndNeverTheDrawGrid) {
  ASSERT_EQ(ui->Active(), Form1);
  EXPECT_EQ(form().ActiveControl(), form().Button[1]) << "\"Aç\" has the focus when the window opens";
  std::vector<TWinControl*> expected;
  // The walk goes through Buttons 2 to 9, then each column switch, then wraps back to Button 1, so
  // it takes 8 + kColumns + 1 presses and no stop is left for the draw grid.
  for (int i = 2; i <= 9; ++i) expected.push_back(form().Button[i]);
  for (int c = 1; c <= kColumns; ++c) expected.push_back(form().CheckBox[c]);
  expected.push_back(form().Button[1]);
  EXPECT_EQ(TabWalk(static_cast<int>(expected.size())), expected);
  EXPECT_EQ(form().CheckBox[3]->TabOrder, 2);
}

TEST_F(Keyboard, EnterAndSpaceOpenTheSaveDialogAgainAfterItWasCancelled) {
  ui->Key(VK_TAB);
  ASSERT_EQ(form().ActiveControl(), form().Button[2]);  // "Kaydet"
  // Each queued cancel answers one dialog, so it is queued before the key that opens that dialog.
  ui->QueueCancel();
  ui->Key(VK_RETURN);
  ui->QueueCancel();
  ui->Key(VK_SPACE);
  ASSERT_EQ(ui->FileDialogs().size(), 2u);
  EXPECT_TRUE(ui->FileDialogs()[0].save && ui->FileDialogs()[1].save);
  EXPECT_TRUE(ui->UnexpectedDialogs().empty());
}

TEST_F(Keyboard, SpaceTurnsAColumnSwitchAsAClickDoes) {
  TabTo(form().CheckBox[1]);
  ui->Key(VK_SPACE);
  EXPECT_FALSE(form().CheckBox[1]->Checked);
  ui->Key(VK_SPACE);
  EXPECT_TRUE(form().CheckBox[1]->Checked);
}

TEST_F(Keyboard, TheUpdateWindowOpensWithItsStartButtonFocusedAndEnterPressesIt) {
  TabTo(form().Button[5]);  // "Güncelle"
  ui->Key(VK_RETURN);
  ASSERT_EQ(ui->Active(), Form3);
  EXPECT_EQ(Form3->ActiveControl(), Form3->Button1);
  EXPECT_EQ(Form3->Button1->TabOrder, 0);
  EXPECT_EQ(Form3->ProgressBar1->TabOrder, 1);
  EXPECT_EQ(Form3->Button2->TabOrder, 2);
  EXPECT_EQ(Form3->Button3->TabOrder, 3);
  // Enter presses Button1, the focused control, which starts the check.
  ui->Key(VK_RETURN);
  EXPECT_EQ(ui->Messages(), std::vector<std::string>{"İnternet Bağlantınızı Kontrol Ediniz..."})
      << "no server: the check that Enter started says so";
}

}  // namespace
