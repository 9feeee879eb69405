#pragma once
// Reads a whole Paradox table file into memory. Everything pxlib would trust blindly (header
// sizes, field descriptions, the chain of data blocks) is checked first, so a damaged file ends in
// an Exception, never in a crash.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace paradox {

// The most a Paradox table can hold: 65535 blocks of 32 KiB after a header of at most 64 KiB.
// A larger file is refused unread.
constexpr std::uintmax_t kLargestTableFile = 65535ull * 32 * 0x400 + 0x10000;

struct FieldDef {
  std::string name;  // UTF-8
  int type = 0;      // FieldType
  int offset = 0;    // in the record
  int length = 0;    // bytes
};

struct TableImage {
  std::vector<FieldDef> fields;
  bool keyed = false;
  int recordSize = 0;
  int recordCount = 0;
  // The whole file, read once; the records stay where they are in it.
  std::unique_ptr<unsigned char[]> bytes;
  // Where each record starts in `bytes`, in the order of the data blocks' chain.
  std::vector<uint32_t> recordOffsets;
};

// Throws Exception with a Turkish message when the file cannot be read or is damaged.
TableImage ReadTable(const std::string& path);

}  // namespace paradox
