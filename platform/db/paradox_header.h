#pragma once
// The header every Paradox file begins with (tables and their index files alike): where its
// fields lie, and the file types it names. Integers in it are little-endian.
#include <cstddef>
#include <cstdint>

namespace paradox {

constexpr std::size_t kCommonHeaderSize = 0x58;
constexpr std::size_t kDataHeaderSize = 0x20;  // after the common header from version 5 on
constexpr std::size_t kRecordSizeAt = 0x00;
constexpr std::size_t kHeaderSizeAt = 0x02;
constexpr std::size_t kFileTypeAt = 0x04;
constexpr std::size_t kMaxTableSizeAt = 0x05;
constexpr std::size_t kNumRecordsAt = 0x06;
constexpr std::size_t kUsedBlocksAt = 0x0A;
constexpr std::size_t kFileBlocksAt = 0x0C;
constexpr std::size_t kFirstBlockAt = 0x0E;
constexpr std::size_t kLastBlockAt = 0x10;
constexpr std::size_t kNumFieldsAt = 0x21;
constexpr std::size_t kKeyFieldsAt = 0x23;
constexpr std::size_t kEncryptionAt = 0x25;
constexpr std::size_t kFileVersionAt = 0x39;
constexpr std::size_t kEncryption2At = 0x5C;
constexpr std::size_t kCodePageAt = 0x6A;  // the code page of the file's text, in the data header
constexpr std::size_t kBlockHeaderSize = 6;

constexpr int kKeyedTable = 0;
constexpr int kPrimaryIndex = 1;
constexpr int kHeapTable = 2;
constexpr int kNonIncrementingSecondary = 6;
constexpr int kSecondaryIndexOfSecondary = 7;
constexpr int kIncrementingSecondary = 8;

inline bool HasDataHeader(int version) { return version >= 5; }

inline std::uint16_t LittleU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t LittleU32(const unsigned char* p) {
  return LittleU16(p) | (static_cast<std::uint32_t>(LittleU16(p + 2)) << 16);
}

}  // namespace paradox
