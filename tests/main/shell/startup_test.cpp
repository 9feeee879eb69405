// The program's start: windows in their order, only the main window shown, a draw table that
// does not open ending the start after the error box, and what killed updates left put right
// before the table opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "main/analiz.h"
#include "main/bilgi.h"
#include "main/down.h"
#include "main/giris.h"
#include "main/install_lock.h"
#include "main/install_wait.h"
#include "main/startup.h"
#include "main/zuvana.h"
#include "platform/ui/headless/headless.h"
#include "tests/main/shell/killed_update.h"
#include "tests/main/shell/shell_fixture.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_install.h"

namespace {

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  // The window that tells of a wait for another run's install, while it is shown.
  TInstallWaitForm* WaitNotice() const {
    for (TForm* form : ui.ShownForms())
      if (auto* notice = dynamic_cast<TInstallWaitForm*>(form)) return notice;
    return nullptr;
  }

  // Starts the program and ends its wait for another run's install as soon as the window telling
  // of it shows, by its button or by its close box; what that window said, empty if none showed.
  std::string StartEndingTheWait(bool byButton, bool& started) {
    std::string told;
    auto pump = std::make_shared<aside::Pump>();
    *pump = aside::SetPump([&, pump](int maxWaitMs) {
      (*pump)(maxWaitMs);
      TInstallWaitForm* notice = WaitNotice();
      if (!notice || !told.empty()) return;
      told = notice->Label1->Caption;
      if (byButton)
        ui.Click(notice->Button1);
      else
        ui.CloseByUser(notice);
    });
    started = StartUp();
    aside::SetPump(*pump);
    return told;
  }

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
  bool toldAtOnce = false;
  auto pump = std::make_shared<aside::Pump>();
  *pump = aside::SetPump([&, pump](int maxWaitMs) {
    (*pump)(maxWaitMs);
    if (++turns == 1) toldAtOnce = WaitNotice() != nullptr;
    if (turns == 3) {
      windowsBeforeTheRelease = Form1 != nullptr;
      holder.Release();
    }
  });
  const bool started = StartUp();
  aside::SetPump(*pump);

  ASSERT_TRUE(started);
  EXPECT_GE(turns, 3);
  EXPECT_TRUE(toldAtOnce);
  EXPECT_EQ(WaitNotice(), nullptr);  // gone with the wait
  EXPECT_FALSE(windowsBeforeTheRelease);
  EXPECT_TRUE(Form1->Table1->Active());
  EXPECT_TRUE(ui.Errors().empty());
}

// The user ends the wait, by its button or by closing its window: the program ends at once, with
// nothing to tell, no table opened, and what an ended run left (here a killed download) untouched.
class EndedWait : public StartUpTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndedWait, EndsTheProgramAndTouchesNoFile) {
  install.CopySampleTable();
  ASSERT_TRUE(KilledDownload(install.Path()));
  const std::vector<std::string> leftBefore = StagingFolders(install.Path());
  InstallLock holder = InstallLock::Try(install.Path());
  ASSERT_TRUE(holder.Held());
  bool started = true;
  const std::string told = StartEndingTheWait(GetParam(), started);

  EXPECT_FALSE(started);
  EXPECT_NE(told.find("başka bir kopyası çekiliş dosyalarını güncelliyor"), std::string::npos) << told;
  EXPECT_TRUE(ui.Errors().empty());
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(Form1, nullptr);
  EXPECT_TRUE(ui.ShownForms().empty());
  EXPECT_TRUE(holder.Held());
  EXPECT_EQ(StagingFolders(install.Path()), leftBefore);
}

INSTANTIATE_TEST_SUITE_P(Shell, EndedWait, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "ByItsButton" : "ByItsCloseBox"); });

