#include "replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <random>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace os {
namespace {

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr const char* kTempMark = ".tmp";
constexpr size_t kMaxTempDigits = 9;
// A name of the longest length a folder takes (NAME_MAX on Linux's file systems) still gets a
// temporary name: only as much of it as fits goes into that name.
constexpr size_t kLongestName = 255;
constexpr size_t kLongestTempBase = kLongestName - 1 - std::char_traits<char>::length(kTempMark) - kMaxTempDigits;
// A save takes milliseconds; a temporary file this old was left by one that was killed.
constexpr time_t kLeftoverAge = 60 * 60;

constexpr const char* kReadOnlyFolder = "Klasör salt okunur olduğundan dosya güvenle değiştirilemez.";
constexpr const char* kReadOnlyFile = "Dosya salt okunur; üzerine yazılamaz.";

// Why a step failed, as the user is told.
std::string FailureText(int error, const char* otherwise) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "Diskte yer kalmadı.";
    case EISDIR: return "Bu adda bir klasör var.";
    case ENAMETOOLONG: return "Dosya adı çok uzun; daha kısa bir ad seçiniz.";
    case ENOENT:
    case ENOTDIR: return "Kaydedilecek klasör bulunamadı.";
    case EACCES:
    case EPERM:
    case EROFS: return kReadOnlyFolder;
    default: return otherwise;
  }
}

}  // namespace

// A symbolic link is followed to the file it names, so the link stays and its target gets the new
// contents.
std::string ReplacedFile(const std::string& target) {
  std::string path = target;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return {};
    link.resize(static_cast<size_t>(n));
    path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  return {};
}

