/*
 * Wraps the C library generator and draws one column by rejection sampling. CanDrawColumn counts
 * the free numbers so a caller can check first; DrawColumn then retries until each empty place
 * holds a number not yet used.
 */
#include "main/random_fill.h"

#include <algorithm>
#include <cstdlib>

void SeedRandom(std::int64_t seconds) { std::srand(static_cast<unsigned>(seconds)); }

int RandomBelow(int n) { return n == 0 ? 0 : std::rand() % n; }

namespace {

bool Holds(const std::int16_t* first, const std::int16_t* last, int value) {
  return std::find(first, last, value) != last;
}

}  // namespace

bool CanDrawColumn(const std::int16_t (&d)[kPlaces], const std::int16_t (&excluded)[kNumbers]) {
  const int empty = static_cast<int>(std::count(std::begin(d), std::end(d), 0));
  int free = 0;
  for (int n = 1; n <= kNumbers; ++n)
    if (!Holds(std::begin(d), std::end(d), n) && !Holds(std::begin(excluded), std::end(excluded), n)) ++free;
  // Example: two banko numbers and five distinct excluded numbers outside `d` leave 42 free
  // numbers for four empty places, so the result is true.
  return free >= empty;
}

void DrawColumn(std::int16_t (&d)[kPlaces], const std::int16_t (&excluded)[kNumbers],
                const std::function<int(int)>& randomBelow) {
  for (int i = 0; i < kPlaces; ++i) {
    if (d[i] != 0) continue;  // a banko number keeps its place
    auto taken = [&](int value) {
      for (int j = 0; j < kPlaces; ++j)
        if (j != i && d[j] == value) return true;
      return Holds(std::begin(excluded), std::end(excluded), value);
    };
    int value;
    do {
      value = randomBelow(kNumbers) + 1;
    } while (taken(value));
    d[i] = static_cast<std::int16_t>(value);
  }
}
