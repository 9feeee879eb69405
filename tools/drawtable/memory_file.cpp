/*
 * Backs a stdio FILE* with a vector through glibc's fopencookie, so pxlib's stream calls read,
 * write and seek inside the Buffer. Writes grow the vector as needed, reads past the end return 0
 * bytes, and a seek may move beyond the end. Bytes and SaveAs flush the stream first, so data
 * still held in the FILE's own buffer reaches the vector.
 */
#include "tools/drawtable/memory_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace drawtable {
namespace {

ssize_t ReadBuffer(void* cookie, char* out, size_t size) {
  auto* b = static_cast<MemoryFile::Buffer*>(cookie);
  size_t n = b->position < b->data.size() ? std::min(size, b->data.size() - b->position) : 0;
  std::memcpy(out, b->data.data() + b->position, n);
  b->position += n;
  return static_cast<ssize_t>(n);
}

ssize_t WriteBuffer(void* cookie, const char* in, size_t size) {
  auto* b = static_cast<MemoryFile::Buffer*>(cookie);
  // After a seek past the end, resize fills the gap with zero bytes.
  if (b->data.size() < b->position + size) b->data.resize(b->position + size);
  std::memcpy(b->data.data() + b->position, in, size);
  b->position += size;
  return static_cast<ssize_t>(size);
}

int SeekBuffer(void* cookie, off64_t* offset, int whence) {
  auto* b = static_cast<MemoryFile::Buffer*>(cookie);
  off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off64_t>(b->position)
                                                             : static_cast<off64_t>(b->data.size());
  if (base + *offset < 0) return -1;
  b->position = static_cast<size_t>(base + *offset);
  *offset = static_cast<off64_t>(b->position);
  return 0;
}

}  // namespace

MemoryFile::MemoryFile() {
  cookie_io_functions_t io = {ReadBuffer, WriteBuffer, SeekBuffer, nullptr};
  // The cookie is the address of buffer_, which is why copying is deleted; no close function is
  // needed because the buffer is a member.
  stream_ = fopencookie(&buffer_, "w+", io);
}

MemoryFile::~MemoryFile() {
  if (stream_) std::fclose(stream_);
}

const std::vector<char>& MemoryFile::Bytes() {
  if (stream_) std::fflush(stream_);
  return buffer_.data;
}

bool MemoryFile::SaveAs(const std::string& path) {
  const std::vector<char>& bytes = Bytes();
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // release hands the FILE to this fclose, whose result counts because buffered bytes are written
  // at close.
  return std::fclose(file.release()) == 0 && ok;
}

}  // namespace drawtable