// Another user's lock file (root's, 0600, left by a killed run) that this user cannot open: a
// start that finds a half-done install of this user's leaves it as it is, opens no table and
// names the file in the way with how to remove it; with nothing to recover it starts as usual.
TEST_F(StartUpTest, AnotherUsersLockFileKeepsTheRecoveryOut) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  install.CopySampleTable();
  ASSERT_EQ(::chmod(install.Path().c_str(), 0755), 0);
  for (const char* name : {"", "sayisal.DB", "sayisal.PX"}) ASSERT_TRUE(GiveToOtherUser(install.Path(name)));
  const std::string lockFile = install.Path(kInstallLockName);
  install.Write(kInstallLockName, "");
  ASSERT_EQ(::chmod(lockFile.c_str(), 0600), 0);
  const auto startAsOtherUser = [&] {
    return RunAsOtherUser([&] {
      const bool started = StartUp();
      std::string said = started ? "started" : "stopped";
      for (const std::string& error : ui.Errors()) said += "\n" + error;
      return said;
    });
  };

  const OtherUserRun clean = startAsOtherUser();
  ASSERT_TRUE(clean.ran);
  EXPECT_EQ(clean.said, "started");

  const TableBytes next = DrawTableBytes(3625);
  const StagedFiles files{
      {"sayisal.YG0", next.yg0}, {"sayisal.XG0", next.xg0}, {"sayisal.PX", next.px}, {"sayisal.DB", next.db}};
  const OtherUserRun killed = RunAsOtherUser(
      [&] { return std::string(KilledInstall(install.Path(), files, InstallStep::kMoved, 2) ? "killed" : "not"); });
  ASSERT_TRUE(killed.ran);
  ASSERT_EQ(killed.said, "killed");
  ASSERT_TRUE(install.Exists(kInstallLockName));  // root's, still there
  const std::string table = install.Read("sayisal.DB"), index = install.Read("sayisal.PX");
  const std::vector<std::string> left = StagingFolders(install.Path());
  ASSERT_EQ(left.size(), 1u);

  const OtherUserRun start = startAsOtherUser();
  ASSERT_TRUE(start.ran);
  EXPECT_TRUE(start.said.starts_with("stopped\nYarım kalmış bir çekiliş güncellemesi var")) << start.said;
  EXPECT_NE(start.said.find("Güncelleme kilidi " + lockFile + " başka bir kullanıcının (root)"), std::string::npos)
      << start.said;
  EXPECT_NE(start.said.find("rm -f '" + lockFile + "'"), std::string::npos) << start.said;
  EXPECT_EQ(install.Read("sayisal.DB"), table);
  EXPECT_EQ(install.Read("sayisal.PX"), index);
  EXPECT_EQ(StagingFolders(install.Path()), left);
}

// Another user of the group holds the lock of the group's table as this user's program starts:
// the small window that tells of the wait says whose program it is (not whose the lock file is).
TEST_F(StartUpTest, AWaitForAnotherUsersInstallNamesThatUser) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const gid_t group = UnusedGroup();
  const std::vector<OtherUser> users = TwoUsersOf(group);
  const TempDir shared, secondInstall;
  ASSERT_EQ(::chmod(shared.Path().c_str(), 0755), 0);
  const std::string folder = shared.Path("tablolar");
  std::filesystem::create_directory(folder);
  ASSERT_TRUE(::chown(folder.c_str(), 0, group) == 0 && ::chmod(folder.c_str(), 02775) == 0);
  install.CopySampleTable();
  for (const char* name : {"sayisal.DB", "sayisal.PX"}) {
    const std::string file = folder + "/" + name;
    std::filesystem::rename(install.Path(name), file);
    ASSERT_TRUE(::chown(file.c_str(), 0, group) == 0 && ::chmod(file.c_str(), 0664) == 0);
    std::filesystem::create_symlink(file, secondInstall.Path(name));
  }
  ASSERT_EQ(::chown(secondInstall.Path().c_str(), users[1].uid, users[1].gid), 0);
  // Left by a killed run of root's: the file's owner is not whose run holds the lock now.
  const std::string lockFile = folder + "/" + kInstallLockName;
  std::ofstream(lockFile).close();
  ASSERT_TRUE(::chown(lockFile.c_str(), 0, group) == 0 && ::chmod(lockFile.c_str(), 0660) == 0);
  PausedRun holder(
      [&](const std::function<void()>& stop) {
        const InstallLock lock = InstallLock::Try(folder);
        if (lock.Held()) stop();
      },
      [&] { return BecomeUser(users[0]); });
  ASSERT_TRUE(holder.Stopped());

  const OtherUserRun run = RunAs(users[1], [&] {
    ::setenv("DUREVIRORE_HOME", secondInstall.Path().c_str(), 1);
    bool started = true;
    const std::string told = StartEndingTheWait(true, started);
    return (started ? "started\n" : "stopped\n") + told;
  });
  ASSERT_TRUE(run.ran);
  EXPECT_TRUE(run.said.starts_with("stopped\nBaşka bir kullanıcının (nobody) açtığı program çekiliş dosyalarını "
                                   "güncelliyor; program, güncelleme bitince açılacak"))
      << run.said;
}

// Two users of one group keep the table in a set-group folder of the group's, each install folder
// linking to its files: the four files, or the two the sample has (the update makes the other two
// there). A third user, not of the group, may read them. The first user's update is killed after
// each of its moves: neither other user's start opens anything of the mixed set, both are told
// whose install it is and who must start the program; the first user's start then finishes it,
// and the others' open it.
struct SharedKillCase {
  const char* name;
  bool fourFiles;  // else the sample's two
  int moves;       // made before the kill
  friend void PrintTo(const SharedKillCase& c, std::ostream* os) { *os << c.name; }
};

class KilledSharedInstall : public StartUpTest, public ::testing::WithParamInterface<SharedKillCase> {};

