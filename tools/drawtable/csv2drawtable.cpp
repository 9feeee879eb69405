// csv2drawtable [--unkeyed] DRAWS.csv TABLE.DB
// Builds the Paradox draw table (and its primary index TABLE.PX unless --unkeyed) from a CSV of
// draws, oldest first.
#include <fstream>
#include <iostream>
#include <string>

#include "tools/drawtable/draw_csv.h"
#include "tools/drawtable/draw_table_writer.h"

namespace {

// Exit status 2 marks a usage error, kept apart from the 1 returned when reading or writing fails.
int Usage() {
  std::cerr << "usage: csv2drawtable [--unkeyed] DRAWS.csv TABLE.DB\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  drawtable::WriteOptions options;
  std::string paths[2];
  int count = 0;
  // --unkeyed may appear anywhere. An empty argument, any other argument starting with '-', or a
  // third path is a usage error.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--unkeyed")
      options.keyed = false;
    else if (count < 2 && !arg.empty() && arg[0] != '-')
      paths[count++] = arg;
    else
      return Usage();
  }
  if (count != 2) return Usage();
  std::ifstream csv(paths[0], std::ios::binary);
  if (!csv) {
    std::cerr << "csv2drawtable: cannot open " << paths[0] << "\n";
    return 1;
  }
  try {
    drawtable::DrawList list = drawtable::ReadDrawsCsv(csv);
    // Warnings report corrected years. They go to stderr and do not stop the write.
    for (const std::string& warning : list.warnings) std::cerr << paths[0] << ": " << warning << "\n";
    drawtable::WriteDrawTable(paths[1], list.draws, options);
    std::cout << list.draws.size() << " draws written to " << paths[1] << "\n";
  } catch (const std::exception& e) {
    // Parse errors, which carry their line number, and the writer's refusals are both reported
    // against the CSV path.
    std::cerr << "csv2drawtable: " << paths[0] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
