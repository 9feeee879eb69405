/*
 * Tests the column draw of the random fill through a scripted generator. DrawColumn fills the
 * empty places of a six-place column, calling the generator with 49 and adding 1 to each output.
 * It skips any try that is excluded or already in the column. CanDrawColumn is checked against
 * counts of banko and excluded numbers, and the seeded generator is checked for repeatability.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "main/random_fill.h"

namespace {

// Plays back given generator outputs and counts the tries.
struct Script {
  // Outputs are handed out front first; used counts the calls, so a test can prove the draw took
  // exactly as many tries as scripted.
  std::deque<int> outputs;
  int used = 0;
  int operator()(int n) {
    EXPECT_EQ(n, 49);
    EXPECT_FALSE(outputs.empty()) << "the draw took more tries than scripted";
    // Returning 0 after the failure avoids popping an empty deque.
    if (outputs.empty()) return 0;
    ++used;
    const int v = outputs.front();
    outputs.pop_front();
    return v;
  }
};

TEST(RandomDraw, KeepsBankoPlacesAndRejectsTakenOrExcludedTries) {
  std::int16_t d[kPlaces] = {7, 12, 0, 0, 0, 0};
  std::int16_t excluded[kNumbers] = {};
  for (int n = 1; n <= 6; ++n) excluded[n - 1] = static_cast<std::int16_t>(n);
  // Outputs are value - 1: 7 (banko), 1 (excluded), 30, 30 again, 12 (banko), 41, 9, 48.
  Script script{{6, 0, 29, 29, 11, 40, 8, 47}};
  DrawColumn(d, excluded, std::ref(script));
  // Rejected tries still use an output, so all eight are consumed for four filled places, which
  // are kept in draw order.
  EXPECT_EQ(std::vector<int>(d, d + kPlaces), (std::vector<int>{7, 12, 30, 41, 9, 48}));
  EXPECT_EQ(script.used, 8);
}

TEST(RandomDraw, EmptyBufferTakesAnyNumberOnce) {
  std::int16_t d[kPlaces] = {};
  const std::int16_t none[kNumbers] = {};
  Script script{{48, 48, 0, 0, 20, 21, 22, 23}};
  DrawColumn(d, none, std::ref(script));
  EXPECT_EQ(std::vector<int>(d, d + kPlaces), (std::vector<int>{49, 1, 21, 22, 23, 24}));
  EXPECT_EQ(script.used, 8);
}

TEST(RandomDraw, FeasibleOnlyWithEnoughNumbersLeft) {
  struct Case {
    int banko;     // banko numbers 1..banko in the first places
    int excluded;  // numbers 49, 48, ... excluded
    bool feasible;
  } cases[] = {
      {0, 43, true}, {0, 44, false}, {0, 49, false}, {4, 43, true}, {4, 44, false}, {2, 43, true}, {2, 44, false},
  };
  // With no banko and 43 exclusions, 1..6 are left for six places; with banko 1..4 and 44
  // exclusions, only 5 is left for two places.
  for (const auto& c : cases) {
    std::int16_t d[kPlaces] = {};
    std::int16_t excluded[kNumbers] = {};
    for (int i = 0; i < c.banko; ++i) d[i] = static_cast<std::int16_t>(i + 1);
    for (int i = 0; i < c.excluded; ++i) excluded[48 - i] = static_cast<std::int16_t>(49 - i);
    EXPECT_EQ(CanDrawColumn(d, excluded), c.feasible) << c.banko << " banko, " << c.excluded << " excluded";
  }
  // An excluded banko number counts once.
  std::int16_t d[kPlaces] = {49, 0, 0, 0, 0, 0};
  std::int16_t excluded[kNumbers] = {};
  for (int n = 6; n <= 49; ++n) excluded[n - 1] = static_cast<std::int16_t>(n);  // 44 numbers, 49 among them
  EXPECT_TRUE(CanDrawColumn(d, excluded));  // 1..5 left for five places: just enough
  excluded[4] = 5;
  EXPECT_FALSE(CanDrawColumn(d, excluded));
}

TEST(RandomDraw, SameSeedSameSequence) {
  SeedRandom(1700000000);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(RandomBelow(49));
  SeedRandom(1700000000);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomBelow(49), first[i]);
  for (int v : first) EXPECT_TRUE(v >= 0 && v < 49);
  EXPECT_EQ(RandomBelow(0), 0);
}

}  // namespace
