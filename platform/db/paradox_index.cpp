#include "platform/db/paradox_index.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/db/paradox_values.h"
#include "platform/sysutils/sysutils.h"

namespace paradox {
namespace {

// The common header of every Paradox file; index files add nothing that is checked here.
constexpr std::size_t kCommonHeaderSize = 0x58;
constexpr std::size_t kDataHeaderSize = 0x20;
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
constexpr std::size_t kFileVersionAt = 0x39;
constexpr std::size_t kBlockHeaderSize = 6;
// An index entry is its key fields followed by a block number, a record count and a spare word.
constexpr std::size_t kIndexEntryTail = 6;

constexpr int kKeyedTable = 0;
constexpr int kPrimaryIndex = 1;
constexpr int kNonIncrementingSecondary = 6;
constexpr int kSecondaryIndexOfSecondary = 7;
constexpr int kIncrementingSecondary = 8;

struct Head {
  std::vector<unsigned char> bytes;  // the first bytes of the file, up to its header's end
  std::uintmax_t fileSize = 0;

  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }
  std::uint32_t U32(std::size_t at) const { return U16(at) | (static_cast<std::uint32_t>(U16(at + 2)) << 16); }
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
  if (recordSize == 0 || recordSize > blockSize - kBlockHeaderSize) Fail(path, "kayıt boyu geçersiz");
  const std::uintmax_t fileBlocks = h.U16(kFileBlocksAt);
  if (h.fileSize != headerSize + fileBlocks * blockSize) Fail(path, "dosya boyu başlıkla tutmuyor");
  for (std::size_t at : {kUsedBlocksAt, kFirstBlockAt, kLastBlockAt})
    if (h.U16(at) > fileBlocks) Fail(path, "blok numarası dosyanın dışında");
  const std::uintmax_t records = h.U32(kNumRecordsAt);
  if (records > fileBlocks * ((blockSize - kBlockHeaderSize) / recordSize))
    Fail(path, "kayıt sayısı bloklara sığmıyor");
}

// Bytes of the table's first `count` fields, from its header's field descriptions.
std::size_t KeyLength(const Head& table, std::size_t count, const std::string& path) {
  const bool dataHeader = table.bytes[kFileVersionAt] >= 5;
  const std::size_t fieldsAt = dataHeader ? kCommonHeaderSize + kDataHeaderSize : kCommonHeaderSize;
  if (fieldsAt + 2 * count > table.bytes.size()) Fail(path, "tablonun alan tanımları eksik");
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char type = table.bytes[fieldsAt + 2 * i];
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
  const Head table = ReadHead(tablePath);
  if (table.bytes[kFileTypeAt] != kKeyedTable) Fail(path, "tablo anahtarlı değil");
  const std::size_t keyFields = table.U16(kKeyFieldsAt);
  if (index.U16(kNumFieldsAt) != keyFields) Fail(path, "alan sayısı tablonun anahtarıyla tutmuyor");
  if (index.U16(kRecordSizeAt) != KeyLength(table, keyFields, path) + kIndexEntryTail)
    Fail(path, "kayıt boyu tablonun anahtarıyla tutmuyor");
}

}  // namespace paradox
