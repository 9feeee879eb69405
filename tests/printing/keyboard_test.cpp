// The printing window worked from the keyboard alone.
#include <string>
#include <vector>

#include "printing_fixture.h"

namespace {

class PrintingKeyboard : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    // The second coupon's first column gets six numbers, and the window is open before each test
    // begins.
    WriteHandoff(HandoffWith(2, 0, {5, 12, 23, 34, 41, 49}));
    Start();
  }
  // Presses Tab count times and records the focused control after each press, so the list starts
  // one step past the initial focus.
  std::vector<TWinControl*> TabWalk(int count) {
    std::vector<TWinControl*> seen;
    for (int i = 0; i < count; ++i) {
      ui->Key(VK_TAB);
      seen.push_back(form().ActiveControl());
    }
    return seen;
  }
};

TEST_F(PrintingKeyboard, TabVisitsTheButtonsTheChosenCouponAndThePages) {
  TForm1& f = form();
  EXPECT_EQ(f.ActiveControl(), f.Button[1]) << "\"Kupon Yazdır\" has the focus when the window opens";
  // After Button[2] the focus goes to the coupon group, the page control and that page's
  // Button[7], then back round to Button[1].
  EXPECT_EQ(TabWalk(9), (std::vector<TWinControl*>{f.Button[5], f.Button[3], f.Button[4], f.Button[6], f.Button[2],
                                                    f.RadioButton[21], f.PageControl1, f.Button[7], f.Button[1]}))
      << "the dot pitch page's button follows its tabs";
}

TEST_F(PrintingKeyboard, ArrowsChooseTheCouponAndCtrlTabTurnsThePages) {
  TForm1& f = form();
  while (f.ActiveControl() != f.RadioButton[21]) ui->Key(VK_TAB);
  // From RadioButton[21], two Down presses go to 1 and then 2.
  ui->Key(VK_DOWN);
  ui->Key(VK_DOWN);
  EXPECT_TRUE(f.RadioButton[2]->Checked);
  EXPECT_EQ(f.Panel[5]->Caption, "2. Kupon") << "the coupon's own click handler ran";
  // Two Up presses go back from 2 through 1 to 21, and a third goes on to 20.
  ui->Key(VK_UP);
  ui->Key(VK_UP);
  EXPECT_TRUE(f.RadioButton[21]->Checked);
  EXPECT_EQ(f.CouponLabel()->Caption, "Test Kuponu");
  ui->Key(VK_UP);
  EXPECT_TRUE(f.RadioButton[20]->Checked) << "round the end of the group";
  EXPECT_TRUE(f.RadioButton[20]->Focused());
  EXPECT_GT(f.ScrollBox1->VertScrollBar->Position, 0) << "scrolled to show the last coupon";

  // Ctrl+Tab turns from the first page to the second, and Tab then reaches that page's check box
  // after the page control.
  ui->Key(VK_TAB, ssCtrl);
  EXPECT_EQ(f.PageControl1->ActivePage, f.TabSheet[2]);
  ui->Key(VK_TAB);
  EXPECT_EQ(f.ActiveControl(), f.PageControl1);
  ui->Key(VK_TAB);
  EXPECT_EQ(f.ActiveControl(), f.CheckBox1) << "the coupon page's check box";
  // Going back a page moves the focus from the check box, which was on the page that left, to the
  // page control.
  ui->Key(VK_TAB, ssCtrl | ssShift);
  EXPECT_EQ(f.PageControl1->ActivePage, f.TabSheet[1]);
  EXPECT_EQ(f.ActiveControl(), f.PageControl1) << "the focus leaves the page that went";
  // With the page control focused, two Right presses go from the first page to the third.
  ui->Key(VK_RIGHT);
  ui->Key(VK_RIGHT);
  EXPECT_EQ(f.PageControl1->ActivePage, f.TabSheet[3]);
}

// The side panel is hidden for the picture with the button that has the focus: the focus comes
// back with it, after a print by Space, Enter or a click, and after a failed one's message.
TEST_F(PrintingKeyboard, KuponYazdirKeepsTheFocusThroughEveryPrint) {
  TForm1& f = form();
  // The focus starts on Button[1], so Space and Enter both press it, each adding one print.
  ui->Key(VK_SPACE);
  EXPECT_EQ(ui->Prints().size(), 1u);
  EXPECT_EQ(f.ActiveControl(), f.Button[1]);
  ui->Key(VK_SPACE);
  EXPECT_EQ(ui->Prints().size(), 2u) << "Space again prints again";
  ui->Key(VK_RETURN);
  EXPECT_EQ(ui->Prints().size(), 3u);
  Click(f.Button[1]);
  EXPECT_EQ(ui->Prints().size(), 4u);
  // The failing print adds an error, not a print, so the count goes from 4 only to 5 after the
  // next Space.
  ui->FailNextPrint("Yazıcı yok.");
  ui->Key(VK_SPACE);
  EXPECT_EQ(ui->Errors(), std::vector<std::string>{"Yazıcı yok."});
  EXPECT_EQ(f.ActiveControl(), f.Button[1]);
  ui->Key(VK_SPACE);
  EXPECT_EQ(ui->Prints().size(), 5u);
}

TEST_F(PrintingKeyboard, TheDotPitchWindowsYazdirKeepsTheFocusThroughAPrint) {
  // The dot-pitch window must open with Button1 focused, so two Space presses give two prints.
  Click(form().Button[7]);
  ASSERT_EQ(ui->Active(), Form2);
  ASSERT_EQ(Form2->ActiveControl(), Form2->Button1);
  ui->Key(VK_SPACE);
  ui->Key(VK_SPACE);
  EXPECT_EQ(ui->Prints().size(), 2u);
  EXPECT_EQ(Form2->ActiveControl(), Form2->Button1);
}

}  // namespace
