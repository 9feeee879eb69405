#pragma once
// Replacing a file so that a failure never leaves half a file: the new contents go to a temporary
// file in the same folder (written, flushed, fsync'ed) that is then renamed over the old one.
// Failures are reported with their reason in the user's words, never thrown; the old file then
// stays as it was. The file keeps its own protection: a file or folder that could not be written
// in place (read-only) is not replaced either, and a symbolic link is written through, its target
// replaced and the link kept. Temporary files of the same file left beside by saves that were
// killed are cleared away by the next save of it.
// The draw table's update replaces a set of files through a staging folder under the same policy
// (ReplacedFile, WhyNotReplaceable), with SyncToDisk before and after its renames.
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace os {

// How a save went: `failure` says why it failed, in Turkish for the user; empty when it worked.
struct SaveResult {
  std::string failure;
  bool ok() const { return failure.empty(); }
  explicit operator bool() const { return ok(); }
};

class ReplacementFile {
 public:
  // Creates the temporary file at once; if that fails or the target may not be written, Stream()
  // is bad and Commit() returns false.
  explicit ReplacementFile(std::string target);
  ~ReplacementFile();  // removes the temporary file unless committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  std::ostream& Stream() { return stream_; }
  // Flush, fsync, rename over the target. False if anything failed, then the temp file is gone
  // and Failure() says why.
  bool Commit();
  const std::string& Failure() const { return failure_; }
  // Drops what was written; the target is untouched.
  void Discard();

  const std::string& Target() const { return target_; }
  const std::string& TempPath() const { return temp_; }

 private:
  class FdBuf;
  std::string target_;
  std::string written_;  // the target with its symbolic links followed; empty when they loop
  std::string temp_;
  std::string failure_;
  int fd_ = -1;
  std::unique_ptr<FdBuf> buf_;
  std::ostream stream_;
};

// The whole contents at once; ok when `path` now holds exactly `bytes`.
SaveResult ReplaceFile(const std::string& path, std::string_view bytes);

// The file a replacement of `path` changes: `path` itself, or the file its symbolic links lead to.
// Empty when the links go round in a circle.
std::string ReplacedFile(const std::string& path);

// Why a file may not be replaced, in the user's words, with what the user may do about it.
struct Refusal {
  std::string reason;  // empty when the file may be replaced
  std::string advice;  // "... tekrar deneyiniz."
  explicit operator bool() const { return !reason.empty(); }
};
// Why the file `replaced` (links already followed) must not be replaced, asked in the order that
// stops the rename: its folder is read-only or this user may not write it; it is another user's
// file in a folder with the sticky bit, which only its owner (or root) may rename; then it is
// read-only itself. A folder at fault is named. None when it may be, also when it does not exist
// yet.
Refusal WhyNotReplaceable(const std::string& replaced);

// Which of an old file's ids its replacement (this user's new file) can take: root gives any owner
// and group; anyone else keeps the owner only where it is this user already, and the group where
// this user belongs to it.
struct KeptIds {
  bool owner = false;
  bool group = false;
  bool operator==(const KeptIds&) const = default;
};
KeptIds IdsToKeep(bool oldOwnerIsUs, bool oldGroupIsOurs, bool weAreRoot);
// The mode (permission, set-id and sticky bits) a replacement takes of the old file's, by whether
// it got the old owner and group: the set-user-id bit only with the owner, and the group's bits and
// the set-group-id bit only with the group, so no rights pass to a user or group never given them.
mode_t ModeToKeep(mode_t oldMode, bool ownerKept, bool groupKept);
// Gives the open file `fd` what IdsToKeep lets it keep of `old`'s ids, then the mode ModeToKeep
// allows for the owner and group it really has.
void TakeProtection(int fd, const struct stat& old);

// Puts a written file's data, or a folder's entries after a rename in it, on the disk.
bool SyncToDisk(const std::string& path);

// Removes from `dir` the temporary files that saves killed before their end left there: plain
// files that `ours` names as such, to which no other name links, owned by this user and untouched
// for an hour, so that nothing a running save still writes is taken away.
void RemoveLeftovers(const std::string& dir, const std::function<bool(std::string_view)>& ours);

}  // namespace os
