// The program's start: windows in their order, only the main window shown, a draw table that
// does not open ending the start after the error box, and what killed updates left put right
// before the table opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/analiz.h"
#include "main/bilgi.h"
#include "main/down.h"
#include "main/giris.h"
#include "main/install_lock.h"
#include "main/startup.h"
#include "main/zuvana.h"
#include "platform/ui/headless/headless.h"
#include "tests/main/shell/killed_update.h"
#include "tests/main/shell/shell_fixture.h"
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

// The indexes are new, the table and its primary index old, when the program starts again: in
// the files the kill left, or in copies of them all (moved to another disk, restored).
class KilledInstallAtStart : public StartUpTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KilledInstallAtStart, IsFinishedBeforeTheTableOpens) {
  install.CopySampleTable();
  const TableBytes next = DrawTableBytes(3625);
  const StagedFiles files{
      {"sayisal.YG0", next.yg0}, {"sayisal.XG0", next.xg0}, {"sayisal.PX", next.px}, {"sayisal.DB", next.db}};
  ASSERT_TRUE(KilledInstall(install.Path(), files, InstallStep::kMoved, 2));
  ASSERT_NE(install.Read("sayisal.PX"), next.px);
  if (GetParam()) CopyToNewFiles(install.Path());

  ASSERT_TRUE(StartUp());
  EXPECT_EQ(Form2->DrawCount, 3625);
  EXPECT_EQ(Form1->Table1->RecordCount(), 3625);
  for (const auto& [name, bytes] : files) EXPECT_EQ(install.Read(name), bytes) << name;
  EXPECT_TRUE(StagingFolders(install.Path()).empty());
  EXPECT_TRUE(ui.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Shell, KilledInstallAtStart, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Copied" : "InPlace"); });

// A download killed, and a removal killed once its marker was gone, leaving the folder empty.
TEST_F(StartUpTest, AKilledDownloadIsClearedAway) {
  install.CopySampleTable();
  ASSERT_TRUE(KilledDownload(install.Path()));
  ASSERT_TRUE(KilledDownload(install.Path()));
  const std::string emptied = install.Path(StagingFolders(install.Path()).at(0));
  for (const auto& entry : std::filesystem::directory_iterator(emptied)) std::filesystem::remove(entry.path());
  ASSERT_TRUE(StartUp());
  EXPECT_TRUE(StagingFolders(install.Path()).empty());
  EXPECT_EQ(Form2->DrawCount, kSampleDraws);
}

// A killed install whose undo is blocked by a folder where a file must go back: the start tells
// so and opens no table, and the next start, with the way clear, puts the old set back.
TEST_F(StartUpTest, AnInstallThatCanBeNeitherFinishedNorUndoneEndsTheStart) {
  install.CopySampleTable();
  const std::string oldTable = install.Read("sayisal.DB");
  const std::string oldIndex = install.Read("sayisal.PX");
  const TableBytes next = DrawTableBytes(3625);
  const StagedFiles files{
      {"sayisal.YG0", next.yg0}, {"sayisal.XG0", next.xg0}, {"sayisal.PX", next.px}, {"sayisal.DB", next.db}};
  ASSERT_TRUE(KilledInstall(install.Path(), files, InstallStep::kMoved, 3));
  std::filesystem::remove(install.Path("sayisal.PX"));
  std::filesystem::create_directories(install.Path("sayisal.PX/dolu"));

  EXPECT_FALSE(StartUp());
  ASSERT_EQ(ui.Errors().size(), 1u);
  EXPECT_TRUE(ui.Errors()[0].starts_with("Yarım kalmış bir çekiliş güncellemesi tamamlanamadı")) << ui.Errors()[0];
  EXPECT_NE(ui.Errors()[0].find("Ayrıntı: "), std::string::npos);
  EXPECT_EQ(Form2, nullptr);
  EXPECT_EQ(StagingFolders(install.Path()).size(), 1u);

  std::filesystem::remove_all(install.Path("sayisal.PX"));
  ResetApplication();
  ResetProgramState();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(install.Read("sayisal.DB"), oldTable);
  EXPECT_EQ(install.Read("sayisal.PX"), oldIndex);
  EXPECT_FALSE(install.Exists("sayisal.YG0"));
  EXPECT_FALSE(install.Exists("sayisal.XG0"));
  EXPECT_TRUE(StagingFolders(install.Path()).empty());
  EXPECT_EQ(Form2->DrawCount, kSampleDraws);
}

// Another run holds the install lock as the program starts: the start waits for it to end before
// it clears anything or opens the table.
TEST_F(StartUpTest, WaitsForAnotherRunsInstallToEnd) {
  install.CopySampleTable();
  InstallLock holder = InstallLock::Try(install.Path());
  ASSERT_TRUE(holder.Held());
  int turns = 0;
  bool windowsBeforeTheRelease = true;
  auto pump = std::make_shared<aside::Pump>();
  *pump = aside::SetPump([&, pump](int maxWaitMs) {
    (*pump)(maxWaitMs);
    if (++turns == 3) {
      windowsBeforeTheRelease = Form1 != nullptr;
      holder.Release();
    }
  });
  const bool started = StartUp();
  aside::SetPump(*pump);

  ASSERT_TRUE(started);
  EXPECT_GE(turns, 3);
  EXPECT_FALSE(windowsBeforeTheRelease);
  EXPECT_TRUE(Form1->Table1->Active());
  EXPECT_TRUE(ui.Errors().empty());
}

}  // namespace
