/*
 * Reads a CSV of dated draws, with a header line, into a DrawList. Each data line is split at
 * unquoted commas. Its first cell is parsed as a month-name date and the next six as integers, and
 * any malformed line throws a runtime_error naming its line. Once every line is read, an interior
 * draw whose date does not fall strictly between its neighbours' dates takes a neighbour's year if
 * that fits, and a warning records the change. Line numbers count the header and blank lines, so
 * they match the file.
 */
#include "tools/drawtable/draw_csv.h"

#include <cstdlib>

#include "platform/sysutils/sysutils.h"

namespace drawtable {
namespace {

long DayNumber(const dates::CivilDate& d) { return dates::DaysFromCivil(d.year, d.month, d.day); }

// Every parse error goes through here, so each message begins "line N: ", which callers match on.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  size_t e = s.find_last_not_of(" \t\r");
  // An all-blank string yields empty. Otherwise e is found too, since a non-blank character
  // exists.
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Splits at commas outside double quotes; "" inside quotes is a quote.
std::vector<std::string> SplitCsvLine(const std::string& line) {
  // Starting with one empty cell means an empty line gives one cell and a trailing comma adds an
  // empty last cell.
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // This is tested before the quote toggle, so inside quotes a doubled quote adds one quote and
    // keeps the cell open: "a""b" gives a"b.
    if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

bool ParseInt(const std::string& text, long& value) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  value = std::strtol(t.c_str(), &end, 10);
  // The text is accepted only if strtol consumed all of the trimmed text, so "12abc" fails.
  return *end == '\0';
}

int MonthFromName(const std::string& name) {
  static const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
  // Only the first three letters count, compared case-insensitively, so "Febraury" gives 2 and
  // anything shorter than three letters gives 0.
  if (name.size() < 3) return 0;
  for (int m = 0; m < 12; ++m)
    if (SameText(name.substr(0, 3), kMonths[m])) return m + 1;
  return 0;
}

// "June 12, 1982"
dates::CivilDate ParseDate(const std::string& text, int line) {
  std::string t = Trim(text);
  size_t space = t.find(' ');
  size_t comma = t.find(',');
  long day = 0, year = 0;
  dates::CivilDate date;
  // The day lies between the first space and the comma, and the year lies after the comma. "June 1
  // 1982" has no comma and fails here.
  if (space == std::string::npos || comma == std::string::npos || comma < space ||
      !ParseInt(t.substr(space + 1, comma - space - 1), day) || !ParseInt(t.substr(comma + 1), year))
    Fail(line, "not a date: " + t);
  // An unknown month yields 0, which IsValid rejects along with impossible days such as 31 June.
  date.month = MonthFromName(t.substr(0, space));
  date.day = static_cast<int>(day);
  date.year = static_cast<int>(year);
  if (!dates::IsValid(date)) Fail(line, "not a date: " + t);
  return date;
}

Draw ParseDraw(const std::string& text, int line) {
  std::vector<std::string> cells = SplitCsvLine(text);
  // Cells beyond the seventh, such as a bonus column, are ignored.
  if (cells.size() < 7) Fail(line, "expected a date and six numbers");
  Draw draw;
  draw.line = line;
  draw.date = ParseDate(cells[0], line);
  for (int i = 0; i < 6; ++i) {
    long n = 0;
    // Each number must fit a signed 16-bit range. No narrower range is checked here.
    if (!ParseInt(cells[i + 1], n) || n < -32767 || n > 32767) Fail(line, "not a number: " + cells[i + 1]);
    draw.numbers[i] = static_cast<int>(n);
  }
  return draw;
}

bool Between(const dates::CivilDate& before, const dates::CivilDate& date, const dates::CivilDate& after) {
  // Both comparisons are strict, so a date equal to a neighbour's counts as out of order.
  return dates::IsValid(date) && DayNumber(before) < DayNumber(date) && DayNumber(date) < DayNumber(after);
}

void CorrectMistypedYears(DrawList& list) {
  auto& d = list.draws;
  // Only interior draws are checked, so the first and last stay as read. The loop runs forward, so
  // a corrected date becomes the next draw's "before".
  for (size_t i = 1; i + 1 < d.size(); ++i) {
    const dates::CivilDate& before = d[i - 1].date;
    const dates::CivilDate& after = d[i + 1].date;
    if (Between(before, d[i].date, after)) continue;
    // The earlier neighbour's year is tried first. If neither year fits, the date stays as it was
    // and no warning is added.
    for (int year : {before.year, after.year}) {
      dates::CivilDate candidate{year, d[i].date.month, d[i].date.day};
      if (!Between(before, candidate, after)) continue;
      list.warnings.push_back("line " + std::to_string(d[i].line) + ": " + dates::FormatShortDate(d[i].date) +
                              " is out of order, taken as " + dates::FormatShortDate(candidate));
      d[i].date = candidate;
      break;
    }
  }
}

}  // namespace

DrawList ReadDrawsCsv(std::istream& in) {
  DrawList list;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (line == 1 || Trim(text).empty()) continue;  // the header
    list.draws.push_back(ParseDraw(text, line));
  }
  CorrectMistypedYears(list);
  return list;
}

}  // namespace drawtable
