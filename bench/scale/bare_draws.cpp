#include "bench/scale/bare_draws.h"

#include <cstring>
#include <stdexcept>

#include "platform/db/paradox_c.h"

BareDraws ReadBareDraws(const std::string& dbPath) {
  pxdoc_t* doc = PX_new();
  if (!doc || PX_open_file(doc, dbPath.c_str()) < 0) throw std::runtime_error("pxlib cannot open " + dbPath);
  BareDraws draws;
  draws.recordSize = PX_get_recordsize(doc);
  const int count = PX_get_num_records(doc);
  // Where R1 starts: the fields before it, in the file's order.
  int r1 = 0;
  pxfield_t* fields = PX_get_fields(doc);
  for (int i = 0; i < PX_get_num_fields(doc) && std::strcmp(fields[i].px_fname, "R1") != 0; ++i)
    r1 += fields[i].px_flen;
  draws.records.resize(static_cast<std::size_t>(count) * draws.recordSize);
  draws.numbers.resize(static_cast<std::size_t>(count) * 6);
  for (int r = 0; r < count; ++r) {
    char* record = draws.records.data() + static_cast<std::size_t>(r) * draws.recordSize;
    if (!PX_get_record(doc, r, record)) throw std::runtime_error("pxlib cannot read a record");
    for (int p = 0; p < 6; ++p) {
      short value = 0;
      PX_get_data_short(doc, record + r1 + 2 * p, 2, &value);
      draws.numbers[static_cast<std::size_t>(r) * 6 + p] = value;
    }
  }
  PX_close(doc);
  PX_delete(doc);
  return draws;
}

void BareDrawScan(const BareDraws& draws, const std::int16_t (&check)[6], std::vector<std::int16_t>& hits) {
  hits.resize(draws.size());
  const std::int16_t* draw = draws.numbers.data();
  for (std::size_t r = 0; r < draws.size(); ++r, draw += 6) {
    int count = 0;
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
    for (int i = 0; i < 6; ++i) holds |= draw[i] == number;
    if (!holds) continue;
    for (int i = 0; i < 6; ++i)
      if (draw[i] >= 1 && draw[i] <= 49) ++counts[draw[i] - 1];
  }
}
