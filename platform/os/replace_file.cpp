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
#include <string_view>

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
// A save takes milliseconds; a temporary file this old was left by one that was killed.
constexpr time_t kLeftoverAge = 60 * 60;

// The file a save must change: a symbolic link is followed to the file it names, so the link stays
// and its target gets the new contents. Empty when the links go round in a circle.
std::string Resolved(std::string path) {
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

// Writing the file itself would fail: no write permission (also none for the superuser, who would
// otherwise override a file marked read-only), a read-only file system, an immutable file.
bool RefusesWriting(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;  // missing: created anew
  if ((st.st_mode & 0222) == 0) return true;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  ::close(fd);
  return false;
}

// ".NAME.tmpNNN": the temporary names this file gives out (NAME never empty).
bool IsOurTempName(std::string_view name) {
  const std::string_view mark(kTempMark);
  const size_t at = name.rfind(mark);
  if (!name.starts_with('.') || at == std::string_view::npos || at < 2) return false;
  const std::string_view digits = name.substr(at + mark.size());
  return !digits.empty() && digits.size() <= kMaxTempDigits &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Temporary files of saves killed before their rename: removed only when they are plain files of
// this user, named as ours, and untouched for long enough that no save still writes them.
void RemoveLeftovers(const std::string& dir) {
  DIR* folder = ::opendir(dir.c_str());
  if (!folder) return;
  const time_t now = ::time(nullptr);
  const int dirFd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsOurTempName(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || now - st.st_mtime < kLeftoverAge) continue;
    ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(folder);
}

// A hidden, unique name beside the target, created exclusively so no other file is clobbered.
int CreateTemp(const std::string& target, std::string& temp) {
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::random_device seed;
  std::mt19937_64 rng(seed());
  for (int attempt = 0; attempt < 20; ++attempt) {
    temp = dir + "." + base + kTempMark + std::to_string(rng() % 1000000000);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself has already happened
  ::close(fd);
}

}  // namespace

// A small buffered stream over the temp file's descriptor, so Commit can fsync that same file.
class ReplacementFile::FdBuf : public std::streambuf {
 public:
  explicit FdBuf(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }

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
    setp(buffer_, buffer_ + sizeof buffer_);
    return ok;
  }

  int fd_;
  char buffer_[8192];
};

ReplacementFile::ReplacementFile(std::string target)
    : target_(std::move(target)), written_(Resolved(target_)), stream_(nullptr) {
  if (!written_.empty() && !RefusesWriting(written_)) {
    RemoveLeftovers(FolderOf(written_));
    fd_ = CreateTemp(written_, temp_);
  }
  if (fd_ < 0) {
    temp_.clear();
    stream_.setstate(std::ios::badbit);
    return;
  }
  struct stat old {};
  if (::stat(written_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // The new file keeps the old one's owner (where this user may give it) and permissions.
    [[maybe_unused]] const int owned = ::fchown(fd_, old.st_uid, old.st_gid);
    ::fchmod(fd_, old.st_mode & 07777);
  }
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
  if (fd_ < 0) return false;
  stream_.flush();
  bool ok = !stream_.fail() && ::fsync(fd_) == 0;
  ok = (::close(fd_) == 0) && ok;
  fd_ = -1;
  ok = ok && ::rename(temp_.c_str(), written_.c_str()) == 0;
  if (!ok) {
    Discard();
    return false;
  }
  temp_.clear();
  SyncFolder(FolderOf(written_));
  Discard();
  return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
  ReplacementFile file(path);
  file.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.Commit();
}

}  // namespace os
