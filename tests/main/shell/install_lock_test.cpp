// One install at a time over an install folder: the lock is held by one run, given up when that
// run ends however it ends, and leaves no file behind.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "main/install_lock.h"
#include "tests/main/shell/killed_update.h"
#include "tests/support/other_user.h"
#include "tests/support/paused_calls.h"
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

// Anything but a plain file where the lock file goes keeps every run from locking, and is told
// with its path and how to remove it. Looking changes nothing; a plain file, or none, is no
// obstacle.
TEST(InstallLock, WhatIsNoPlainFileIsInTheWayAndLeftAsItIs) {
  const struct {
    const char* name;
    std::function<bool(const TempDir&, const std::string&)> make;
    std::string said;  // after the path; empty: nothing in the way
  } cases[] = {
      {"link", [](const TempDir&, const std::string& p) { return ::symlink("/nowhere", p.c_str()) == 0; },
       ") bir dosya değil, bir sembolik bağlantı var; güncelleme kilidi alınamıyor. Onu silip (gerekirse yönetici "
       "olarak: rm -f '"},
      {"link to a file",
       [](const TempDir& dir, const std::string& p) {
         dir.Write("kilit", "");
         return ::symlink(dir.Path("kilit").c_str(), p.c_str()) == 0;
       },
       ") bir dosya değil, bir sembolik bağlantı var; güncelleme kilidi alınamıyor. Onu silip (gerekirse yönetici "
       "olarak: rm -f '"},
      {"folder", [](const TempDir&, const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; },
       ") bir dosya değil, bir klasör var; güncelleme kilidi alınamıyor. Onu silip (gerekirse yönetici olarak: rm "
       "-r '"},
      {"fifo", [](const TempDir&, const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
       ") bir dosya değil, bir adlandırılmış kanal (FIFO) var; güncelleme kilidi alınamıyor. Onu silip (gerekirse "
       "yönetici olarak: rm -f '"},
      {"socket",
       [](const TempDir&, const std::string& p) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         if (p.size() >= sizeof address.sun_path) return false;
         std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         if (fd >= 0) ::close(fd);  // the socket file stays
         return bound;
       },
       ") bir dosya değil, bir soket var; güncelleme kilidi alınamıyor. Onu silip (gerekirse yönetici olarak: rm -f '"},
      {"device", [](const TempDir&, const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; },
       ") bir dosya değil, bir aygıt dosyası var; güncelleme kilidi alınamıyor. Onu silip (gerekirse yönetici olarak: "
       "rm -f '"},
      {"plain file", [](const TempDir& dir, const std::string&) { dir.Write(kInstallLockName, ""); return true; }, ""},
      {"nothing", [](const TempDir&, const std::string&) { return true; }, ""},
  };
  for (const auto& c : cases) {
    const TempDir dir;
    const std::string path = dir.Path(kInstallLockName);
    if (!c.make(dir, path)) {
      ASSERT_EQ(c.name, std::string("device")) << c.name;  // only root makes one, and not in every container
      continue;
    }
    struct stat before {};
    const bool was = ::lstat(path.c_str(), &before) == 0;
    const std::size_t entries = dir.EntryCount();

    EXPECT_EQ(LockInTheWay(dir.Path()), c.said.empty() ? "" : path) << c.name;
    EXPECT_EQ(dir.EntryCount(), entries) << c.name;
    const InstallLock lock = InstallLock::Try(dir.Path());
    if (c.said.empty()) {
      EXPECT_TRUE(lock.Held()) << c.name;
      continue;
    }
    EXPECT_EQ(lock.state(), State::kUnavailable) << c.name;
    EXPECT_EQ(lock.InTheWay(), path) << c.name;
    EXPECT_EQ(LockInTheWayAdvice(lock), "Güncelleme kilidinin yerinde (" + path + c.said + path + "') tekrar deneyiniz.")
        << c.name;
    struct stat after {};
    EXPECT_TRUE(was && ::lstat(path.c_str(), &after) == 0 && after.st_ino == before.st_ino &&
                after.st_mode == before.st_mode)
        << c.name;
  }
}

