/*
 * Turns a list of draws into a Paradox table with pxlib, writing it first into memory and only
 * then onto disk. WriteDrawTable checks the dates when the table is keyed. WriteRecords creates
 * the table over a MemoryFile stream and fills one record per draw. CheckOpenable reads the block
 * count back from the written header, and WritePrimaryIndex reopens those bytes to build the .PX
 * index. Each pxlib document lives in a PxDoc whose field list is allocated through that document,
 * and the files reach disk under .tmp names that are renamed over the old ones only after every
 * save has succeeded.
 */
#include "tools/drawtable/draw_table_writer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/db/paradox_c.h"
#include "platform/db/paradox_file.h"
#include "platform/os/codepage.h"
#include "shared/draw_record.h"
#include "tools/drawtable/memory_file.h"

namespace fs = std::filesystem;

namespace drawtable {
namespace {

// Written into the header as the DOS code page, matching the names SpecOf converts to 1254.
constexpr int kTurkishCodePage = 1254;

struct FieldSpec {
  std::string name;  // code page 1254
  char type;
  int length;
};

FieldSpec SpecOf(const DrawField& field) {
  const char type = field.kind == DrawFieldKind::Date    ? pxfDate
                    : field.kind == DrawFieldKind::Short ? pxfShort
                                                         : pxfAlpha;
  // Every kind other than Date and Short becomes an Alpha field, and the name is converted so the
  // header holds code page 1254 bytes.
  return {os::Utf8ToCp1254(field.name), type, field.size};
}

std::vector<FieldSpec> DrawFields() {
  std::vector<FieldSpec> fields;
  for (const DrawField& field : kDrawRecord) fields.push_back(SpecOf(field));
  return fields;
}

void IgnorePxlibMessage(pxdoc_t*, int, const char*, void*) {}

// Deleted before the stream it writes to is closed.
struct PxDoc {
  // The handler drops every message, so failures are seen only through return values, and each
  // user checks for a null doc when creation fails.
  pxdoc_t* doc = PX_new2(IgnorePxlibMessage, nullptr, nullptr, nullptr);
  ~PxDoc() {
    if (doc) PX_delete(doc);  // closes it first
  }
};

// pxlib frees the field list with the document, so it is allocated through the document.
pxfield_t* MakePxFields(pxdoc_t* doc, const std::vector<FieldSpec>& specs) {
  // One pxfield_t per spec, with each name duplicated through the same document so that both are
  // freed with it.
  auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * specs.size(), "fields"));
  for (size_t i = 0; i < specs.size(); ++i) {
    fields[i].px_fname = PX_strdup(doc, specs[i].name.c_str());
    fields[i].px_ftype = specs[i].type;
    fields[i].px_flen = specs[i].length;
    fields[i].px_fdc = 0;
  }
  return fields;
}

void CheckRisingDates(const std::vector<Draw>& draws) {
  for (size_t i = 1; i < draws.size(); ++i) {
    const auto& a = draws[i - 1].date;
    const auto& b = draws[i].date;
    // The test is >=, so two draws on the same day also stop a keyed write.
    if (dates::DaysFromCivil(a.year, a.month, a.day) >= dates::DaysFromCivil(b.year, b.month, b.day))
      throw std::runtime_error("line " + std::to_string(draws[i].line) +
                               ": dates must rise for a keyed table (write it unkeyed instead)");
  }
}

void FillRecord(pxdoc_t* doc, std::vector<char>& record, const Draw& draw, int runningNumber) {
  // Zeroing first leaves every field after SS empty, which is how the B fields stay blank.
  std::memset(record.data(), 0, record.size());
  char* at = record.data();
  // The layout follows kDrawRecord's order: a 4-byte date, the running number as text of
  // kDrawNumberLength, six 2-byte numbers, then SS.
  PX_put_data_long(doc, at, 4, static_cast<int>(dates::ParadoxDayFromCivil(draw.date)));
  at += 4;
  std::string number = std::to_string(runningNumber);
  PX_put_data_alpha(doc, at, kDrawNumberLength, number.data());
  at += kDrawNumberLength;
  for (int n : draw.numbers) {
    PX_put_data_short(doc, at, 2, static_cast<short>(n));
    at += 2;
  }
  PX_put_data_short(doc, at, 2, 0);  // SS: no hits counted yet
}

// The program refuses a table of more data blocks than it can follow, so none is written.
[[noreturn]] void RefuseTooMany(size_t draws, size_t fitting) {
  throw std::runtime_error("too many draws for one table: " + std::to_string(draws) + " draws, the program opens at most " +
                           std::to_string(paradox::kMaxDataBlocks) + " data blocks (about " + std::to_string(fitting) +
                           " draws); nothing was written");
}

// Checked again on the written header, which tells how many blocks pxlib really used.
void CheckOpenable(const std::vector<char>& table, size_t draws) {
  // A buffer this short cannot hold the header that DataBlockCount reads.
  if (table.size() < 16) throw std::runtime_error("cannot write the table");
  const int blocks = paradox::DataBlockCount(reinterpret_cast<const unsigned char*>(table.data()));
  // Here blocks is above kMaxDataBlocks, so it is never zero; for example, 3000 draws in 3 blocks
  // give 1000 per block times the limit.
  if (blocks > paradox::kMaxDataBlocks) RefuseTooMany(draws, draws / blocks * paradox::kMaxDataBlocks);
}

