#pragma once
// Statistics over the draw history that need no window: what the statistics window computes
// when it is built, the order of its frequency list, and the per-record tests of its monthly
// counts, group analysis and companion charts. Tables indexed "by number" hold number n in place
// n (place 0 unused); tables "by place" hold it in place n - 1.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "main/coupon_sheet.h"
#include "main/looks.h"
#include "platform/db/dates.h"

// R1..R6 of one draw record as the table reads them (an empty field reads 0; 55 in R1 marks a
// record the draw count leaves out).
using DrawNumbers = std::array<std::int16_t, kPlaces>;

constexpr std::int16_t kUncountedDrawMark = 55;

// Counts over the draws are 32-bit: a table of millions of draws would wrap a 16-bit one.
using DrawTally = std::int32_t;
using ByNumber = std::array<DrawTally, kNumbers + 1>;
using RealByNumber = std::array<double, kNumbers + 1>;
using ByPlace = std::array<DrawTally, kNumbers>;

// --- Start-up statistics. Sums are taken in extended precision and stored as doubles, so they
// are exact whole numbers; the score is formed in the order its formula is written.

// Records whose R1 is not 55.
double CountRealDraws(const std::vector<DrawNumbers>& draws);
// The draw count as a whole number, cut toward zero.
DrawTally DrawCountOf(double drawCountReal);
// Adds to each place (which starts at 1) the number of records after the latest one holding the
// number, or every record when none holds it. Every record counts, whatever its R1.
void AddDrawsSinceSeen(const std::vector<DrawNumbers>& draws, RealByNumber& drawsSinceSeen);
// How many of the fields R1..R6 of all records hold each number: fields, not records.
void CountFrequencies(const std::vector<DrawNumbers>& draws, ByNumber& frequency);
// The mean of the 49 frequencies.
double MeanOf(const RealByNumber& frequencyReal);
// ((frequency x 1.618) / draws + (drawsSinceSeen x 9.98) / mean) x 1.618. A term whose divisor
// is 0 (no counted draw, or no number drawn at all) adds nothing instead of an infinity.
double YipScoreOf(double frequencyReal, double drawsSinceSeen, double drawCountReal, double meanFrequency);

// The look of a score label: the design look below 1.0, then by threshold up to 4.5.
Look YipScoreLook(double score);

// --- Frequency list

struct ListEntry {
  std::int16_t number;
  DrawTally count;
  bool operator==(const ListEntry&) const = default;
};
// All 49 numbers by their count, most or least frequent first; equal counts list the smaller
// number first in both orders.
std::vector<ListEntry> FrequencyOrder(const ByNumber& frequency, bool mostFirst);

// --- Per-record tests

// True when n stands in one of the record's fields.
bool DrawHolds(const DrawNumbers& draw, int n);
// Adds 1 to the count (by place) of every number 1..49 that stands in the record, once each.
void CountCompanions(const DrawNumbers& draw, ByPlace& companionCount);
// Adds 1 to the count (by place) of a number for every field of the record holding it.
void CountMonthNumbers(const DrawNumbers& draw, ByPlace& monthCount);
// The month (1..12) of a record's date as the table's day number holds it; 0 for an empty date or
// one outside the years 1..9999, which has no short date and so belongs to no month.
inline int MonthOfDay(std::int32_t paradoxDay) {
  if (paradoxDay == 0) return 0;
  const dates::CivilDate date = dates::CivilFromParadoxDay(paradoxDay);
  return date.year >= 1 && date.year <= 9999 ? date.month : 0;
}
// How many of the picked numbers (the places of `group` above 0) stand in the record, each once.
int CountGroupMatches(const std::int16_t (&group)[kPlaces], const DrawNumbers& draw);
// The places of `group` above 0.
int GroupSizeOf(const std::int16_t (&group)[kPlaces]);
