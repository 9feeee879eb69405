/*
 * Reads a file's first bytes with repeated reads and packs or unpacks little-endian integers one
 * byte at a time; a reader that runs past its bytes yields 0 and stays short.
 */
#include "platform/os/binary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace os {

FileHead ReadFileHead(const std::string& path, std::size_t count) {
  FileHead head;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return head;
  std::string bytes(count, '\0');
  std::size_t got = 0;
  bool failed = false;
  // A read may return fewer bytes than asked, so this loops until `count`, end of file (0) or an
  // error; only EINTR is retried.
  while (got < count) {
    const ssize_t n = ::read(fd, bytes.data() + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (failed) return head;  // a folder, or a file that cannot be read through
  bytes.resize(got);
  // Count 0 gives kOk with no bytes.
  head.status = got == count ? ReadStatus::kOk : ReadStatus::kTooShort;
  head.bytes = std::move(bytes);
  return head;
}

void LittleEndianWriter::Put(std::uint32_t bits, int size) {
  for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

std::uint32_t LittleEndianReader::Take(std::size_t size) {
  // Compares the bytes left with `size`, so nothing wraps; a short take also moves to the end, so
  // every later take is short as well.
  if (bytes_.size() - at_ < size) {
    short_ = true;
    at_ = bytes_.size();
    return 0;
  }
  std::uint32_t bits = 0;
  // Goes from the last byte back: bytes 01 02 give (0x02 << 8) | 0x01 = 0x0201.
  for (std::size_t i = size; i-- > 0;) bits = (bits << 8) | static_cast<unsigned char>(bytes_[at_ + i]);
  at_ += size;
  return bits;
}

}  // namespace os
