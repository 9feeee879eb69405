// One install at a time over an install folder: the lock is held by one run, given up when that
// run ends however it ends, and leaves no file behind.
#include <gtest/gtest.h>

#include <chrono>

#include "main/install_lock.h"
#include "tests/main/shell/killed_update.h"
#include "tests/support/temp_dir.h"

namespace {

using State = InstallLock::State;

TEST(InstallLock, OneHolderAtATimeAndNoFileLeft) {
  const TempDir dir;
  InstallLock first = InstallLock::Try(dir.Path());
  ASSERT_TRUE(first.Held());
  EXPECT_EQ(InstallLock::Try(dir.Path()).state(), State::kBusy);
  first.Release();
  EXPECT_EQ(dir.EntryCount(), 0u);
  InstallLock second = InstallLock::Try(dir.Path());
  EXPECT_TRUE(second.Held());
  InstallLock moved = std::move(second);  // the lock goes with the object
  EXPECT_EQ(InstallLock::Try(dir.Path()).state(), State::kBusy);
}

TEST(InstallLock, ARunKilledHoldingItLetsGo) {
  const TempDir dir;
  ASSERT_TRUE(KillWhen([&](const std::function<void()>& stop) {
    const InstallLock lock = InstallLock::Try(dir.Path());
    if (lock.Held()) stop();
  }));
  EXPECT_TRUE(InstallLock::Try(dir.Path()).Held());
  EXPECT_EQ(dir.EntryCount(), 0u);
}

TEST(InstallLock, NoFolderNoLock) {
  const TempDir dir;
  const InstallLock lock = InstallLock::Try(dir.Path("yok"));
  EXPECT_EQ(lock.state(), State::kUnavailable);
  EXPECT_NE(lock.Failure().find(dir.Path("yok")), std::string::npos) << lock.Failure();
}

TEST(InstallLock, AWaitEndsWhenTheHolderLetsGo) {
  const TempDir dir;
  InstallLock holder = InstallLock::Try(dir.Path());
  ASSERT_TRUE(holder.Held());
  int waitingSaid = 0, turns = 0;
  const InstallLock lock = WaitForInstallLock(
      dir.Path(), std::chrono::minutes(5),
      [&] {
        if (++turns == 3) holder.Release();
        return false;
      },
      [&] { ++waitingSaid; });
  EXPECT_TRUE(lock.Held());
  EXPECT_EQ(waitingSaid, 1);
}

TEST(InstallLock, AWaitEndsAtItsLimitOrWhenStopped) {
  const TempDir dir;
  const InstallLock holder = InstallLock::Try(dir.Path());
  ASSERT_TRUE(holder.Held());
  EXPECT_EQ(WaitForInstallLock(dir.Path(), std::chrono::milliseconds(100)).state(), State::kBusy);
  EXPECT_EQ(WaitForInstallLock(dir.Path(), std::chrono::minutes(5), [] { return true; }).state(), State::kBusy);
  const TempDir other;
  int waitingSaid = 0;
  const InstallLock free = WaitForInstallLock(other.Path(), std::chrono::minutes(5), {}, [&] { ++waitingSaid; });
  EXPECT_TRUE(free.Held());
  EXPECT_EQ(waitingSaid, 0);  // nothing to say when nobody held it
}

}  // namespace
