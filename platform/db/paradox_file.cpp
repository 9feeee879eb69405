#include "platform/db/paradox_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <tuple>
#include <utility>

#include <sys/mman.h>
#include <sys/stat.h>

#include "platform/db/paradox_c.h"
#include "platform/db/paradox_header.h"
#include "platform/db/paradox_values.h"
#include "platform/os/codepage.h"
#include "platform/sysutils/sysutils.h"

namespace paradox {
namespace {

// pxlib cuts longer field names and then loses its place in the header.
constexpr size_t kMaxFieldNameLength = 298;

struct Header {
  size_t recordSize = 0;
  size_t headerSize = 0;
  int fileType = 0;
  size_t blockSize = 0;
  long numRecords = 0;
  size_t firstBlock = 0;
  size_t fileBlocks = 0;
  int numFields = 0;
  int version = 0;
  size_t fieldInfoAt = 0;
};

struct Block {
  size_t recordsAt = 0;
  size_t records = 0;
};

// The file in memory, not zeroed first: it can be large, and every byte is read into. Large
// files go into huge pages where the system offers them: far fewer page faults while it is read.
class Bytes {
 public:
  explicit Bytes(size_t capacity) : data_(Allocate(capacity)) {
    if (!data_) throw std::bad_alloc();
  }
  unsigned char operator[](size_t at) const { return data_[at]; }
  unsigned char* data() const { return data_.get(); }
  size_t size() const { return size_; }
  void SetSize(size_t size) { size_ = size; }
  FileBytes Release() { return std::move(data_); }

