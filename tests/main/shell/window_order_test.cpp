// Which of the main and the statistics window stays on top, and the buttons that open windows
// and outside programs.
#include <stdlib.h>

#include "tests/main/shell/shell_fixture.h"

namespace {

using WindowOrder = MainWindowTest;

TEST_F(WindowOrder, WithTheStatisticsWindowHiddenBothStayNormal) {
  ui->Activate(Form2);  // as if it had been active before
  ui->Activate(Form1);
  EXPECT_EQ(Form1->FormStyle, fsNormal);
  EXPECT_EQ(Form2->FormStyle, fsNormal);
}

TEST_F(WindowOrder, TheWindowActivatedLastStaysOnTop) {
  Click(form().Button[6]);  // "İstatistik"
  ASSERT_TRUE(ui->IsShown(Form2));
  EXPECT_EQ(ui->Active(), Form2);
  EXPECT_EQ(Form2->FormStyle, fsStayOnTop);
  EXPECT_EQ(Form1->FormStyle, fsNormal);

  ui->Activate(Form1);
  EXPECT_EQ(Form1->FormStyle, fsStayOnTop);
  EXPECT_EQ(Form2->FormStyle, fsNormal);

  ui->Activate(Form2);
  EXPECT_EQ(Form2->FormStyle, fsStayOnTop);
  EXPECT_EQ(Form1->FormStyle, fsNormal);
}

TEST_F(WindowOrder, StatisticsAgainBringsTheSameWindowForward) {
  Click(form().Button[6]);
  const DrawTally count = Form2->DrawCount;
  ui->Activate(Form1);
  Click(form().Button[6]);
  EXPECT_EQ(ui->ShowCount(Form2), 2);
  EXPECT_EQ(ui->ShownForms().back(), Form2);
  EXPECT_EQ(Form2->FormStyle, fsStayOnTop);
  EXPECT_EQ(Form1->FormStyle, fsNormal);
  EXPECT_EQ(Form2->DrawCount, count);
}

TEST_F(WindowOrder, AboutShowsOneWindowThatClosingHides) {
  Click(form().Button[8]);
  Click(form().Button[8]);
  EXPECT_EQ(ui->ShowCount(Form4), 2);
  EXPECT_EQ(Application->Forms().size(), 4u);
  EXPECT_EQ(Form4->Label2->Caption, "Zuvmar Pro 1.00");
  ui->CloseByUser(Form4);
  EXPECT_FALSE(Form4->Visible);
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(WindowOrder, UpdateWindowOpensClearedAndMakesTheMainWindowNormal) {
  Click(form().Button[6]);
  ui->Activate(Form1);
  ASSERT_EQ(Form1->FormStyle, fsStayOnTop);
  Form3->Label1->Caption = "eski";
  Form3->ProgressBar1->Position = 40;

  Click(form().Button[5]);  // "Güncelle"
  EXPECT_TRUE(ui->IsShown(Form3));
  EXPECT_EQ(Form1->FormStyle, fsNormal);
  EXPECT_EQ(Form3->Label1->Caption, "");
  EXPECT_EQ(Form3->Label2->Caption, "");
  EXPECT_EQ(Form3->ProgressBar1->Position, 0);
  EXPECT_EQ(Form3->Width, 690);
}

TEST_F(WindowOrder, ClosingTheMainWindowEndsTheProgram) {
  ui->CloseByUser(Form1);
  EXPECT_TRUE(Application->Terminated());
}

// "Kombinasyon" and "Yardım" start programs of their own: stand-ins leave a mark.
class OutsidePrograms : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    const char* path = getenv("PATH");
    oldPath = path ? path : "";
    std::filesystem::create_directory(install.Path("bin"));
    setenv("PATH", (install.Path("bin") + ":" + oldPath).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    MainWindowTest::TearDown();
  }
  std::string oldPath;
};

TEST_F(OutsidePrograms, CombinationProgramStartsWhenInstalledAndIsMissedAloudOtherwise) {
  Click(form().Button[7]);
  EXPECT_EQ(ui->Messages(), std::vector<std::string>{"Kombinasyon programı bulunamadı: " +
                                                      install.Path("rerorazeveraror")});

  WriteScript(install.Path("rerorazeveraror"), "touch \"$DUREVIRORE_HOME/combination\"");
  Click(form().Button[7]);
  EXPECT_TRUE(WaitForFile(install.Path("combination")));
  EXPECT_EQ(ui->Messages().size(), 1u) << "started without a word";
}

TEST_F(OutsidePrograms, HelpOpensTheHelpPageWithTheDesktopViewer) {
  WriteScript(install.Path("bin/xdg-open"),
              "echo \"$1\" > \"$DUREVIRORE_HOME/opening\" && mv \"$DUREVIRORE_HOME/opening\" \"$DUREVIRORE_HOME/opened\"");
  install.Write("help.html", "<html></html>");
  Click(form().Button[9]);

  ASSERT_TRUE(WaitForFile(install.Path("opened")));
  EXPECT_EQ(ReadBytes(install.Path("opened")), install.Path("help.html") + "\n");
  EXPECT_TRUE(ui->Messages().empty());
}

// With no program for web pages xdg-open ends with 3: both windows' "Yardım" say so and where the
// page is, and so they do for a page that is not there. The loop turns while xdg-open decides:
// this stand-in ends only once work the loop runs during the wait has left a file.
TEST_F(OutsidePrograms, HelpThatCannotOpenSaysWhyAndWhereThePageIs) {
  WriteScript(install.Path("bin/xdg-open"), "while [ ! -e \"$DUREVIRORE_HOME/go\" ]; do sleep 0.02; done; exit 3");
  install.Write("help.html", "<html></html>");
  install.Write("help2.html", "<html></html>");
  install.Write("go", "");
  const std::string noViewer =
      "Yardım sayfalarını gösterecek bir program bulunamadı. Sayfayı bir web tarayıcısıyla kendiniz açabilirsiniz:\n";

  Click(form().Button[6]);  // "İstatistik"
  Click(Form2->Label[315]);
  std::filesystem::remove(install.Path("go"));
  ui->Post([&] { install.Write("go", ""); });
  Click(form().Button[9]);
  std::filesystem::remove(install.Path("help.html"));
  Click(form().Button[9]);

  EXPECT_EQ(ui->Messages(), (std::vector<std::string>{noViewer + install.Path("help2.html"),
                                                      noViewer + install.Path("help.html"),
                                                      "Yardım sayfası bulunamadı:\n" + install.Path("help.html")}));
}

// A double click on "Yardım": the button takes the second press as a second click, and the loop
// runs it while xdg-open decides. That click asks for the page already being opened: one xdg-open,
// one message. Once the first is settled, the next click asks anew.
TEST_F(OutsidePrograms, DoubleClickedHelpAsksTheDesktopOnceAndSaysSoOnce) {
  WriteScript(install.Path("bin/xdg-open"),
              "echo run >> \"$DUREVIRORE_HOME/runs\"\n"
              "while [ ! -e \"$DUREVIRORE_HOME/go\" ]; do sleep 0.02; done; exit 3");
  install.Write("help.html", "<html></html>");
  int x = 0, y = 0;
  form().Button[9]->PositionInForm(x, y);
  x += 10;
  y += 5;
  ui->Post([&] {
    ui->PressAt(Form1, x, y);  // within the double-click time: the fake clock stands still
    install.Write("go", "");
  });
  ui->PressAt(Form1, x, y);
  EXPECT_EQ(ReadBytes(install.Path("runs")), "run\n");
  EXPECT_EQ(ui->Messages().size(), 1u);

  ui->Advance(kDoubleClickMs + 1);
  ui->PressAt(Form1, x, y);
  EXPECT_EQ(ReadBytes(install.Path("runs")), "run\nrun\n");
  EXPECT_EQ(ui->Messages().size(), 2u);
}

}  // namespace