namespace {

constexpr const char* kGiveWriteAccess = "Yazma izni verip tekrar deneyiniz.";

// In a folder with the sticky bit a file may be renamed over by root, the folder's owner and the
// file's owner only.
bool OnlyItsOwnerMayReplace(const struct stat& folder, const struct stat& file) {
  const uid_t user = ::geteuid();
  return user != 0 && (folder.st_mode & S_ISVTX) && folder.st_uid != user && file.st_uid != user;
}

bool IsOneOfOurGroups(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

}  // namespace

// The file is replaced by a rename in its folder: what stops the rename is asked first (the
// folder's write permission, then the sticky rule), and only then the file's own protection, which
// a save keeps (no write permission, also none for the superuser, who would otherwise override a
// file marked read-only; a read-only file system; an immutable file). Files and folders are judged
// as this user may use them (the effective ids, as a rename does), before anything is written.
Refusal WhyNotReplaceable(const std::string& path) {
  const std::string folderPath = FolderOf(path);
  struct stat folder {};
  const bool inFolder = ::stat(folderPath.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
  if (inFolder && (folder.st_mode & 0222) == 0) return {kReadOnlyFolder, kGiveWriteAccess};
  // Only a lack of permission; a read-only disk or an immutable folder is told as before.
  if (inFolder && ::faccessat(AT_FDCWD, folderPath.c_str(), W_OK | X_OK, AT_EACCESS) != 0 && errno == EACCES)
    return {"Bu kullanıcının " + folderPath + " klasörüne yazma izni yok; dosya güvenle değiştirilemez.",
            kGiveWriteAccess};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};  // missing: created anew
  if (inFolder && OnlyItsOwnerMayReplace(folder, st))
    return {"Dosya başka bir kullanıcının ve " + folderPath +
                " klasöründe herkes yalnızca kendi dosyalarını değiştirebilir; dosya güvenle değiştirilemez.",
            "Dosyayı bu kullanıcıya verip ya da sahibine kaldırtıp tekrar deneyiniz."};
  if ((st.st_mode & 0222) == 0) return {kReadOnlyFile, kGiveWriteAccess};
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {kReadOnlyFile, kGiveWriteAccess};
  ::close(fd);
  return {};
}

KeptIds IdsToKeep(bool oldOwnerIsUs, bool oldGroupIsOurs, bool weAreRoot) {
  KeptIds kept;
  kept.owner = weAreRoot || oldOwnerIsUs;
  kept.group = weAreRoot || oldGroupIsOurs;
  return kept;
}

mode_t ModeToKeep(mode_t oldMode, bool ownerKept, bool groupKept) {
  mode_t mode = oldMode & 07777;
  if (!ownerKept) mode &= ~mode_t{S_ISUID};
  if (!groupKept) mode &= ~(mode_t{S_ISGID} | S_IRWXG);
  return mode;
}

// A new file is this user's: changing owner and group in one call fails as a whole for anyone
// but root, so each is given only where it may be, and the other stays this user's. The mode
// follows the ids the file really has: a set-group folder may give it the old group anyway, and a
// file system may refuse the chown.
void TakeProtection(int fd, const struct stat& old) {
  const uid_t user = ::geteuid();
  const KeptIds kept = IdsToKeep(old.st_uid == user, IsOneOfOurGroups(old.st_gid), user == 0);
  [[maybe_unused]] const int given = ::fchown(fd, kept.owner ? old.st_uid : static_cast<uid_t>(-1),
                                              kept.group ? old.st_gid : static_cast<gid_t>(-1));
  struct stat now {};
  const bool known = ::fstat(fd, &now) == 0;
  // After the owner: a chown clears the set-id bits.
  ::fchmod(fd, ModeToKeep(old.st_mode, known && now.st_uid == old.st_uid, known && now.st_gid == old.st_gid));
}

namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part of a file's name its temporary names carry, cut between letters, not inside one.
std::string_view TempBase(std::string_view base) {
  if (base.size() <= kLongestTempBase) return base;
  size_t end = kLongestTempBase;
  while (end > 0 && (static_cast<unsigned char>(base[end]) & 0xC0) == 0x80) --end;
  return base.substr(0, end);
}

// ".NAME.tmpNNN": the temporary names a save of NAME gives out.
bool IsTempNameOf(std::string_view name, std::string_view fullBase) {
  const std::string_view base = TempBase(fullBase);
  const std::string_view mark(kTempMark);
  if (name.size() <= 1 + base.size() + mark.size() || name[0] != '.') return false;
  if (name.substr(1, base.size()) != base || name.substr(1 + base.size(), mark.size()) != mark) return false;
  const std::string_view digits = name.substr(1 + base.size() + mark.size());
  return digits.size() <= kMaxTempDigits &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsLeftover(const struct stat& st, time_t now) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() && now - st.st_mtime >= kLeftoverAge;
}

// A hidden, unique name beside the target, created exclusively so no other file is clobbered.
int CreateTemp(const std::string& target, std::string& temp) {
  const std::string dir = FolderOf(target) + "/";
  const std::string base(TempBase(BaseName(target)));
  std::random_device seed;
  std::mt19937_64 rng(seed());
  for (int attempt = 0; attempt < 20; ++attempt) {
    temp = dir + "." + base + kTempMark + std::to_string(rng() % 1000000000);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool SyncToDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

void RemoveLeftovers(const std::string& dir, const std::function<bool(std::string_view)>& ours) {
  DIR* folder = ::opendir(dir.c_str());
  if (!folder) return;
  const time_t now = ::time(nullptr);
  const int dirFd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (!ours(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !IsLeftover(st, now)) continue;
    ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(folder);
}

// A small buffered stream over the temp file's descriptor, so Commit can fsync that same file.
class ReplacementFile::FdBuf : public std::streambuf {
 public:
  explicit FdBuf(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  int Error() const { return error_; }  // errno of the first write that failed, 0 for none

 protected:
  int_type overflow(int_type ch) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    bool ok = WriteAll(fd_, pbase(), static_cast<size_t>(pptr() - pbase()));
    if (!ok && error_ == 0) error_ = errno ? errno : EIO;
    setp(buffer_, buffer_ + sizeof buffer_);
    return ok;
  }

  int error_ = 0;
  int fd_;
  char buffer_[8192];
};

ReplacementFile::ReplacementFile(std::string target)
    : target_(std::move(target)), written_(ReplacedFile(target_)), stream_(nullptr) {
  failure_ = written_.empty() ? "Dosyanın bağlantıları bir döngü oluşturuyor." : WhyNotReplaceable(written_).reason;
  if (failure_.empty()) {
    const std::string base = BaseName(written_);
    RemoveLeftovers(FolderOf(written_), [&base](std::string_view name) { return IsTempNameOf(name, base); });
    fd_ = CreateTemp(written_, temp_);
    if (fd_ < 0) failure_ = FailureText(errno, "Geçici dosya oluşturulamadı.");
  }
  if (fd_ < 0) {
    temp_.clear();
    stream_.setstate(std::ios::badbit);
    return;
  }
  struct stat old {};
  if (::stat(written_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) TakeProtection(fd_, old);
  buf_ = std::make_unique<FdBuf>(fd_);
  stream_.rdbuf(buf_.get());
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
  stream_.rdbuf(nullptr);  // also leaves the stream bad, so later writes go nowhere
  buf_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool ReplacementFile::Commit() {
  if (fd_ < 0) {
    if (failure_.empty()) failure_ = "Kayıt bırakıldı.";
    return false;
  }
  stream_.flush();
  int error = buf_->Error();
  bool ok = !stream_.fail();
  if (ok && ::fsync(fd_) != 0) {
    error = errno;
    ok = false;
  }
  if (::close(fd_) != 0 && ok) {
    error = errno;
    ok = false;
  }
  fd_ = -1;
  if (!ok) {
    failure_ = FailureText(error, "Dosya diske yazılamadı.");
  } else if (::rename(temp_.c_str(), written_.c_str()) != 0) {
    failure_ = FailureText(errno, "Yeni dosya eskisinin yerine konamadı.");
    ok = false;
  }
  if (!ok) {
    Discard();
    return false;
  }
  temp_.clear();
  SyncToDisk(FolderOf(written_));  // best effort: the rename itself has already happened
  Discard();
  return true;
}

SaveResult ReplaceFile(const std::string& path, std::string_view bytes) {
  ReplacementFile file(path);
  file.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (file.Commit()) return {};
  return {file.Failure()};
}

}  // namespace os
