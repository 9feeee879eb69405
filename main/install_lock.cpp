#include "main/install_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/sysutils/aside.h"

InstallLock InstallLock::Try(const std::string& installDir) {
  InstallLock lock;
  lock.path_ = installDir + "/" + kInstallLockName;
  const int fd = ::open(lock.path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    lock.state_ = State::kUnavailable;
    lock.failure_ = lock.path_ + ": " + std::strerror(error);
    struct stat st {};
    if ((error == EACCES || error == EPERM) && ::lstat(lock.path_.c_str(), &st) == 0 && st.st_uid != ::geteuid())
      lock.inTheWay_ = lock.path_;
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) {
      lock.state_ = State::kUnavailable;
      lock.failure_ = lock.path_ + ": " + std::strerror(error);
    }
    return lock;
  }
  // The holder before removed the file as it let go: a lock on a name no longer in the folder
  // holds nobody back. Try again on the file the name has now.
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || ::lstat(lock.path_.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    ::close(fd);
    return lock;
  }
  lock.fd_ = fd;
  lock.state_ = State::kHeld;
  return lock;
}

InstallLock::InstallLock(InstallLock&& other) noexcept { *this = std::move(other); }

InstallLock& InstallLock::operator=(InstallLock&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::exchange(other.state_, State::kBusy);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    failure_ = std::move(other.failure_);
    inTheWay_ = std::move(other.inTheWay_);
  }
  return *this;
}

// The file goes while it is still locked, so no folder keeps a lock file between installs.
void InstallLock::Release() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  state_ = State::kBusy;
}

std::string LockInTheWayAdvice(const InstallLock& lock) {
  if (lock.InTheWay().empty()) return {};
  struct stat st {};
  std::string owner = "başka bir kullanıcı";
  if (::lstat(lock.InTheWay().c_str(), &st) == 0) {
    const passwd* entry = ::getpwuid(st.st_uid);
    owner = entry ? std::string(entry->pw_name) : "kullanıcı " + std::to_string(st.st_uid);
  }
  return "Güncelleme kilidi " + lock.InTheWay() + " başka bir kullanıcının (" + owner +
         ") ve bu kullanıcı onu açamıyor. Programın o kullanıcının açtığı bir kopyası çalışmıyorsa bu dosyayı silip "
         "(gerekirse yönetici olarak: rm -f '" + lock.InTheWay() + "') tekrar deneyiniz.";
}

InstallLock WaitForInstallLock(const std::string& installDir, std::chrono::steady_clock::duration limit,
                               const std::function<bool()>& stop, const std::function<void()>& waiting) {
  InstallLock lock = InstallLock::Try(installDir);
  if (lock.state() != InstallLock::State::kBusy) return lock;
  if (waiting) waiting();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  aside::WaitUntil([&] {
    lock = InstallLock::Try(installDir);
    return lock.state() != InstallLock::State::kBusy || (stop && stop()) ||
           std::chrono::steady_clock::now() >= deadline;
  });
  return lock;
}
