/*
 * Fills an install folder with a draw table: a copy of the sample folder's files for a negative
 * count, otherwise a generated table of that many draws.
 */
#include "bench/shell/draw_tables.h"

#include <filesystem>
#include <vector>

#include "tools/drawtable/draw_table_writer.h"

namespace fs = std::filesystem;

void CopyDrawTable(const std::string& from, const std::string& dir) {
  for (const char* name : {"sayisal.DB", "sayisal.PX"})
    if (fs::exists(from + "/" + name))
      fs::copy_file(from + "/" + name, dir + "/" + name, fs::copy_options::overwrite_existing);
}

void PutDrawTable(const std::string& dir, int draws) {
  if (draws < 0) return CopyDrawTable(ZUV_SAMPLE_TABLE_DIR, dir);
  std::vector<drawtable::Draw> list(static_cast<std::size_t>(draws));
  const long first = dates::DaysFromCivil(1800, 1, 1);
  for (int i = 0; i < draws; ++i) {
    list[i].date = dates::CivilFromDays(first + i);
    // One draw a day; draw 0 is 1, 9, 17, 25, 33, 41 and draw 1 is 8, 16, 24, 32, 40, 48.
    for (int p = 0; p < 6; ++p) list[i].numbers[p] = 1 + (i * 7 + p * 8) % 49;
  }
  drawtable::WriteDrawTable(dir + "/sayisal.DB", list);
}