 private:
  static constexpr size_t kHugePage = 2 * 1024 * 1024;
  static unsigned char* Allocate(size_t capacity) {
    if (capacity < kHugePage) return static_cast<unsigned char*>(std::malloc(capacity ? capacity : 1));
    const size_t rounded = (capacity + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (p) madvise(p, rounded, MADV_HUGEPAGE);
    return static_cast<unsigned char*>(p);
  }

  FileBytes data_;
  size_t size_ = 0;
};

[[noreturn]] void Fail(const std::string& name, const std::string& detail) {
  throw Exception("Tablo dosyası bozuk: " + name + " (" + detail + ")");
}

[[noreturn]] void TooLarge(const std::string& name, const std::string& detail) {
  throw Exception("Tablo dosyası çok büyük: " + name + " (" + detail + ")");
}

uint16_t U16(const Bytes& b, size_t at) { return LittleU16(b.data() + at); }
int16_t I16(const Bytes& b, size_t at) { return static_cast<int16_t>(U16(b, at)); }
uint32_t U32(const Bytes& b, size_t at) { return LittleU32(b.data() + at); }

size_t TableNameLength(int version) { return version == 12 ? 261 : 79; }

// Bytes a field takes in the record, or 0 when its description is not one a table can hold.
size_t FieldLength(int type, int size) {
  switch (type) {
    case kAlpha:
    case kBytes: return size > 0 ? size : 0;
    case kDate:
    case kLong:
    case kTime:
    case kAutoInc: return size == 4 ? 4 : 0;
    case kShort: return size == 2 ? 2 : 0;
    case kCurrency:
    case kNumber:
    case kTimestamp: return size == 8 ? 8 : 0;
    case kLogical: return size == 1 ? 1 : 0;
    case kMemo:
    case kBlob:
    case kFmtMemo:
    case kOle:
    case kGraphic: return size >= 10 ? size : 0;
    case kBcd: return size <= 32 ? 17 : 0;
    default: return 0;
  }
}

void CheckEncryption(const Bytes& b, const Header& h, const std::string& name) {
  uint32_t key = U32(b, kEncryptionAt);
  if (key == 0xFF00FF00u) key = HasDataHeader(h.version) ? U32(b, kEncryption2At) : 0;
  if (key != 0) throw Exception("Şifreli tablo açılamaz: " + name);
}

Header CheckHeader(const Bytes& b, const std::string& name) {
  if (b.size() < kCommonHeaderSize + kDataHeaderSize) Fail(name, "başlık eksik");
  Header h;
  h.recordSize = U16(b, kRecordSizeAt);
  h.headerSize = U16(b, kHeaderSizeAt);
  h.fileType = b[kFileTypeAt];
  h.blockSize = static_cast<size_t>(b[kMaxTableSizeAt]) * 0x400;
  h.numRecords = static_cast<int32_t>(U32(b, kNumRecordsAt));
  h.firstBlock = U16(b, kFirstBlockAt);
  h.numFields = I16(b, kNumFieldsAt);
  h.version = b[kFileVersionAt];
  if (h.fileType != kKeyedTable && h.fileType != kHeapTable) Fail(name, "tablo dosyası değil");
  if (h.version < 3 || h.version > 12) Fail(name, "sürüm tanınmıyor");
  if (h.blockSize == 0 || h.blockSize > 32 * 0x400) Fail(name, "blok boyu geçersiz");
  if (h.recordSize == 0) Fail(name, "kayıt boyu sıfır");
  if (h.numRecords < 0) Fail(name, "kayıt sayısı geçersiz");
  if (h.numFields < 1 || h.numFields > 255) Fail(name, "alan sayısı geçersiz");
  h.fileBlocks = U16(b, kFileBlocksAt);
  if (h.fileBlocks > static_cast<size_t>(kMaxDataBlocks)) {
    // A count the file really holds is a table too large to open; any other is damage.
    if (h.headerSize + h.fileBlocks * h.blockSize > b.size()) Fail(name, "blok sayısı geçersiz");
    TooLarge(name, IntToStr(static_cast<int>(h.fileBlocks)) + " veri bloğu; en çok " + IntToStr(kMaxDataBlocks));
  }
  int keyFields = I16(b, kKeyFieldsAt);
  if (h.fileType == kKeyedTable && (keyFields < 1 || keyFields > h.numFields))
    Fail(name, "anahtar alan sayısı geçersiz");
  h.fieldInfoAt = HasDataHeader(h.version) ? kCommonHeaderSize + kDataHeaderSize : kCommonHeaderSize;
  if (h.headerSize < h.fieldInfoAt || h.headerSize > b.size()) Fail(name, "başlık boyu geçersiz");
  CheckEncryption(b, h, name);
  return h;
}

// Field descriptions, the table name and the field names must all lie inside the header.
void CheckFieldArea(const Bytes& b, const Header& h, const std::string& name) {
  size_t at = h.fieldInfoAt;
  size_t end = h.headerSize;
  if (at + 2 * static_cast<size_t>(h.numFields) > end) Fail(name, "alan tanımları eksik");
  size_t recordSize = 0;
  for (int i = 0; i < h.numFields; ++i, at += 2) {
    size_t length = FieldLength(b[at], b[at + 1]);
    if (length == 0) Fail(name, "alan türü tanınmıyor");
    recordSize += length;
  }
  if (recordSize != h.recordSize) Fail(name, "kayıt boyu alanlarla tutmuyor");
  at += 4 + 4 * static_cast<size_t>(h.numFields);  // table name pointer, field name pointers
  size_t tableNameLength = TableNameLength(h.version);
  if (at + tableNameLength > end || !std::memchr(b.data() + at, 0, tableNameLength))
    Fail(name, "tablo adı bozuk");
  at += tableNameLength;
  for (int i = 0; i < h.numFields; ++i) {
    size_t limit = std::min(end, at + kMaxFieldNameLength + 1);
    const void* nul = at < limit ? std::memchr(b.data() + at, 0, limit - at) : nullptr;
    if (!nul) Fail(name, "alan adı bozuk");
    at = static_cast<const unsigned char*>(nul) - b.data() + 1;
  }
}

// Follows the data blocks from the first one; every block must lie whole in the file, come once,
// and hold no more records than fit; together they hold exactly the header's record count. pxlib
// follows at most the header's block count before it goes on without a bound, so the chain must
// not be longer.
std::vector<Block> WalkBlockChain(const Bytes& b, const Header& h, const std::string& name) {
  size_t capacity = (h.blockSize - kBlockHeaderSize) / h.recordSize;
  if (capacity == 0) Fail(name, "kayıt boyu blok boyundan büyük");
  size_t blocksInFile = (b.size() - h.headerSize) / h.blockSize;
  std::vector<bool> seen(blocksInFile + 1, false);
  std::vector<Block> blocks;
  size_t total = 0;
  for (size_t number = h.firstBlock; number != 0;) {
    if (number > blocksInFile) Fail(name, "veri bloğu dosyanın dışında");
    if (seen[number]) Fail(name, "blok zinciri kendine dönüyor");
    if (blocks.size() == h.fileBlocks) Fail(name, "blok zinciri blok sayısından uzun");
    seen[number] = true;
    size_t at = h.headerSize + (number - 1) * h.blockSize;
    long extra = I16(b, at + 4);  // bytes of the records after the first one
    long recordSize = static_cast<long>(h.recordSize);
    if (extra < -recordSize || extra % recordSize != 0) Fail(name, "veri bloğu bozuk");
    size_t records = static_cast<size_t>(extra / recordSize + 1);
    if (records > capacity) Fail(name, "veri bloğu bozuk");
    total += records;
    if (total > static_cast<size_t>(h.numRecords)) Fail(name, "kayıt sayısı tutmuyor");
    blocks.push_back({at + kBlockHeaderSize, records});
    number = U16(b, at);
  }
  if (total != static_cast<size_t>(h.numRecords)) Fail(name, "kayıt sayısı tutmuyor");
  return blocks;
}

void CollectPxlibError(pxdoc_t*, int level, const char* message, void* data) {
  if (level != PX_Warning && message) *static_cast<std::string*>(data) = message;
}

struct PxDocDeleter {
  void operator()(pxdoc_t* doc) const { PX_delete(doc); }
};
using PxDoc = std::unique_ptr<pxdoc_t, PxDocDeleter>;

// pxlib reads the field list from a copy of the (already checked) header that names no data
// block and no record: it would otherwise walk every block of the file on opening.
std::vector<FieldDef> ReadFieldsWithPxlib(const Bytes& b, const Header& h, const std::string& name) {
  std::string pxError;
  PxDoc doc(PX_new3(CollectPxlibError, nullptr, nullptr, nullptr, &pxError));
  if (!doc) throw Exception("Tablo açılamadı: " + name);
  std::vector<unsigned char> header(b.data(), b.data() + h.headerSize);
  for (size_t at : {kNumRecordsAt, kNumRecordsAt + 2, kFirstBlockAt}) header[at] = header[at + 1] = 0;
  header[kFileBlocksAt] = 1;  // a list of one entry, never filled
  header[kFileBlocksAt + 1] = 0;
  FILE* stream = fmemopen(header.data(), header.size(), "r");
  if (!stream) throw Exception("Tablo açılamadı: " + name);
  if (PX_open_fp(doc.get(), stream) < 0) {
    std::fclose(stream);
    Fail(name, "pxlib başlığı okuyamadı: " + pxError);
  }
  doc->px_stream->close = px_true;  // PX_delete closes the memory stream with the document
  if (PX_get_num_fields(doc.get()) != h.numFields || PX_get_recordsize(doc.get()) != static_cast<int>(h.recordSize))
    Fail(name, "başlık okunamadı");
  const pxfield_t* pxFields = PX_get_fields(doc.get());
  std::vector<FieldDef> fields;
  int offset = 0;
  for (int i = 0; i < h.numFields; ++i) {
    const pxfield_t& f = pxFields[i];
    fields.push_back({os::Cp1254ToUtf8(f.px_fname ? f.px_fname : ""), static_cast<unsigned char>(f.px_ftype),
                      offset, f.px_flen});
    offset += f.px_flen;
  }
  if (offset != static_cast<int>(h.recordSize)) Fail(name, "alan boyları pxlib ile tutmuyor");
  return fields;
}

Bytes ReadFileBytes(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (!file || ec) throw Exception("Tablo dosyası açılamadı: " + path);
  if (size > kLargestTableFile) TooLarge(path, IntToStr(static_cast<int>(size / (1024 * 1024))) + " MB");
  Bytes bytes(size);
  bytes.SetSize(std::fread(bytes.data(), 1, size, file.get()));
  if (std::ferror(file.get())) throw Exception("Tablo dosyası okunamadı: " + path);
  return bytes;
}

// One pass over the records, all short fields of each at once: the records lie far apart.
void DecodeShortColumns(TableImage& image) {
  image.shortColumns.resize(image.fields.size());
  const size_t count = image.recordOffsets.size();
  std::vector<std::pair<int, ShortColumn*>> shorts;  // offset in the record, column
  for (size_t f = 0; f < image.fields.size(); ++f) {
    if (image.fields[f].type != kShort) continue;
    ShortColumn& column = image.shortColumns[f];
    column.values.resize(count);
    column.empty.resize(count);
    shorts.emplace_back(image.fields[f].offset, &column);
  }
  if (shorts.empty()) return;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* record = image.bytes.get() + image.recordOffsets[i];
    for (const auto& [offset, column] : shorts) column->Decode(i, record + offset);
  }
}

TableImage ParseTable(Bytes bytes, const std::string& name) {
  Header header = CheckHeader(bytes, name);
  CheckFieldArea(bytes, header, name);
  std::vector<Block> blocks = WalkBlockChain(bytes, header, name);
  TableImage image;
  image.fields = ReadFieldsWithPxlib(bytes, header, name);
  image.keyed = header.fileType == kKeyedTable;
  image.recordSize = static_cast<int>(header.recordSize);
  image.recordCount = static_cast<int>(header.numRecords);
  image.recordOffsets.reserve(header.numRecords);
  for (const Block& block : blocks)
    for (size_t i = 0; i < block.records; ++i)
      image.recordOffsets.push_back(static_cast<uint32_t>(block.recordsAt + i * header.recordSize));
  image.size = bytes.size();
  image.bytes = bytes.Release();
  DecodeShortColumns(image);
  return image;
}

// Tables open at the same time on the same file, told apart by its identity and last change.
struct FileKey {
  dev_t device;
  ino_t inode;
  off_t size;
  long long modified, changed;
  std::string path;
  bool operator<(const FileKey& o) const {
    return std::tie(device, inode, size, modified, changed, path) <
           std::tie(o.device, o.inode, o.size, o.modified, o.changed, o.path);
  }
};

std::optional<FileKey> KeyOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec; };
  return FileKey{st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim), path};
}

