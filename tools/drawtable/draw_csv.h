#pragma once
// Reads a CSV of draws: a header line, then `"Month D, YYYY",n1,n2,n3,n4,n5,n6[,...]` per draw,
// oldest first (the layout of the public 6/49 history in data/).
#include <array>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/dates.h"

namespace drawtable {

struct Draw {
  dates::CivilDate date;
  std::array<int, 6> numbers{};
  int line = 0;  // in the CSV, for messages
};

struct DrawList {
  std::vector<Draw> draws;
  std::vector<std::string> warnings;  // dates that were corrected
};

// A line that cannot be read is a std::runtime_error naming the line. A month is known by its
// first three letters, so a misspelt name ("Febraury") still reads. A date that breaks the order
// of its neighbours but fits between them with the year of the draw before (or after) it gets
// that year, with a warning: the history has a few such typing errors.
DrawList ReadDrawsCsv(std::istream& in);

}  // namespace drawtable
