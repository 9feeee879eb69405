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

namespace {

std::string LockPath(const std::string& installDir) { return installDir + "/" + kInstallLockName; }

// Single quotes for a shell, also around a name that holds one.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What stands at the lock's place, in words, when it is no plain file.
const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "sembolik bağlantı";
  if (S_ISDIR(mode)) return "klasör";
  if (S_ISFIFO(mode)) return "adlandırılmış kanal (FIFO)";
  if (S_ISSOCK(mode)) return "soket";
  return "aygıt dosyası";
}

// Why what stands at `path` keeps the lock from being taken, for "Ayrıntı:"; empty when nothing does.
std::string InTheWayDetail(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) return path + ": düz bir dosya değil, bir " + KindOf(st.st_mode);
  if (st.st_uid != ::geteuid() && ::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
    return path + ": " + std::strerror(EACCES);
  return {};
}

}  // namespace

std::string LockInTheWay(const std::string& installDir) {
  const std::string path = LockPath(installDir);
  return InTheWayDetail(path).empty() ? std::string() : path;
}

InstallLock InstallLock::Try(const std::string& installDir) {
  InstallLock lock;
  lock.path_ = LockPath(installDir);
  if (std::string why = InTheWayDetail(lock.path_); !why.empty()) {
    lock.state_ = State::kUnavailable;
    lock.failure_ = std::move(why);
    lock.inTheWay_ = lock.path_;
    return lock;
  }
  // Never blocks, nor opens anything but a plain file, should one be put there meanwhile.
  const int fd = ::open(lock.path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat opened {};
  if (fd >= 0 && (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
    ::close(fd);
    lock.state_ = State::kUnavailable;
    lock.failure_ = lock.path_ + ": düz bir dosya değil";
    lock.inTheWay_ = lock.path_;
    return lock;
  }
  if (fd < 0) {
    lock.state_ = State::kUnavailable;
    lock.failure_ = lock.path_ + ": " + std::strerror(errno);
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

std::string LockInTheWayAdvice(const std::string& inTheWay) {
  if (inTheWay.empty()) return {};
  struct stat st {};
  const bool seen = ::lstat(inTheWay.c_str(), &st) == 0;
  if (seen && !S_ISREG(st.st_mode))  // never one of the program's own: safe to remove
    return "Güncelleme kilidinin yerinde (" + inTheWay + ") bir dosya değil, bir " + KindOf(st.st_mode) +
           " var; güncelleme kilidi alınamıyor. Onu silip (gerekirse yönetici olarak: " +
           (S_ISDIR(st.st_mode) ? "rm -r " : "rm -f ") + ShellQuoted(inTheWay) + ") tekrar deneyiniz.";
  std::string owner = "başka bir kullanıcı";
  if (seen) {
    const passwd* entry = ::getpwuid(st.st_uid);
    owner = entry ? std::string(entry->pw_name) : "kullanıcı " + std::to_string(st.st_uid);
  }
  return "Güncelleme kilidi " + inTheWay + " başka bir kullanıcının (" + owner +
         ") ve bu kullanıcı onu açamıyor. Programın o kullanıcının açtığı bir kopyası çalışmıyorsa bu dosyayı silip "
         "(gerekirse yönetici olarak: rm -f " + ShellQuoted(inTheWay) + ") tekrar deneyiniz.";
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
