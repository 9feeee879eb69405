#pragma once
// A FILE* over a growing buffer in memory. pxlib writes a new data block one byte at a time with a
// seek around each byte; on a real file that is three system calls per byte, in memory nothing.
#include <cstdio>
#include <string>
#include <vector>

namespace drawtable {

class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  FILE* Stream() const { return stream_; }
  // Flushes the stream; the bytes written so far.
  const std::vector<char>& Bytes();
  // Writes the bytes into `path`; false when that fails.
  bool SaveAs(const std::string& path);

  struct Buffer {
    std::vector<char> data;
    size_t position = 0;
  };

 private:
  Buffer buffer_;
  FILE* stream_ = nullptr;
};

}  // namespace drawtable
