/*
 * Reads only the header of a Paradox index file and checks it against the file on disk, throwing
 * Exception at the first mismatch. ReadHead loads the common header and then the rest of the
 * header bytes. CheckType checks the file type against the asked kind, along with the version and
 * the field count. CheckBlocks then makes the header's sizes and block numbers agree with the
 * file's length. CheckPrimaryIndex also reads the table's own header, to compare the index's field
 * count and entry size with the table's key.
 */
#include "platform/db/paradox_index.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/db/paradox_header.h"
#include "platform/db/paradox_values.h"
#include "platform/sysutils/sysutils.h"

namespace paradox {
namespace {

// An index entry is its key fields followed by a block number, a record count and a spare word.
constexpr std::size_t kIndexEntryTail = 6;

// Offsets given to U16 and U32 must lie inside bytes; the common header is always read whole, so
// every offset below 0x58 is readable.
struct Head {
  std::vector<unsigned char> bytes;  // the first bytes of the file, up to its header's end
  std::uintmax_t fileSize = 0;

  std::uint16_t U16(std::size_t at) const { return LittleU16(bytes.data() + at); }
  std::uint32_t U32(std::size_t at) const { return LittleU32(bytes.data() + at); }
};

[[noreturn]] void Fail(const std::string& path, const std::string& detail) {
  throw Exception("Dizin dosyası bozuk: " + path + " (" + detail + ")");
}

// The common header and, when the file has them, the bytes after it up to the header's size.
Head ReadHead(const std::string& path) {
  Head head;
  std::error_code ec;
  head.fileSize = std::filesystem::file_size(path, ec);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (ec || !file) throw Exception("Dizin dosyası açılamadı: " + path);
  if (head.fileSize < kCommonHeaderSize) Fail(path, "başlık eksik");
  head.bytes.resize(kCommonHeaderSize);
  if (std::fread(head.bytes.data(), 1, kCommonHeaderSize, file.get()) != kCommonHeaderSize)
    throw Exception("Dizin dosyası okunamadı: " + path);
  // The header size is capped at the file size, so a header claiming more bytes than the file
  // holds is read only as far as the file goes instead of failing the read; CheckBlocks rejects it
  // afterwards.
  const std::size_t headerSize = std::min<std::uintmax_t>(head.U16(kHeaderSizeAt), head.fileSize);
  if (headerSize > kCommonHeaderSize) {
    head.bytes.resize(headerSize);
    const std::size_t rest = headerSize - kCommonHeaderSize;
    if (std::fread(head.bytes.data() + kCommonHeaderSize, 1, rest, file.get()) != rest)
      throw Exception("Dizin dosyası okunamadı: " + path);
  }
  return head;
}

bool OneOf(int value, std::initializer_list<int> allowed) {
  for (int a : allowed)
    if (a == value) return true;
  return false;
}

void CheckType(const Head& h, const std::string& path, IndexKind kind) {
  const int type = h.bytes[kFileTypeAt];
  // A primary index must be type 1, a secondary index either of the secondary types 6 or 8, and
  // the index of a secondary type 7.
  const bool fits = kind == IndexKind::kPrimary     ? type == kPrimaryIndex
                    : kind == IndexKind::kSecondary ? OneOf(type, {kNonIncrementingSecondary, kIncrementingSecondary})
                                                    : type == kSecondaryIndexOfSecondary;
  if (!fits) Fail(path, "dosya türü " + IntToStr(type) + " beklenen dizin değil");
  const int version = h.bytes[kFileVersionAt];
  if (version < 3 || version > 12) Fail(path, "sürüm tanınmıyor");
  if (h.U16(kNumFieldsAt) == 0) Fail(path, "alan sayısı sıfır");
}

// The blocks the header counts are exactly what follows the header, and hold its records.
void CheckBlocks(const Head& h, const std::string& path) {
  const std::uintmax_t headerSize = h.U16(kHeaderSizeAt);
  const std::uintmax_t blockSize = static_cast<std::uintmax_t>(h.bytes[kMaxTableSizeAt]) * 0x400;
  const std::uintmax_t recordSize = h.U16(kRecordSizeAt);
  if (headerSize < kCommonHeaderSize || headerSize > h.fileSize) Fail(path, "başlık boyu geçersiz");
  if (blockSize == 0 || blockSize > 32 * 0x400) Fail(path, "blok boyu geçersiz");
  // A record must fit in a block after that block's 6-byte block header.
  if (recordSize == 0 || recordSize > blockSize - kBlockHeaderSize) Fail(path, "kayıt boyu geçersiz");
  const std::uintmax_t fileBlocks = h.U16(kFileBlocksAt);
  // Example: a 2048-byte header with 2 KiB blocks and 3 blocks needs a file of exactly 2048 + 3 *
  // 2048 = 8192 bytes; one byte more or less fails.
  if (h.fileSize != headerSize + fileBlocks * blockSize) Fail(path, "dosya boyu başlıkla tutmuyor");
  for (std::size_t at : {kUsedBlocksAt, kFirstBlockAt, kLastBlockAt})
    if (h.U16(at) > fileBlocks) Fail(path, "blok numarası dosyanın dışında");
  const std::uintmax_t records = h.U32(kNumRecordsAt);
  // Each block holds (blockSize - 6) / recordSize records; with 2 KiB blocks and 20-byte entries
  // that is 2042 / 20 = 102 per block, so 3 blocks allow at most 306 records.
  if (records > fileBlocks * ((blockSize - kBlockHeaderSize) / recordSize))
    Fail(path, "kayıt sayısı bloklara sığmıyor");
}

// Bytes of the table's first `count` fields, from its header's field descriptions.
std::size_t KeyLength(const Head& table, std::size_t count, const std::string& path) {
  const bool dataHeader = HasDataHeader(table.bytes[kFileVersionAt]);
  const std::size_t fieldsAt = dataHeader ? kCommonHeaderSize + kDataHeaderSize : kCommonHeaderSize;
  if (fieldsAt + 2 * count > table.bytes.size()) Fail(path, "tablonun alan tanımları eksik");
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char type = table.bytes[fieldsAt + 2 * i];
    // A BCD field counts as 17 bytes, whatever its description's length byte says. For a key of a
    // 10-byte alpha field and a 4-byte long field the length is 14, so a matching index entry is
    // 20 bytes.
    length += type == kBcd ? 17 : table.bytes[fieldsAt + 2 * i + 1];
  }
  return length;
}

Head CheckedHead(const std::string& path, IndexKind kind) {
  Head head = ReadHead(path);
  CheckType(head, path, kind);
  CheckBlocks(head, path);
  return head;
}

}  // namespace

void CheckIndexFile(const std::string& path, IndexKind kind) { CheckedHead(path, kind); }

void CheckPrimaryIndex(const std::string& path, const std::string& tablePath) {
  const Head index = CheckedHead(path, IndexKind::kPrimary);
  // The table's header is taken as read, without CheckType or CheckBlocks.
  const Head table = ReadHead(tablePath);
  if (table.bytes[kFileTypeAt] != kKeyedTable) Fail(path, "tablo anahtarlı değil");
  const std::size_t keyFields = table.U16(kKeyFieldsAt);
  if (index.U16(kNumFieldsAt) != keyFields) Fail(path, "alan sayısı tablonun anahtarıyla tutmuyor");
  if (index.U16(kRecordSizeAt) != KeyLength(table, keyFields, path) + kIndexEntryTail)
    Fail(path, "kayıt boyu tablonun anahtarıyla tutmuyor");
}

}  // namespace paradox
