#pragma once
// Coupon logic that needs no window: comparing two sets of six numbers and finding the complete
// columns of the coupon sheet that hold the same six numbers.
#include <cstdint>
#include <vector>

#include "main/coupon_sheet.h"
#include "main/looks.h"

// Equal pairs over all 36 pairings of a and b. A raw comparison of values: two empty places (0)
// make an equal pair too, so callers that want "same six numbers" must look at completeness.
int CommonNumberCount(const std::int16_t a[kPlaces], const std::int16_t b[kPlaces]);

// How a hit count is shown, in the coupon panels' hit cells and the draw list's "SS" column:
// 3 cream / red, 4 green / yellow, 5 yellow / red, 6 red / yellow; every other count (0..2, and
// the counts above 6 that only empty places on both sides can give) black / white.
Look HitCountColors(int hits);
// The counts with colours of their own; the draw list recolours only these.
constexpr bool HitCountStandsOut(int hits) { return hits >= 3 && hits <= 6; }

// The identical-column pass. Every complete column (pick count exactly 6) is taken once as the
// reference, in sheet order, and compared with every complete column after it; each matching
// candidate is marked, and the reference as well when it had a match. A column can be marked
// more than once in a pass; marking is idempotent on screen.
struct ColumnMark {
  int coupon;  // 1..20
  int column;  // 0..7
  bool operator==(const ColumnMark&) const = default;
};
std::vector<ColumnMark> FindDuplicateColumns(const std::int16_t (&columns)[kCoupons][kColumns][kPlaces + 1],
                                             const std::int16_t (&pickCount)[kCoupons][kColumns]);
