#pragma once
// Reads a whole Paradox table file into memory. Everything pxlib would trust blindly (header
// sizes, field descriptions, the chain of data blocks) is checked first, so a damaged file ends in
// an Exception, never in a crash.
#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/paradox_values.h"

namespace paradox {

// pxlib reads the header's block count as a signed 16-bit number, so a table may hold no more
// data blocks than this.
constexpr int kMaxDataBlocks = 32767;

// The largest table file that can be opened: that many blocks of 32 KiB after a header of at
// most 64 KiB. A larger file is refused unread.
constexpr std::uintmax_t kLargestTableFile = static_cast<std::uintmax_t>(kMaxDataBlocks) * 32 * 0x400 + 0x10000;

struct FieldDef {
  std::string name;  // UTF-8
  int type = 0;      // FieldType
  int offset = 0;    // in the record
  int length = 0;    // bytes
};

// The values of a two-byte integer field over every record, decoded once: an empty value is 0
// in `values` and 1 in `empty`.
struct ShortColumn {
  std::vector<int16_t> values;
  std::vector<uint8_t> empty;

  // Record i's value as the file's two bytes, and back.
  void Encode(size_t i, unsigned char* p) const {
    if (empty[i])
      p[0] = p[1] = 0;
    else
      PutShort(p, values[i]);
  }
  void Decode(size_t i, const unsigned char* p) {
    empty[i] = p[0] == 0 && p[1] == 0;
    values[i] = empty[i] ? 0 : static_cast<int16_t>(GetShort(p));
  }
};

// A date field's day number (days since 1 January of year 1, that day being 1); 0 when empty.
inline int32_t GetDay(const unsigned char* p) { return AllZero(p, 4) ? 0 : GetLong(p); }


// Memory for a whole table file, released with std::free.
struct FreeBytes {
  void operator()(unsigned char* p) const;
};
using FileBytes = std::unique_ptr<unsigned char[], FreeBytes>;

struct TableImage {
  std::vector<FieldDef> fields;
  bool keyed = false;
  int recordSize = 0;
  int recordCount = 0;
  // The whole file, read once; the records stay where they are in it.
  FileBytes bytes;
  size_t size = 0;  // of `bytes`
  // Where each record starts in `bytes`, in the order of the data blocks' chain.
  std::vector<uint32_t> recordOffsets;
  // Parallel to `fields`: the decoded column of each short field, empty for the others.
  std::vector<ShortColumn> shortColumns;
  // Parallel to `fields` once a date column was asked for (DateColumn): the day numbers of each
  // date field asked for so far. Decoded on request, as only one scan needs them.
  mutable std::vector<std::vector<int32_t>> dateColumns;
};

// Throws Exception with a Turkish message when the file cannot be read, is damaged or holds more
// than a table can.
TableImage ReadTable(const std::string& path);

// The same, read once for every table open on the same unchanged file at the same time: they
// share one image, which nobody changes (its date columns are only filled in on request).
std::shared_ptr<const TableImage> ReadSharedTable(const std::string& path);

// The day numbers of date field `def` over every record (an empty date is 0), decoded on the first
// request and kept in the image.
const std::vector<int32_t>& DateColumn(const TableImage& image, int def);

// The data block count in a table file's header (its first 16 bytes at least); a table with more
// than kMaxDataBlocks cannot be opened.
int DataBlockCount(const unsigned char* header);

}  // namespace paradox
