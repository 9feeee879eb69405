// A lock file or a staging folder one member of a group makes in the group's table folder, as
// another member sees it: while it is being made (the moment between its calls widened), while
// it is used, and after its run was killed. A member is never kept out by a file or folder that
// is only being made, and never opens a table whose staging folder it cannot look into.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/install_lock.h"
#include "main/table_update.h"
#include "tests/main/shell/killed_update.h"
#include "tests/support/other_user.h"
#include "tests/support/paused_calls.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Two members of `group`, each with a primary group of its own as real accounts have: what one
// makes is of its own group unless the folder gives it the shared one.
std::vector<OtherUser> TwoMembersOf(gid_t group) {
  std::vector<OtherUser> users = TwoUsersOf(group);
  gid_t own = group - 1;
  while (own > 1000 && ::getgrgid(own)) --own;
  users[1].gid = own;
  return users;
}

// The group's folder "tablolar" in `shared`, root's, of `group`, with `mode`, holding an old set the
// group may write.
std::string GroupFolder(const TempDir& shared, gid_t group, mode_t mode) {
  const std::string folder = shared.Path("tablolar");
  if (::chmod(shared.Path().c_str(), 0755) != 0 || !fs::create_directory(folder) ||
      ::chown(folder.c_str(), 0, group) != 0 || ::chmod(folder.c_str(), mode) != 0)
    return {};
  for (const char* name : {"sayisal.YG0", "sayisal.XG0", "sayisal.PX", "sayisal.DB"}) {
    const std::string file = folder + "/" + name;
    std::ofstream(file, std::ios::binary) << "eski";
    if (::chown(file.c_str(), 0, group) != 0 || ::chmod(file.c_str(), 0664) != 0) return {};
  }
  return folder;
}

// Names in `folder` that begin with `prefix`.
std::size_t Named(const std::string& folder, const std::string& prefix) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().filename().string().starts_with(prefix);
  return count;
}

// Pauses at `call` on a file or folder whose name begins with `prefix`; at nothing for no call.
PausedCalls::Picks At(const char* call, std::string prefix) {
  return [call, prefix](const std::string& made, const std::string& path) {
    return call && made == call && fs::path(path).filename().string().starts_with(prefix);
  };
}

// Two members of a group, and a folder of theirs where the group's table is made by the test.
template <typename Case>
class TwoMembers : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  }
  // `work` run as the first member, stopped where it calls the stop function it is given.
  std::unique_ptr<PausedRun> FirstMemberStopped(const std::function<void(const std::function<void()>&)>& work) {
    return std::make_unique<PausedRun>(work, [this] { return BecomeUser(users[0]); });
  }
  const gid_t group = UnusedGroup();
  const std::vector<OtherUser> users = TwoMembersOf(group);
  const TempDir shared;
};

struct LockCase {
  const char* name;
  mode_t folderMode;
  const char* pausedAt;  // the call the first member's run stops at as it makes the lock file; none: once it holds it
  friend void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }
};

class LockFileOfAMember : public TwoMembers<LockCase> {};

