/*
 * Builds Paradox test files through pxlib's C API: tables with their records, a primary index
 * built from an existing table, and a secondary index pair with plausible headers. It also offers
 * byte-level helpers that reorder a table's blocks and that read a column back through pxlib.
 * Every pxlib document is created with a silent error handler, and each failure is caught from a
 * return value by Require, which throws a runtime_error whose text starts with "fixture: ". Text
 * in names and values is stored in code page 1254.
 */
#include "tests/platform/db/px_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/db/dates.h"
#include "platform/db/paradox_c.h"
#include "platform/os/codepage.h"
#include "tools/drawtable/memory_file.h"

namespace fixture {
namespace {

// Discards pxlib's error messages; failures are seen through return values instead.
void Quiet(pxdoc_t*, int, const char*, void*) {}

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("fixture: " + what);
}

// Writes one value at its place in the record buffer. Text is converted to code page 1254 and
// padded or cut to the field length by pxlib. Numbers of either kind go through a double and are
// then cast to the field's width, so a date takes its Paradox day as a 4-byte long. A number given
// for a field type not listed, such as a text field, throws.
void PutValue(pxdoc_t* doc, char* at, const Field& field, const Value& value) {
  if (std::holds_alternative<std::monostate>(value)) return;  // the record starts zeroed: empty
  if (auto* text = std::get_if<std::string>(&value)) {
    std::string cp1254 = os::Utf8ToCp1254(*text);
    PX_put_data_alpha(doc, at, field.length, cp1254.data());
    return;
  }
  double number = std::holds_alternative<long>(value) ? std::get<long>(value) : std::get<double>(value);
  switch (field.type) {
    case pxfShort: PX_put_data_short(doc, at, 2, static_cast<short>(number)); break;
    case pxfLong:
    case pxfDate: PX_put_data_long(doc, at, 4, static_cast<int>(number)); break;
    case pxfNumber: PX_put_data_double(doc, at, 8, number); break;
    default: Require(false, "no writer for this field type");
  }
}

// Reads a 16-bit header value low byte first.
uint16_t U16(const std::vector<unsigned char>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
void Put16(std::vector<unsigned char>& b, size_t at, uint16_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}

}  // namespace

void WriteTable(const std::string& path, const std::vector<Field>& fields, const std::vector<Row>& rows,
                const Options& options) {
  pxdoc_t* doc = PX_new2(Quiet, nullptr, nullptr, nullptr);
  // The field array and names come from the document's own allocator and PX_strdup rather than
  // from new or malloc.
  auto* pxFields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "fields"));
  for (size_t i = 0; i < fields.size(); ++i) {
    pxFields[i].px_fname = PX_strdup(doc, os::Utf8ToCp1254(fields[i].name).c_str());
    pxFields[i].px_ftype = static_cast<char>(fields[i].type);
    pxFields[i].px_flen = fields[i].length;
    // No decimal count is set for any field.
    pxFields[i].px_fdc = 0;
  }
  // Written in memory first: pxlib fills a new block byte by byte, which is slow on a real file.
  drawtable::MemoryFile file;
  Require(PX_create_fp(doc, pxFields, static_cast<int>(fields.size()), file.Stream(), options.fileType) == 0,
          "create " + path);
  // These header values are set between creation and the first record, so the records written
  // below are laid out under them.
  if (options.maxTableSize > 0) doc->px_head->px_maxtablesize = options.maxTableSize;
  if (options.codePage > 0) doc->px_head->px_doscodepage = options.codePage;
  if (options.keyFields > 0) Require(PX_set_value(doc, "numprimkeys", options.keyFields) == 0, "key");
  // One buffer of pxlib's record size, zeroed per row so that fields left empty stay all-zero.
  std::vector<char> record(PX_get_recordsize(doc));
  for (const Row& row : rows) {
    std::memset(record.data(), 0, record.size());
    char* at = record.data();
    for (size_t i = 0; i < fields.size(); ++i) {
      // Fields lie back to back in declared order; a row shorter than the field list makes at()
      // throw std::out_of_range.
      PutValue(doc, at, fields[i], row.at(i));
      at += fields[i].length;
    }
    // A negative result means pxlib failed to store the record.
    Require(PX_put_record(doc, record.data()) >= 0, "put record");
  }
  // The document is deleted before the memory file is saved, so whatever pxlib writes on closing
  // is in the saved bytes.
  PX_delete(doc);
  Require(file.SaveAs(path), "write " + path);
}

// The table must be keyed on its first field; the index takes a copy of that field as its only key
// and pxlib builds the entries from the table's records.
void WritePrimaryIndex(const std::string& dbPath, const std::string& pxPath) {
  pxdoc_t* table = PX_new2(Quiet, nullptr, nullptr, nullptr);
  pxdoc_t* index = PX_new2(Quiet, nullptr, nullptr, nullptr);
  Require(PX_open_file(table, dbPath.c_str()) == 0, "open " + dbPath);
  const pxfield_t* first = PX_get_field(table, 0);
  auto* key = static_cast<pxfield_t*>(index->malloc(index, sizeof(pxfield_t), "key"));
  *key = *first;
  // The struct copy still points at the table document's name; a copy made by the index document
  // replaces it.
  key->px_fname = PX_strdup(index, first->px_fname);
  Require(PX_create_file(index, key, 1, pxPath.c_str(), pxfFileTypPrimIndex) == 0, "create " + pxPath);
  Require(PX_write_primary_index(table, index) == 0, "write " + pxPath);
  PX_delete(index);
  PX_delete(table);
}

