#include "main/install_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sysutils/aside.h"

namespace {

std::string LockPath(const std::string& folder) { return folder + "/" + kInstallLockName; }

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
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
  // Gone since it was looked at: its holder let go.
  if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0 || errno == ENOENT) return {};
  if (st.st_uid == ::geteuid()) return path + ": izinleri " + Octal(st.st_mode) + ", " + std::strerror(EACCES);
  return path + ": " + std::strerror(EACCES);
}

// A lock file is made under a name of its own ("<lock name>.XXXXXX") and linked into place once it
// has its final mode and group: whoever finds it at its place may open it.
std::string MakingPattern(const std::string& path) { return path + ".XXXXXX"; }

bool IsMakingName(std::string_view name) {
  const std::string_view prefix = kInstallLockName;
  return name.size() == prefix.size() + 7 && name.starts_with(prefix) && name[prefix.size()] == '.';
}

// In a folder its group writes (a shared table's), the group's other users take the same lock, so
// a file of this user's gets the folder's group, which a folder without the set-group bit does not
// give, and the group's read and write bits. A group this user is not in gets nothing.
void ShareWithTheFolder(int fd, const std::string& folder) {
  struct stat where {}, file {};
  if (::stat(folder.c_str(), &where) != 0 || (where.st_mode & S_IWGRP) == 0 || ::fstat(fd, &file) != 0 ||
      file.st_uid != ::geteuid())
    return;
  if (file.st_gid != where.st_gid && ::fchown(fd, static_cast<uid_t>(-1), where.st_gid) != 0) return;
  if ((file.st_mode & 0660) != 0660) ::fchmod(fd, (file.st_mode & 07777) | 0660);
}

constexpr int kMadeMeanwhile = -2;

// A new lock file at `path`, open and already locked: it is locked from its making, so a run
// killed before it is in place leaves a file that the next holder sees is nobody's. -1 with errno
// when it cannot be made; kMadeMeanwhile when another run's came first, or its making name was
// taken for a leftover.
int CreateLockFile(const std::string& folder, const std::string& path) {
  std::string making = MakingPattern(path);
  const int fd = ::mkostemp(making.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // taken for a leftover before it was locked
    ::close(fd);
    return kMadeMeanwhile;
  }
  ShareWithTheFolder(fd, folder);
  const bool linked = ::link(making.c_str(), path.c_str()) == 0;
  const int error = errno;
  ::unlink(making.c_str());
  if (linked) return fd;
  ::close(fd);
  if (error == EEXIST || error == ENOENT) return kMadeMeanwhile;
  errno = error;
  return -1;
}

// The lock file open, made when there is none; never blocks, nor opens anything but a plain file,
// should one be put there meanwhile.
int OpenOrCreateLockFile(const std::string& folder, const std::string& path) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ShareWithTheFolder(fd, folder);  // this user's own, left by an earlier version's run
      return fd;
    }
    if (errno != ENOENT) return -1;
    if (const int made = CreateLockFile(folder, path); made != kMadeMeanwhile) return made;
  }
  return kMadeMeanwhile;
}

// A run killed while it made the lock file leaves it under its making name; it goes once nobody
// holds it locked.
void ClearCutOffLockFiles(const std::string& folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsMakingName(it->path().filename().string())) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(it->path().c_str());
    ::close(fd);
  }
}

}  // namespace

std::string LockInTheWay(const std::string& folder) {
  const std::string path = LockPath(folder);
  return InTheWayDetail(path).empty() ? std::string() : path;
}

std::string LockInTheWay(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders)
    if (std::string path = LockInTheWay(folder); !path.empty()) return path;
  return {};
}

InstallLock InstallLock::Try(const std::vector<std::string>& folders) {
  InstallLock all;
  all.state_ = State::kHeld;
  for (const std::string& folder : folders) {
    InstallLock one = Try(folder);
    if (!one.Held()) return one;  // those held so far go with `all`
    all.held_.push_back(std::exchange(one.held_.front(), {-1, {}}));
  }
  return all;
}

InstallLock InstallLock::Try(const std::string& folder) {
  InstallLock lock;
  const std::string path = LockPath(folder);
  if (std::string why = InTheWayDetail(path); !why.empty()) {
    lock.state_ = State::kUnavailable;
    lock.failure_ = std::move(why);
    lock.inTheWay_ = path;
    return lock;
  }
  const int fd = OpenOrCreateLockFile(folder, path);
  if (fd == kMadeMeanwhile) return lock;  // other runs make and remove it as fast as this one looks
  struct stat opened {};
  if (fd >= 0 && (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
    ::close(fd);
    lock.state_ = State::kUnavailable;
    lock.failure_ = path + ": düz bir dosya değil";
    lock.inTheWay_ = path;
    return lock;
  }
  if (fd < 0) {
    lock.state_ = State::kUnavailable;
    lock.failure_ = path + ": " + std::strerror(errno);
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) {
      lock.state_ = State::kUnavailable;
      lock.failure_ = path + ": " + std::strerror(error);
    }
    return lock;
  }
  // The holder before removed the file as it let go: a lock on a name no longer in the folder
  // holds nobody back. Try again on the file the name has now.
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    ::close(fd);
    return lock;
  }
  lock.held_.push_back({fd, path});
  lock.state_ = State::kHeld;
  ClearCutOffLockFiles(folder);
  return lock;
}

