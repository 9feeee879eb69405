#pragma once
// Dates as the table files hold them (days since 1 January of year 1, that day being 1) and as the
// program sees them (days since 30.12.1899, the Turkish short date "dd.MM.yyyy").
#include <optional>
#include <string>

namespace dates {

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

constexpr long kParadoxDayOf18991230 = 693594;
constexpr long kParadoxDayOf19700101 = 719163;

// Proleptic Gregorian calendar; any year.
long DaysFromCivil(int year, int month, int day);  // 1970-01-01 is 0

// Howard Hinnant's civil_from_days; inline, as scans over whole date columns call it per record.
constexpr CivilDate CivilFromDays(long days) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = days - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

long ParadoxDayFromCivil(const CivilDate& date);
constexpr CivilDate CivilFromParadoxDay(long paradoxDay) { return CivilFromDays(paradoxDay - kParadoxDayOf19700101); }

bool IsValid(const CivilDate& date);
// "dd.MM.yyyy"; "" for a year outside 1..9999, which no real table holds.
std::string FormatShortDate(const CivilDate& date);
// Accepts "d.M.yyyy" with one or two digits for day and month; nullopt for anything else.
std::optional<CivilDate> ParseShortDate(const std::string& text);

}  // namespace dates
