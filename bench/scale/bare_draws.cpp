/*
 * Reads a draw table into plain arrays through pxlib and runs the bare scans as flat loops over
 * them. ReadBareDraws keeps the whole file in memory and decodes each record's six numbers into
 * one vector. ReadBareDays walks that kept file again for the dates, so it needs ReadBareDraws'
 * result. The scans step through the vector six entries a draw, and BareMonthCount pairs days[r]
 * with draw r.
 */
#include "bench/scale/bare_draws.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/db/dates.h"
#include "platform/db/paradox_c.h"
#include "shared/draw_record.h"

namespace {

// pxlib opened on the table file in memory; `visit` is given each record's bytes from `field` on,
// in the data blocks' chain order.
template <class Visit>
void VisitRecords(const std::vector<char>& file, const char* field, Visit visit) {
  pxdoc_t* doc = PX_new();
  // pxlib reads from the kept bytes rather than from disk, so `file` must outlive the call.
  FILE* stream = fmemopen(const_cast<char*>(file.data()), file.size(), "r");
  if (!doc || !stream || PX_open_fp(doc, stream) < 0) throw std::runtime_error("pxlib cannot open the table");
  // Where the field starts: the fields before it, in the file's order.
  int at = 0;
  pxfield_t* fields = PX_get_fields(doc);
  for (int i = 0; i < PX_get_num_fields(doc) && std::strcmp(fields[i].px_fname, field) != 0; ++i)
    at += fields[i].px_flen;
  // pxlib's own list of the data blocks in chain order; PX_get_record would search it afresh for
  // every record.
  const pxhead_t& head = *doc->px_head;
  const auto* blocks = static_cast<const pxpindex_t*>(doc->px_indexdata);
  for (int b = 0; b < doc->px_indexdatalen; ++b) {
    // A block's records start after the header at (blocknumber - 1) blocks of px_maxtablesize KB,
    // plus 6 bytes; with a 2048-byte header and 4 KB blocks, block 3's first record is at 2048 +
    // 8192 + 6 = 10246.
    const char* record = file.data() + head.px_headersize +
                         static_cast<std::size_t>(blocks[b].blocknumber - 1) * head.px_maxtablesize * 0x400 + 6;
    for (int r = 0; r < blocks[b].numrecords; ++r, record += head.px_recordsize)
      visit(doc, const_cast<char*>(record) + at);
  }
  PX_close(doc);
  PX_delete(doc);
  std::fclose(stream);
}

}  // namespace

BareDraws ReadBareDraws(const std::string& dbPath) {
  BareDraws draws;
  std::ifstream in(dbPath, std::ios::binary | std::ios::ate);
  // Opened at its end, so tellg gives the file's size.
  draws.file.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(draws.file.data(), static_cast<std::streamsize>(draws.file.size()));
  VisitRecords(draws.file, kDrawNumberFields[0], [&](pxdoc_t* doc, char* numbers) {
    for (int p = 0; p < 6; ++p) {
      short value = 0;
      // The six numbers are read as 2-byte fields lying one after another from the first number
      // field.
      PX_get_data_short(doc, numbers + 2 * p, 2, &value);
      draws.numbers.push_back(value);
    }
  });
  return draws;
}

std::vector<std::int32_t> ReadBareDays(const BareDraws& draws) {
  std::vector<std::int32_t> days;
  days.reserve(draws.size());
  VisitRecords(draws.file, kDrawDateField, [&](pxdoc_t* doc, char* date) {
    long value = 0;
    PX_get_data_long(doc, date, 4, &value);
    days.push_back(static_cast<std::int32_t>(value));
  });
  return days;
}

void BareDrawScan(const BareDraws& draws, const std::int16_t (&check)[6], std::vector<std::int16_t>& hits) {
  hits.resize(draws.size());
  const std::int16_t* draw = draws.numbers.data();
  for (std::size_t r = 0; r < draws.size(); ++r, draw += 6) {
    int count = 0;
    // Every pair is compared, so the check {4, 9, 15, 23, 38, 41} against the draw {4, 9, 10, 11,
    // 12, 15} counts 3.
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) count += check[i] == draw[j];
    hits[r] = static_cast<std::int16_t>(count);
  }
}

void BareCompanions(const BareDraws& draws, int number, int (&counts)[49]) {
  for (int& c : counts) c = 0;
  const std::int16_t* draw = draws.numbers.data();
  for (std::size_t r = 0; r < draws.size(); ++r, draw += 6) {
    bool holds = false;
    // A draw holding `number` adds 1 for each of its numbers, `number` itself included; values
    // outside 1..49 are skipped.
    for (int i = 0; i < 6; ++i) holds |= draw[i] == number;
    if (!holds) continue;
    for (int i = 0; i < 6; ++i)
      if (draw[i] >= 1 && draw[i] <= 49) ++counts[draw[i] - 1];
  }
}

void BareMonthCount(const BareDraws& draws, const std::vector<std::int32_t>& days, int month, int (&counts)[49]) {
  for (int& c : counts) c = 0;
  const std::int16_t* draw = draws.numbers.data();
  for (std::size_t r = 0; r < draws.size(); ++r, draw += 6) {
    // `days` must hold one day per draw in record order, as ReadBareDays gives them.
    if (dates::CivilFromParadoxDay(days[r]).month != month) continue;
    for (int i = 0; i < 6; ++i)
      if (draw[i] >= 1 && draw[i] <= 49) ++counts[draw[i] - 1];
  }
}