// Root's lock file, left by a killed run, in a folder of another user's, who cannot open it: that
// user's runs neither install nor clear what their own killed install left, and are told which
// file is in the way and how to remove it.
TEST(InstallLock, AnotherUsersLockFileIsNamedAndNothingIsRecoveredWithoutIt) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const TempDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_TRUE(GiveToOtherUser(dir.Path()));
  const StagedFiles files{{"sayisal.PX", "yeni PX"}, {"sayisal.DB", "yeni DB"}};
  for (const char* name : {"sayisal.PX", "sayisal.DB"}) {
    dir.Write(name, "eski");
    ASSERT_TRUE(GiveToOtherUser(dir.Path(name)));
  }
  const OtherUserRun killed = RunAsOtherUser(
      [&] { return std::string(KilledInstall(dir.Path(), files, InstallStep::kMoved, 1) ? "killed" : "not"); });
  ASSERT_TRUE(killed.ran && killed.said == "killed") << killed.said;
  const std::string lockFile = dir.Path(kInstallLockName);
  dir.Write(kInstallLockName, "");
  ASSERT_EQ(::chmod(lockFile.c_str(), 0600), 0);

  const OtherUserRun run = RunAsOtherUser([&] {
    const InstallLock lock = InstallLock::Try(dir.Path());
    StagedDrawTable staging(FindTableHome(dir.Path()));  // would clear what ended runs left, were the lock free
    return std::to_string(static_cast<int>(lock.state())) + "\n" + lock.InTheWay() + "\n" + LockInTheWayAdvice(lock);
  });
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.said, std::to_string(static_cast<int>(State::kUnavailable)) + "\n" + lockFile + "\nGüncelleme kilidi " +
                          lockFile +
                          " başka bir kullanıcının (root) ve bu kullanıcı onu açamıyor. Programın o kullanıcının "
                          "açtığı bir kopyası çalışmıyorsa bu dosyayı silip (gerekirse yönetici olarak: rm -f '" +
                          lockFile + "') tekrar deneyiniz.");
  EXPECT_EQ(dir.Read("sayisal.PX"), "yeni PX");  // as the kill left them
  EXPECT_EQ(dir.Read("sayisal.DB"), "eski");
  EXPECT_EQ(StagingFolders(dir.Path()).size(), 1u);
  // Root's runs take the lock as before.
  EXPECT_TRUE(InstallLock::Try(dir.Path()).Held());
}

// A plain file at the lock's place is judged by whether this user may open it for writing, whoever
// it belongs to, in a folder this user may write: the user's own file that a restore or a chmod
// left without a write bit is named with its mode and the two ways out; another user's file
// without one, as a group's shared folder has it, is named with its owner.
TEST(InstallLock, APlainFileThisUserMayNotWriteIsInTheWay) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const uid_t user = TheOtherUser().uid;
  const struct {
    const char* name;
    uid_t owner;
    mode_t mode;
    std::string said;  // after the path; empty: the lock is taken
  } cases[] = {
      {"own, no rights", user, 0000,
       " bu kullanıcının, ama izinleri (0000) onu yazmak için açmaya izin vermiyor; güncelleme kilidi alınamıyor. "
       "Ona yazma izni verip (chmod u+rw '"},
      {"own, read only", user, 0400,
       " bu kullanıcının, ama izinleri (0400) onu yazmak için açmaya izin vermiyor; güncelleme kilidi alınamıyor. "
       "Ona yazma izni verip (chmod u+rw '"},
      {"own, writable", user, 0600, ""},
      {"root's, read only", 0, 0444, " başka bir kullanıcının (root) ve bu kullanıcı onu açamıyor."},
      {"root's, writable by all", 0, 0666, ""},
  };
  for (const auto& c : cases) {
    const TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_TRUE(GiveToOtherUser(dir.Path()));
    const std::string path = dir.Path(kInstallLockName);
    dir.Write(kInstallLockName, "");
    ASSERT_EQ(::chown(path.c_str(), c.owner, static_cast<gid_t>(-1)), 0) << c.name;
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0) << c.name;

    const OtherUserRun run = RunAsOtherUser([&] {
      const std::string seen = LockInTheWay(dir.Path());  // as the update looks before its download
      const InstallLock lock = InstallLock::Try(dir.Path());
      return seen + "\n" + std::to_string(static_cast<int>(lock.state())) + "\n" + LockInTheWayAdvice(lock);
    });
    ASSERT_TRUE(run.ran) << c.name;
    if (c.said.empty()) {
      EXPECT_EQ(run.said, "\n" + std::to_string(static_cast<int>(State::kHeld)) + "\n") << c.name;
      continue;
    }
    EXPECT_EQ(run.said.find(path + "\n" + std::to_string(static_cast<int>(State::kUnavailable)) +
                            "\nGüncelleme kilidi " + path + c.said),
              0u)
        << c.name << ": " << run.said;
    struct stat after {};
    EXPECT_TRUE(::lstat(path.c_str(), &after) == 0 && (after.st_mode & 07777) == c.mode) << c.name;
  }
}

// The holder lets go just as another run looks whether the lock file is in its way: the file
// gone is nothing in the way, and that run takes the lock.
TEST(InstallLock, AFileGoneAsItIsLookedAtIsNotInTheWay) {
  const TempDir dir;
  InstallLock holder = InstallLock::Try(dir.Path());
  ASSERT_TRUE(holder.Held());
  const PausedCalls letsGo([&](const std::string& call, const std::string& path) {
    return call == "faccessat" && path == dir.Path(kInstallLockName) && holder.Held();
  }, [&] { holder.Release(); });
  const InstallLock lock = InstallLock::Try(dir.Path());
  EXPECT_TRUE(lock.Held()) << lock.Failure();
  EXPECT_FALSE(holder.Held());
}

}  // namespace