InstallLock::InstallLock(InstallLock&& other) noexcept { *this = std::move(other); }

InstallLock& InstallLock::operator=(InstallLock&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::exchange(other.state_, State::kBusy);
    held_ = std::exchange(other.held_, {});
    failure_ = std::move(other.failure_);
    inTheWay_ = std::move(other.inTheWay_);
  }
  return *this;
}

// The file goes while it is still locked, so no folder keeps a lock file between installs.
void InstallLock::Release() {
  if (held_.empty()) return;
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
    ::unlink(it->path.c_str());
    ::close(it->fd);
  }
  held_.clear();
  state_ = State::kBusy;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string UserName(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  return entry ? std::string(entry->pw_name) : "kullanıcı " + std::to_string(uid);
}

namespace {

// The process holding a flock on the file `st` describes, from /proc/locks; 0 when none is seen.
pid_t FlockHolder(const struct stat& st) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->" after the number.
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, place;
    if (!(fields >> number >> kind) || kind != "FLOCK" || !(fields >> mode >> access >> pid >> place)) continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(place.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    if (inode == st.st_ino && ::makedev(major, minor) == st.st_dev) return static_cast<pid_t>(std::atol(pid.c_str()));
  }
  return 0;
}

// The user a process runs as (its effective id); nullopt when it cannot be seen. Its /proc folder
// is root's once it has changed users, so its status is read instead.
std::optional<uid_t> UserOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    unsigned long real = 0, effective = 0;
    if (std::sscanf(line.c_str(), "Uid: %lu %lu", &real, &effective) == 2) return static_cast<uid_t>(effective);
  }
  return std::nullopt;
}

// The user whose run holds the install lock in one of `folders`, or, when no holder can be seen,
// the owner of the lock file there; nullopt when there is none.
std::optional<uid_t> LockHolder(const std::vector<std::string>& folders) {
  std::optional<uid_t> owner;  // of the first lock file, should no holder be seen
  for (const std::string& folder : folders) {
    struct stat file {};
    if (::lstat(LockPath(folder).c_str(), &file) != 0 || !S_ISREG(file.st_mode)) continue;
    const pid_t holder = FlockHolder(file);
    if (const std::optional<uid_t> user = holder > 0 ? UserOf(holder) : std::nullopt) return user;
    if (!owner) owner = file.st_uid;
  }
  return owner;
}

}  // namespace

std::string WhoUpdates(const std::vector<std::string>& lockFolders) {
  const std::optional<uid_t> holder = LockHolder(lockFolders);
  if (!holder || *holder == ::geteuid()) return "Programın açık olan başka bir kopyası";
  return "Başka bir kullanıcının (" + UserName(*holder) + ") açtığı program";
}

std::string LockInTheWayAdvice(const std::string& inTheWay) {
  if (inTheWay.empty()) return {};
  struct stat st {};
  const bool seen = ::lstat(inTheWay.c_str(), &st) == 0;
  if (seen && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())  // a restore or a chmod took its write bit
    return "Güncelleme kilidi " + inTheWay + " bu kullanıcının, ama izinleri (" + Octal(st.st_mode) +
           ") onu yazmak için açmaya izin vermiyor; güncelleme kilidi alınamıyor. Ona yazma izni verip (chmod u+rw " +
           ShellQuoted(inTheWay) + ") ya da onu silip (rm -f " + ShellQuoted(inTheWay) + ") tekrar deneyiniz.";
  if (seen && !S_ISREG(st.st_mode))  // never one of the program's own: safe to remove
    return "Güncelleme kilidinin yerinde (" + inTheWay + ") bir dosya değil, bir " + KindOf(st.st_mode) +
           " var; güncelleme kilidi alınamıyor. Onu silip (gerekirse yönetici olarak: " +
           (S_ISDIR(st.st_mode) ? "rm -r " : "rm -f ") + ShellQuoted(inTheWay) + ") tekrar deneyiniz.";
  const std::string owner = seen ? UserName(st.st_uid) : "başka bir kullanıcı";
  return "Güncelleme kilidi " + inTheWay + " başka bir kullanıcının (" + owner +
         ") ve bu kullanıcı onu açamıyor. Programın o kullanıcının açtığı bir kopyası çalışmıyorsa bu dosyayı silip "
         "(gerekirse yönetici olarak: rm -f " + ShellQuoted(inTheWay) + ") tekrar deneyiniz.";
}

InstallLock WaitForInstallLock(const std::vector<std::string>& folders, std::chrono::steady_clock::duration limit,
                               const std::function<bool()>& stop, const std::function<void()>& waiting) {
  InstallLock lock = InstallLock::Try(folders);
  if (lock.state() != InstallLock::State::kBusy) return lock;
  if (waiting) waiting();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  aside::WaitUntil([&] {
    lock = InstallLock::Try(folders);
    return lock.state() != InstallLock::State::kBusy || (stop && stop()) ||
           std::chrono::steady_clock::now() >= deadline;
  });
  return lock;
}
