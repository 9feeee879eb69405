#include "bench/scale/bare_draws.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/db/paradox_c.h"

BareDraws ReadBareDraws(const std::string& dbPath) {
  BareDraws draws;
  std::ifstream in(dbPath, std::ios::binary | std::ios::ate);
  draws.file.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(draws.file.data(), static_cast<std::streamsize>(draws.file.size()));
  pxdoc_t* doc = PX_new();
  FILE* stream = fmemopen(draws.file.data(), draws.file.size(), "r");
  if (!doc || !stream || PX_open_fp(doc, stream) < 0) throw std::runtime_error("pxlib cannot open " + dbPath);
  // Where R1 starts: the fields before it, in the file's order.
  int r1 = 0;
  pxfield_t* fields = PX_get_fields(doc);
  for (int i = 0; i < PX_get_num_fields(doc) && std::strcmp(fields[i].px_fname, "R1") != 0; ++i)
    r1 += fields[i].px_flen;
  // pxlib's own list of the data blocks in chain order; PX_get_record would search it afresh for
  // every record.
  const pxhead_t& head = *doc->px_head;
  const auto* blocks = static_cast<const pxpindex_t*>(doc->px_indexdata);
  draws.numbers.reserve(static_cast<std::size_t>(PX_get_num_records(doc)) * 6);
  for (int b = 0; b < doc->px_indexdatalen; ++b) {
    const char* record = draws.file.data() + head.px_headersize +
                         static_cast<std::size_t>(blocks[b].blocknumber - 1) * head.px_maxtablesize * 0x400 + 6;
    for (int r = 0; r < blocks[b].numrecords; ++r, record += head.px_recordsize) {
      for (int p = 0; p < 6; ++p) {
        short value = 0;
        PX_get_data_short(doc, const_cast<char*>(record) + r1 + 2 * p, 2, &value);
        draws.numbers.push_back(value);
      }
    }
  }
  PX_close(doc);
  PX_delete(doc);
  std::fclose(stream);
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
