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

// Proleptic Gregorian calendar; any year.
long DaysFromCivil(int year, int month, int day);  // 1970-01-01 is 0
CivilDate CivilFromDays(long days);

long ParadoxDayFromCivil(const CivilDate& date);
CivilDate CivilFromParadoxDay(long paradoxDay);

bool IsValid(const CivilDate& date);
// "dd.MM.yyyy"; "" for a year outside 1..9999, which no real table holds.
std::string FormatShortDate(const CivilDate& date);
// Accepts "d.M.yyyy" with one or two digits for day and month; nullopt for anything else.
std::optional<CivilDate> ParseShortDate(const std::string& text);

}  // namespace dates
