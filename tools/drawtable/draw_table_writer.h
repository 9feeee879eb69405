#pragma once
// Writes the draw table as a Paradox table through pxlib: the draw record's seventeen fields
// (shared/draw_record.h), names and text in code page 1254.
#include <string>
#include <vector>

#include "tools/drawtable/draw_csv.h"

namespace drawtable {

struct WriteOptions {
  // Keyed on TARIH, with the primary index "<name>.PX" beside the table; the dates must rise.
  bool keyed = true;
  // Data block size in KiB (1..32); 0 leaves pxlib's choice. Smaller blocks hold fewer draws.
  int blockSizeKiB = 0;
};

// One record per draw in the given order: ÇEKILIS is the running number ("1", "2", ...), SS is 0,
// the B fields are empty. The files are written under temporary names and renamed, so a failure
// leaves any older table whole. Throws std::runtime_error, also for more draws than the program
// can open (more data blocks than paradox::kMaxDataBlocks, about 2.58 million draws).
void WriteDrawTable(const std::string& dbPath, const std::vector<Draw>& draws, const WriteOptions& options = {});

// "<folder>/<stem>.PX" for "<folder>/<stem>.DB".
std::string PrimaryIndexPath(const std::string& dbPath);

}  // namespace drawtable