// The stem drops the last three characters, so "sayisal.DB" gives "sayisal" and the files become
// "sayisal.XG0" and "sayisal.YG0".
void WriteSecondaryIndexes(const std::string& dbPath, int records) {
  const std::string stem = dbPath.substr(0, dbPath.size() - 3);
  std::vector<Row> entries;
  // R1 runs 1 to 49 and repeats, TARIH rises one day per entry from day 730000, and the hint is 1
  // + i / 100, so 300 records give hints 1 to 3.
  for (int i = 0; i < records; ++i) entries.push_back({long{1 + i % 49}, long{730000 + i}, long{1 + i / 100}});
  WriteTable(stem + ".XG0", {{"R1", pxfShort, 2}, {"TARIH", pxfDate, 4}, {"Hint", pxfShort, 2}}, entries,
             {.maxTableSize = 4, .fileType = pxfFileTypNonIncSecIndexG});
  std::vector<Row> blocks;
  // One YG0 entry per 400 XG0 entries; fewer than 401 records give just the entry for i = 0.
  for (int i = 0; i < records; i += 400) blocks.push_back({long{1 + i % 49}, long{730000 + i}});
  WriteTable(stem + ".YG0", {{"R1", pxfShort, 2}, {"TARIH", pxfDate, 4}}, blocks,
             {.maxTableSize = 4, .fileType = pxfFileTypSecIndexG});
}

// TARIH takes bytes 0 to 3 and ÇEKILIS bytes 4 to 15, so R1 starts at byte 16 of the record: two
// leading fields, seven shorts and eight texts, 17 in all.
std::vector<Field> DrawFields() {
  std::vector<Field> fields = {{"TARIH", pxfDate, 4}, {"ÇEKILIS", pxfAlpha, 12}};
  for (const char* name : {"R1", "R2", "R3", "R4", "R5", "R6", "SS"}) fields.push_back({name, pxfShort, 2});
  for (const char* name : {"B6", "B66", "B5", "B55", "B4", "B44", "B3", "B33"}) fields.push_back({name, pxfAlpha, 22});
  return fields;
}

Row DrawRow(int year, int month, int day, const std::string& number, std::vector<long> numbers) {
  // All 17 values start empty; the given numbers fill R1 onwards, so a seventh one lands in SS.
  Row row(17);
  row[0] = dates::ParadoxDayFromCivil({year, month, day});
  row[1] = number;
  for (size_t i = 0; i < numbers.size(); ++i) row[2 + i] = numbers[i];
  return row;
}

void StoreBlocksReversed(const std::string& path) {
  std::vector<unsigned char> b = ReadBytes(path);
  // Header fields used here: header size at 0x02, block size in KiB at byte 0x05, block count at
  // 0x0C, first block at 0x0E and last block at 0x10.
  size_t headerSize = U16(b, 0x02);
  size_t blockSize = b[0x05] * 0x400;
  size_t count = U16(b, 0x0C);
  // Only a file whose chain starts at block 1 and runs in file order can be reversed this way.
  Require(count >= 2 && U16(b, 0x0E) == 1, "needs pxlib's chain 1, 2, ...");
  std::vector<unsigned char> out = b;
  // Logical block i goes to physical slot count + 1 − i; with six blocks, block 1 lands in slot 6
  // and block 6 in slot 1.
  auto place = [&](size_t logical) { return count + 1 - logical; };  // logical block i -> physical
  for (size_t i = 1; i <= count; ++i) {
    size_t from = headerSize + (i - 1) * blockSize;
    size_t to = headerSize + (place(i) - 1) * blockSize;
    // Each block starts with the number of its next block and then its previous one; pxlib's chain
    // must be 2, 3, … and 0 for the last.
    Require(U16(b, from) == (i < count ? i + 1 : 0), "chain in file order");
    // Copying from the untouched original into a separate buffer keeps every read from seeing a
    // block already moved.
    std::memcpy(&out[to], &b[from], blockSize);
    // The links are renumbered for the new slots: with six blocks, slot 6 now links forward to 5
    // and back to 0.
    Put16(out, to, i < count ? place(i + 1) : 0);
    Put16(out, to + 2, i > 1 ? place(i - 1) : 0);
  }
  // The header's first block becomes the slot of logical block 1 and its last block the slot of
  // logical block count, which is slot 1.
  Put16(out, 0x0E, place(1));
  Put16(out, 0x10, place(count));
  WriteBytes(path, out);
}

std::vector<int> PxlibShortColumn(const std::string& path, int offset) {
  pxdoc_t* doc = PX_new2(Quiet, nullptr, nullptr, nullptr);
  Require(PX_open_file(doc, path.c_str()) == 0, "open " + path);
  std::vector<char> record(PX_get_recordsize(doc));
  std::vector<int> values;
  // Records are fetched by index through PX_get_record, so the result shows pxlib's own record
  // order.
  for (int i = 0; i < PX_get_num_records(doc); ++i) {
    Require(PX_get_record(doc, i, record.data()) != nullptr, "get record");
    short value = 0;
    // The short is decoded by pxlib from the given byte offset in the raw record.
    PX_get_data_short(doc, record.data() + offset, 2, &value);
    values.push_back(value);
  }
  PX_delete(doc);
  return values;
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Require(in.good(), "read " + path);
  // The whole file is read into memory; a file that cannot be opened throws before anything is
  // read.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  // trunc makes the file exactly the given bytes, shorter or longer than before.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  Require(out.good(), "write " + path);
}

}  // namespace fixture
