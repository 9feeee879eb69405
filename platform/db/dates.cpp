/*
 * Converts between calendar dates, day counts and "dd.MM.yyyy" text. ParseShortDate reads digit
 * runs with ReadNumber, then checks the result with IsValid, which relies on DaysInMonth and
 * IsLeap. ParadoxDayFromCivil shifts the 1970-based count by kParadoxDayOf19700101.
 */
#include "platform/db/dates.h"

#include <cstdio>

namespace dates {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month must already be 1..12: IsValid checks it before calling here.
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Reads 1..maxDigits digits at `pos`; -1 when there are none.
int ReadNumber(const std::string& text, size_t& pos, size_t maxDigits) {
  size_t start = pos;
  int value = 0;
  // The digit limit stops the read, not the separator: "123.4.2024" reads day 12, and the '3' then
  // fails the dot check.
  while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
    value = value * 10 + (text[pos++] - '0');
  return pos == start ? -1 : value;
}

}  // namespace

// Howard Hinnant's days_from_civil (civil_from_days is in the header).
long DaysFromCivil(int year, int month, int day) {
  // Years are counted from March so the leap day ends the year; for 1970-01-01, y=1969, era=4,
  // yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 gives 0.
  long y = static_cast<long>(year) - (month <= 2 ? 1 : 0);
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long mp = (month + 9) % 12;
  long doy = (153 * mp + 2) / 5 + day - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

long ParadoxDayFromCivil(const CivilDate& date) {
  return DaysFromCivil(date.year, date.month, date.day) + kParadoxDayOf19700101;
}

bool IsValid(const CivilDate& date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
         date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

std::string FormatShortDate(const CivilDate& date) {
  if (!IsValid(date)) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
  return text;
}

std::optional<CivilDate> ParseShortDate(const std::string& text) {
  size_t pos = 0;
  CivilDate date;
  date.day = ReadNumber(text, pos, 2);
  if (date.day < 0 || pos >= text.size() || text[pos++] != '.') return std::nullopt;
  date.month = ReadNumber(text, pos, 2);
  if (date.month < 0 || pos >= text.size() || text[pos++] != '.') return std::nullopt;
  size_t yearStart = pos;
  date.year = ReadNumber(text, pos, 4);
  // The year must be exactly four digits with nothing after it: "1.2.24" and "1.2.20245" both give
  // nullopt.
  if (pos - yearStart != 4 || pos != text.size() || !IsValid(date)) return std::nullopt;
  return date;
}

}  // namespace dates
