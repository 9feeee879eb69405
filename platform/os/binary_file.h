#pragma once
// The program's own files are fixed runs of little-endian 16- and 32-bit values with no header.
// These read the head of such a file and take values apart or put them together, one way for all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace os {

enum class ReadStatus { kOk, kCannotRead, kTooShort };

struct FileHead {
  ReadStatus status = ReadStatus::kCannotRead;
  std::string bytes;  // what was read: `count` bytes when kOk, fewer when kTooShort, none otherwise
  bool ok() const { return status == ReadStatus::kOk; }
};

// Reads the first `count` bytes of `path`, read-only; whatever follows them is never looked at.
FileHead ReadFileHead(const std::string& path, std::size_t count);

// Appends values in file order.
class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::size_t expectedSize = 0) { bytes_.reserve(expectedSize); }
  void Int16(std::int16_t value) { Put(static_cast<std::uint16_t>(value), 2); }
  void Int32(std::int32_t value) { Put(static_cast<std::uint32_t>(value), 4); }
  const std::string& Bytes() const& { return bytes_; }
  std::string Bytes() && { return std::move(bytes_); }

 private:
  void Put(std::uint32_t bits, int size);
  std::string bytes_;
};

// Takes values in file order. Past the end it yields 0 and Short() turns true, so a decoder that
// forgot to check the size reads zeros, never outside the bytes.
class LittleEndianReader {
 public:
  explicit LittleEndianReader(std::string_view bytes) : bytes_(bytes) {}
  std::int16_t Int16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(Take(2))); }
  std::int32_t Int32() { return static_cast<std::int32_t>(Take(4)); }
  bool Short() const { return short_; }

 private:
  std::uint32_t Take(std::size_t size);
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool short_ = false;
};

}  // namespace os