std::mutex sharedMutex;
std::map<FileKey, std::weak_ptr<const TableImage>> sharedImages;

}  // namespace

void FreeBytes::operator()(unsigned char* p) const { std::free(p); }

int DataBlockCount(const unsigned char* header) { return header[kFileBlocksAt] | (header[kFileBlocksAt + 1] << 8); }

std::shared_ptr<const TableImage> ReadSharedTable(const std::string& path) {
  const std::optional<FileKey> key = KeyOf(path);
  if (!key) return std::make_shared<const TableImage>(ReadTable(path));  // ReadTable says why
  std::lock_guard<std::mutex> lock(sharedMutex);
  for (auto it = sharedImages.begin(); it != sharedImages.end();)
    it = it->second.expired() ? sharedImages.erase(it) : std::next(it);
  if (auto found = sharedImages.find(*key); found != sharedImages.end())
    if (auto image = found->second.lock()) return image;
  auto image = std::make_shared<const TableImage>(ReadTable(path));
  sharedImages[*key] = image;
  return image;
}

const std::vector<int32_t>& DateColumn(const TableImage& image, int def) {
  static std::mutex decoding;  // the image may be shared
  std::lock_guard<std::mutex> lock(decoding);
  if (image.dateColumns.empty()) image.dateColumns.resize(image.fields.size());
  std::vector<int32_t>& column = image.dateColumns[def];
  if (column.size() == image.recordOffsets.size()) return column;
  column.resize(image.recordOffsets.size());
  const int offset = image.fields[def].offset;
  for (size_t i = 0; i < column.size(); ++i) column[i] = GetDay(image.bytes.get() + image.recordOffsets[i] + offset);
  return column;
}

TableImage ReadTable(const std::string& path) {
  try {
    return ParseTable(ReadFileBytes(path), path);
  } catch (const std::bad_alloc&) {
    throw Exception("Tablo için bellek yetmedi: " + path);
  }
}

}  // namespace paradox
