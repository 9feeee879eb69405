// The program's start: windows in their order, only the main window shown, and a draw table that
// does not open ending the start after the error box.
#include <gtest/gtest.h>

#include <vector>

#include "main/analiz.h"
#include "main/bilgi.h"
#include "main/down.h"
#include "main/giris.h"
#include "main/startup.h"
#include "main/zuvana.h"
#include "platform/ui/headless/headless.h"
#include "tests/support/temp_install.h"

namespace {

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  TempInstall install;
  HeadlessSession session;
  HeadlessBackend& ui = session.ui;
};

TEST_F(StartUpTest, BuildsTheWindowsInOrderAndShowsOnlyTheMainWindow) {
  install.CopySampleTable();
  ASSERT_TRUE(StartUp());

  const std::vector<TForm*> expected = {Form5, Form1, Form2, Form3, Form4};
  EXPECT_EQ(Application->Forms(), expected);
  EXPECT_EQ(Application->MainForm(), Form1);
  EXPECT_TRUE(Application->MainFormOnTaskBar);
  EXPECT_EQ(ui.ShowCount(Form5), 1);  // the splash, gone again
  EXPECT_TRUE(ui.ShownForms().empty());
  EXPECT_EQ(Form2->DrawCount, kSampleDraws);
  EXPECT_TRUE(Form1->Table1->Active());
  EXPECT_TRUE(Form2->Table1->Active());
}

TEST_F(StartUpTest, TheMessageLoopShowsTheMainWindowAloneUntilItCloses) {
  install.CopySampleTable();
  ASSERT_TRUE(StartUp());
  std::vector<TForm*> shownWhileRunning;
  ui.Post([&] {
    shownWhileRunning = ui.ShownForms();
    Form1->Close();
  });

  Application->Run();
  EXPECT_EQ(shownWhileRunning, std::vector<TForm*>{Form1});
  EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(StartUpTest, ADrawTableThatDoesNotOpenEndsTheProgramAfterTheErrorBox) {
  install.Write("sayisal.DB", "not a table");

  EXPECT_EQ(WinMain(), 0);
  EXPECT_EQ(ui.Errors().size(), 1u);
  EXPECT_EQ(Form2, nullptr);
  EXPECT_EQ(ui.ShowCount(Form5), 1);
  for (TForm* form : Application->Forms())
    if (form != Form5) {
      EXPECT_EQ(ui.ShowCount(form), 0) << form->Name;
    }
}

}  // namespace