// The second member looks as a waiting run does at each turn: nothing is in its way, and it
// takes the lock, or finds it held. A lock file held is the group's with the group's write bit,
// with or without the folder's set-group bit. The first member's next run leaves no file behind.
TEST_P(LockFileOfAMember, NeverKeepsAnotherMemberOut) {
  const LockCase& c = GetParam();
  const std::string folder = GroupFolder(shared, group, c.folderMode);
  ASSERT_FALSE(folder.empty());

  const auto first = FirstMemberStopped(
      [&](const std::function<void()>& stop) {
        const PausedCalls paused(At(c.pausedAt, kInstallLockName), stop);
        const InstallLock lock = InstallLock::Try(folder);
        if (lock.Held() && !c.pausedAt) stop();
      });
  ASSERT_TRUE(first->Stopped());
  const OtherUserRun second = RunAs(users[1], [&] {
    const InstallLock lock = InstallLock::Try(folder);
    return LockInTheWay(folder) + "|" + std::to_string(static_cast<int>(lock.state()));
  });
  ASSERT_TRUE(second.ran);
  const InstallLock::State expected = c.pausedAt ? InstallLock::State::kHeld : InstallLock::State::kBusy;
  EXPECT_EQ(second.said, "|" + std::to_string(static_cast<int>(expected)));
  if (!c.pausedAt) {
    struct stat st {};
    ASSERT_EQ(::lstat((folder + "/" + kInstallLockName).c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(st.st_mode & 07777, 0660u) << std::oct << (st.st_mode & 07777);
  }
  ASSERT_TRUE(first->Kill());

  const OtherUserRun again = RunAs(users[0], [&] { return std::to_string(InstallLock::Try(folder).Held()); });
  ASSERT_TRUE(again.ran);
  EXPECT_EQ(again.said, "1");
  EXPECT_EQ(Named(folder, kInstallLockName), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, LockFileOfAMember,
    ::testing::Values(LockCase{"SetGroupFolderBeforeItsMode", 02775, "fchmod"},
                      LockCase{"SetGroupFolderBeforeItIsInPlace", 02775, "link"},
                      LockCase{"SetGroupFolderHeld", 02775, nullptr},
                      LockCase{"GroupFolderBeforeItsGroup", 0775, "fchown"},
                      LockCase{"GroupFolderBeforeItIsInPlace", 0775, "link"},
                      LockCase{"GroupFolderHeld", 0775, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

const StagedFiles kNewFiles{{"sayisal.YG0", "yeni YG0"}, {"sayisal.XG0", "yeni XG0"}, {"sayisal.PX", "yeni PX"},
                            {"sayisal.DB", "yeni DB"}};

// A download that stops once its first file is in.
void Download(const std::string& folder, const std::function<void()>& stop) {
  StagedDrawTable staging(FindTableHome(folder));
  std::ofstream(staging.PathOf("sayisal.YG0"), std::ios::binary) << "yarım";
  stop();
}

// An install that stops after its first move, the live set then mixed.
void Install(const std::string& folder, const std::function<void()>& stop) {
  StagedDrawTable staging(FindTableHome(folder));
  std::vector<std::string> names;
  for (const auto& [name, bytes] : kNewFiles) {
    std::ofstream(staging.PathOf(name), std::ios::binary) << bytes;
    names.push_back(name);
  }
  staging.onStep = [&](InstallStep step, int n) {
    if (step == InstallStep::kMoved && n == 1) stop();
  };
  staging.ReplaceLive(names);
}

struct StagingCase {
  const char* name;
  void (*work)(const std::string& folder, const std::function<void()>& stop);  // the first member's
  const char* pausedAt;  // the call it stops at as it makes its staging folder; none: where `work` stops
  bool killed;           // ... and is killed there before the second member looks
  mode_t mode;           // the staging folder is given this mode then, as an earlier version left it; 0: as made
  bool refused;          // the second member opens no table and updates nothing
  friend void PrintTo(const StagingCase& c, std::ostream* os) { *os << c.name; }
};

class StagingFolderOfAMember : public TwoMembers<StagingCase> {};

// The second member's start (with the lock, and without) and update judge the first member's
// staging folder; a folder it may look into without a journal is no half-done install, one with
// a journal or one it cannot look into may be. The first member's next start clears what is left.
TEST_P(StagingFolderOfAMember, IsTakenForAHalfDoneInstallOnlyWhenItMayBeOne) {
  const StagingCase& c = GetParam();
  const std::string folder = GroupFolder(shared, group, 02775);
  ASSERT_FALSE(folder.empty());

  const auto first = FirstMemberStopped(
      [&](const std::function<void()>& stop) {
        const PausedCalls paused(At(c.pausedAt, ".guncelleme-"), stop);
        c.work(folder, c.pausedAt ? [] {} : stop);
      });
  ASSERT_TRUE(first->Stopped());
  if (c.killed) {
    ASSERT_TRUE(first->Kill());
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (c.mode && entry.path().filename().string().starts_with(".guncelleme-")) {
      ASSERT_EQ(::chmod(entry.path().c_str(), c.mode), 0);
    }
  }

  const OtherUserRun second = RunAs(users[1], [&] {
    const bool mayHold = MayHoldUnfinishedInstall(FindTableHome(folder));
    const bool others = !AnotherUsersInstall(FindTableHome(folder)).empty();
    const StagedDrawTable update(FindTableHome(folder));
    return std::string(mayHold ? "yarım olabilir" : "yarım değil") + (others ? ", başkasının" : ", kimsenin değil") +
           (update.Ready() ? ", güncellenir" : ", güncellenmez");
  });
  ASSERT_TRUE(second.ran);
  EXPECT_EQ(second.said, c.refused ? "yarım olabilir, başkasının, güncellenmez" : "yarım değil, kimsenin değil, güncellenir");
  first->Kill();

  const OtherUserRun cleared = RunAs(users[0], [&] {
    const InstallLock lock = InstallLock::Try(folder);
    return lock.Held() ? ClearEndedUpdates(FindTableHome(folder)) : std::string("kilit yok");
  });
  ASSERT_TRUE(cleared.ran);
  EXPECT_EQ(cleared.said, "");
  EXPECT_EQ(Named(folder, ".guncelleme-"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, StagingFolderOfAMember,
    ::testing::Values(StagingCase{"BeforeItsMode", Download, "chmod", false, 0, false},
                      StagingCase{"BeforeItsName", Download, "renameat2", false, 0, false},
                      StagingCase{"KilledBeforeItsName", Download, "renameat2", true, 0, false},
                      StagingCase{"DownloadUnderWay", Download, nullptr, false, 0, false},
                      StagingCase{"DownloadKilled", Download, nullptr, true, 0, false},
                      StagingCase{"InstallKilled", Install, nullptr, true, 0, true},
                      StagingCase{"DownloadKilledAndClosed", Download, nullptr, true, 0700, true},
                      StagingCase{"InstallKilledAndClosed", Install, nullptr, true, 0700, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An update's staging folder removed as its run ends, just as another run's start looks into it:
// a folder gone is no half-done install.
TEST(StagingFolder, GoneAsItIsLookedAtIsNoHalfDoneInstall) {
  const TempDir install;
  auto staging = std::make_unique<StagedDrawTable>(FindTableHome(install.Path()));
  ASSERT_TRUE(staging->Ready());
  const std::string folder = staging->Dir();
  const PausedCalls ends([&](const std::string& call, const std::string& path) {
    return call == "faccessat" && path == folder && staging;
  }, [&] { staging.reset(); });
  EXPECT_FALSE(MayHoldUnfinishedInstall(FindTableHome(install.Path())));
  EXPECT_EQ(staging, nullptr);
}

}  // namespace
