/*
 * Computes the statistics window's per-number figures from the list of draws: the real draw count,
 * the draws since each number last came, frequencies, their mean, and the score that picks a
 * colour. It also builds the frequency order and the companion, month and group counts. Sums run
 * in long double and become double once, at the end. RealByNumber and ByNumber tables keep number
 * n at place n; ByPlace tables keep it at place n - 1.
 */
#include "main/stats_logic.h"

#include <algorithm>

namespace {
// The extended value nearest to 1/49: the mean multiplies by it rather than dividing by 49.
constexpr long double kOneFortyNinth = 1.0L / 49.0L;
constexpr double kFrequencyWeight = 1.618;
constexpr double kAbsenceWeight = 9.98;
}  // namespace

double CountRealDraws(const std::vector<DrawNumbers>& draws) {
  long double count = 0;
  for (const DrawNumbers& draw : draws)
    if (draw[0] != kUncountedDrawMark) count += 1;
  return static_cast<double>(count);
}

DrawTally DrawCountOf(double drawCountReal) { return static_cast<DrawTally>(drawCountReal); }

void AddDrawsSinceSeen(const std::vector<DrawNumbers>& draws, RealByNumber& drawsSinceSeen) {
  for (int n = 1; n <= kNumbers; ++n) {
    long double since = drawsSinceSeen[n];
    // Walks back from the latest draw and stops at the first draw holding n, adding one for each
    // draw passed. Starting from 1.0, a number in the latest draw stays at 1, and a number never
    // drawn gets 1 plus the number of draws.
    for (auto it = draws.rbegin(); it != draws.rend() && !DrawHolds(*it, n); ++it) since += 1;
    drawsSinceSeen[n] = static_cast<double>(since);
  }
}

void CountFrequencies(const std::vector<DrawNumbers>& draws, ByNumber& frequency) {
  for (const DrawNumbers& draw : draws)
    for (std::int16_t value : draw)
      if (value >= 1 && value <= kNumbers) ++frequency[value];
}

double MeanOf(const RealByNumber& frequencyReal) {
  long double sum = 0;
  for (int n = 1; n <= kNumbers; ++n) sum += frequencyReal[n];
  return static_cast<double>(sum * kOneFortyNinth);
}

double YipScoreOf(double frequencyReal, double drawsSinceSeen, double drawCountReal, double meanFrequency) {
  long double sum = 0;
  // Example: frequency 30 over 300 draws, and 10 draws since seen with a mean of 36, gives
  // (30*1.618/300 + 10*9.98/36)*1.618 ≈ 4.75. A zero draw count or zero mean drops that term.
  if (drawCountReal != 0) sum += static_cast<long double>(frequencyReal) * kFrequencyWeight / drawCountReal;
  if (meanFrequency != 0) sum += static_cast<long double>(drawsSinceSeen) * kAbsenceWeight / meanFrequency;
  return static_cast<double>(sum * kFrequencyWeight);
}

Look YipScoreLook(double score) {
  Look look{clWhite, clBlack};
  // Each threshold is checked in rising order and overwrites the one before, so the highest
  // reached wins: 4.75 gets red with yellow text, and anything below 1 gets white.
  if (score >= 1.0) look = {clBlue, clWhite};
  if (score >= 1.5) look = {clGreen, clWhite};
  if (score >= 2.0) look = {clYellow, clRed};
  if (score >= 3.0) look = {clRed, clWhite};
  if (score >= 4.5) look = {clRed, clYellow};
  return look;
}

std::vector<ListEntry> FrequencyOrder(const ByNumber& frequency, bool mostFirst) {
  std::vector<ListEntry> list;
  for (int n = 1; n <= kNumbers; ++n) list.push_back({static_cast<std::int16_t>(n), frequency[n]});
  // stable_sort keeps equal counts in number order.
  std::stable_sort(list.begin(), list.end(), [mostFirst](const ListEntry& a, const ListEntry& b) {
    return mostFirst ? a.count > b.count : a.count < b.count;
  });
  return list;
}

bool DrawHolds(const DrawNumbers& draw, int n) { return std::find(draw.begin(), draw.end(), n) != draw.end(); }

// Each number the draw holds counts once, however often it stands in it.
void CountCompanions(const DrawNumbers& draw, ByPlace& companionCount) {
  for (auto at = draw.begin(); at != draw.end(); ++at) {
    const int n = *at;
    if (n < 1 || n > kNumbers || std::find(draw.begin(), at, n) != at) continue;
    ++companionCount[n - 1];
  }
}

void CountMonthNumbers(const DrawNumbers& draw, ByPlace& monthCount) {
  for (std::int16_t value : draw)
    if (value >= 1 && value <= kNumbers) ++monthCount[value - 1];
}

int CountGroupMatches(const std::int16_t (&group)[kPlaces], const DrawNumbers& draw) {
  int matches = 0;
  for (std::int16_t n : group)
    if (n > 0 && DrawHolds(draw, n)) ++matches;
  return matches;
}

int GroupSizeOf(const std::int16_t (&group)[kPlaces]) {
  return static_cast<int>(std::count_if(std::begin(group), std::end(group), [](std::int16_t n) { return n > 0; }));
}