TEST_P(KilledSharedInstall, IsNeverOpenedMixedAndItsOwnersStartMakesItWhole) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const gid_t group = UnusedGroup();
  std::vector<OtherUser> users = TwoUsersOf(group);
  users.push_back(AnOutsiderBelow(users[1].uid));
  const TempDir shared, secondInstall, outsiderInstall;
  ASSERT_EQ(::chmod(shared.Path().c_str(), 0755), 0);
  const std::string folder = shared.Path("tablolar");
  std::filesystem::create_directory(folder);
  ASSERT_TRUE(::chown(folder.c_str(), 0, group) == 0 && ::chmod(folder.c_str(), 02775) == 0);
  const TableBytes old = DrawTableBytes(3624), next = DrawTableBytes(3625);
  const StagedFiles oldFiles{
      {"sayisal.YG0", old.yg0}, {"sayisal.XG0", old.xg0}, {"sayisal.PX", old.px}, {"sayisal.DB", old.db}};
  const StagedFiles newFiles{
      {"sayisal.YG0", next.yg0}, {"sayisal.XG0", next.xg0}, {"sayisal.PX", next.px}, {"sayisal.DB", next.db}};
  const std::vector<std::string> installs{install.Path(), secondInstall.Path(), outsiderInstall.Path()};
  for (const auto& [name, bytes] : oldFiles) {
    if (!GetParam().fourFiles && (name == "sayisal.YG0" || name == "sayisal.XG0")) continue;
    const std::string file = folder + "/" + name;
    std::ofstream(file, std::ios::binary) << bytes;
    ASSERT_TRUE(::chown(file.c_str(), 0, group) == 0 && ::chmod(file.c_str(), 0664) == 0);
    for (const std::string& dir : installs) std::filesystem::create_symlink(file, dir + "/" + name);
  }
  for (std::size_t i = 0; i < installs.size(); ++i) {
    ASSERT_EQ(::chmod(installs[i].c_str(), 0755), 0);
    ASSERT_EQ(::chown(installs[i].c_str(), users[i].uid, users[i].gid), 0);
  }
  const auto startAs = [&](std::size_t i) {
    const OtherUserRun run = RunAs(users[i], [&] {
      ::setenv("DUREVIRORE_HOME", installs[i].c_str(), 1);
      const bool started = StartUp();
      std::string said = started ? "started " + std::to_string(Form2->DrawCount) : "stopped";
      for (const std::string& error : ui.Errors()) said += "\n" + error;
      return said;
    });
    EXPECT_TRUE(run.ran) << "user " << users[i].uid;
    return run.said;
  };
  const auto table = [&] {
    std::string bytes;
    for (const auto& [name, unused] : oldFiles) bytes += ReadBytes(folder + "/" + name) + "|";
    return bytes;
  };

  const OtherUserRun killed = RunAs(users[0], [&] {
    return std::string(KilledInstall(installs[0], newFiles, InstallStep::kMoved, GetParam().moves) ? "killed" : "not");
  });
  ASSERT_TRUE(killed.ran);
  ASSERT_EQ(killed.said, "killed");
  const std::string left = table();

  for (const std::size_t other : {1u, 2u}) {
    const std::string refused = startAs(other);
    EXPECT_TRUE(refused.starts_with("stopped\nÇekiliş dosyalarının başka bir kullanıcının (nobody) yarım kalmış bir "
                                    "güncellemesi var (" + folder + "/.guncelleme-"))
        << "user " << users[other].uid << ": " << refused;
    EXPECT_NE(refused.find("nobody kullanıcısının programı bir kez başlatması gerekiyor"), std::string::npos) << refused;
    EXPECT_NE(refused.find("\nYönetici için: nobody kullanıcısı programı artık başlatamıyorsa"), std::string::npos)
        << refused;
    EXPECT_EQ(table(), left);
  }

  EXPECT_EQ(startAs(0), "started 3625");
  const std::string whole = next.yg0 + "|" + next.xg0 + "|" + next.px + "|" + next.db + "|";
  EXPECT_EQ(table(), whole);
  EXPECT_EQ(startAs(1), "started 3625");
  EXPECT_EQ(startAs(2), "started 3625");
  EXPECT_EQ(table(), whole);
}

INSTANTIATE_TEST_SUITE_P(Shell, KilledSharedInstall,
                         ::testing::Values(SharedKillCase{"TwoFilesAfterMove1", false, 1},
                                           SharedKillCase{"TwoFilesAfterMove2", false, 2},
                                           SharedKillCase{"TwoFilesAfterMove3", false, 3},
                                           SharedKillCase{"TwoFilesAfterMove4", false, 4},
                                           SharedKillCase{"FourFilesAfterMove1", true, 1},
                                           SharedKillCase{"FourFilesAfterMove2", true, 2},
                                           SharedKillCase{"FourFilesAfterMove3", true, 3},
                                           SharedKillCase{"FourFilesAfterMove4", true, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