void WriteRecords(FILE* stream, const std::string& tableName, const std::vector<Draw>& draws,
                  const WriteOptions& options) {
  PxDoc px;
  std::vector<FieldSpec> specs = DrawFields();
  if (!px.doc || !stream ||
      PX_create_fp(px.doc, MakePxFields(px.doc, specs), static_cast<int>(specs.size()), stream,
                   pxfFileTypNonIndexDB) < 0)
    throw std::runtime_error("cannot create the table");
  px.doc->px_head->px_doscodepage = kTurkishCodePage;  // written with the header below
  if (options.blockSizeKiB > 0) px.doc->px_head->px_maxtablesize = options.blockSizeKiB;
  PX_set_parameter(px.doc, "tablename", tableName.c_str());
  // One primary key makes the first field the key.
  if (options.keyed && PX_set_value(px.doc, "numprimkeys", 1) < 0) throw std::runtime_error("cannot key the table");
  std::vector<char> record(PX_get_recordsize(px.doc));
  // Full blocks at most, so more than this never fits; known before the long write.
  const size_t perBlock = (px.doc->px_head->px_maxtablesize * 0x400 - 6) / record.size();
  // perBlock counts whole records in a block less 6 bytes: a 4 KiB block and a 100-byte record
  // give (4096 - 6) / 100 = 40, and fitting is that times kMaxDataBlocks.
  const size_t fitting = perBlock * paradox::kMaxDataBlocks;
  if (draws.size() > fitting) RefuseTooMany(draws.size(), fitting);
  for (size_t i = 0; i < draws.size(); ++i) {
    // Numbering starts at 1, so the first draw's ÇEKILIS is "1".
    FillRecord(px.doc, record, draws[i], static_cast<int>(i + 1));
    if (PX_put_record(px.doc, record.data()) < 0) throw std::runtime_error("cannot write the table");
  }
}

// The primary index of a table keyed on its first field, built by pxlib from the written table.
void WritePrimaryIndex(std::vector<char> table, FILE* stream) {
  PxDoc source, index;
  // The table is taken by copy because fmemopen needs a writable buffer, and the stream opened in
  // "r" mode only reads it.
  FILE* tableStream = fmemopen(table.data(), table.size(), "r");
  if (!source.doc || !index.doc || !stream || !tableStream) throw std::runtime_error("cannot index the table");
  if (PX_open_fp(source.doc, tableStream) < 0) {
    // The document does not own the stream yet, so it has to be closed here.
    std::fclose(tableStream);
    throw std::runtime_error("cannot read the written table");
  }
  source.doc->px_stream->close = px_true;  // closed with the document
  // The index's only field is the first draw field, the key.
  pxfield_t* key = MakePxFields(index.doc, {SpecOf(kDrawRecord[0])});
  if (PX_create_fp(index.doc, key, 1, stream, pxfFileTypPrimIndex) < 0 ||
      PX_write_primary_index(source.doc, index.doc) < 0)
    throw std::runtime_error("cannot write the primary index");
}

void Save(MemoryFile& file, const std::string& path) {
  if (!file.SaveAs(path)) throw std::runtime_error("cannot write " + path);
}

void Replace(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) throw std::runtime_error("cannot rename " + from + " to " + to + ": " + ec.message());
}

}  // namespace

std::string PrimaryIndexPath(const std::string& dbPath) {
  // For example, "out/DRAWS.DB" gives "out/DRAWS.PX", and a path with no extension gets ".PX"
  // appended.
  return fs::path(dbPath).replace_extension(".PX").string();
}

void WriteDrawTable(const std::string& dbPath, const std::vector<Draw>& draws, const WriteOptions& options) {
  if (options.keyed) CheckRisingDates(draws);
  MemoryFile table, index;
  // The table name is the file name without its folder or extension.
  WriteRecords(table.Stream(), fs::path(dbPath).stem().string(), draws, options);
  // Run after writing, because the header shows the blocks pxlib really used, which can differ
  // from the estimate made in WriteRecords.
  CheckOpenable(table.Bytes(), draws.size());
  if (options.keyed) WritePrimaryIndex(table.Bytes(), index.Stream());

  std::string pxPath = PrimaryIndexPath(dbPath);
  std::string dbTemp = dbPath + ".tmp";
  std::string pxTemp = pxPath + ".tmp";
  // Only the saves sit inside the try: if either fails, both temporary files are removed and the
  // existing table and index are left untouched.
  try {
    Save(table, dbTemp);
    if (options.keyed) Save(index, pxTemp);
  } catch (...) {
    std::error_code ec;
    fs::remove(dbTemp, ec);
    fs::remove(pxTemp, ec);
    throw;
  }
  Replace(dbTemp, dbPath);
  // Collects the result of removing an old index below, so a failed removal does not throw.
  std::error_code ec;
  if (options.keyed)
    Replace(pxTemp, pxPath);
  else
    fs::remove(pxPath, ec);  // a stale index would not belong to this table
}

}  // namespace drawtable
