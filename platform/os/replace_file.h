#pragma once
// Replacing a file so that a failure never leaves half a file: the new contents go to a temporary
// file in the same folder (written, flushed, fsync'ed) that is then renamed over the old one.
// Failures are reported as false, never thrown; the old file then stays as it was.
// The file keeps its own protection: a file that could not be written in place (read-only) is not
// replaced either, and a symbolic link is written through, its target replaced and the link kept.
// Temporary files left beside by saves that were killed are cleared away by the next save there.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace os {

class ReplacementFile {
 public:
  // Creates the temporary file at once; if that fails or the target may not be written, Stream()
  // is bad and Commit() returns false.
  explicit ReplacementFile(std::string target);
  ~ReplacementFile();  // removes the temporary file unless committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  std::ostream& Stream() { return stream_; }
  // Flush, fsync, rename over the target. False if anything failed, then the temp file is gone.
  bool Commit();
  // Drops what was written; the target is untouched.
  void Discard();

  const std::string& Target() const { return target_; }
  const std::string& TempPath() const { return temp_; }

 private:
  class FdBuf;
  std::string target_;
  std::string written_;  // the target with its symbolic links followed; empty when they loop
  std::string temp_;
  int fd_ = -1;
  std::unique_ptr<FdBuf> buf_;
  std::ostream stream_;
};

// The whole contents at once; true when `path` now holds exactly `bytes`.
bool ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace os
