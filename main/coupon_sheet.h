#pragma once
// The stored state of the twenty coupons and the working set of the selected coupon. The main
// window's labels show the same state; its handlers keep both in step.
#include <cstdint>

#include "shared/coupon_grid.h"

constexpr int kBankoSlots = 4;
constexpr int kNumbers = 49;

// Coupon sheet, coupon index 0..19 first; then the working set of the selected coupon and the
// check panel. One part of the main program's state (program_state.h).
struct CouponSheet {
  std::int16_t CouponColumns[kCoupons][kColumns][kPlaces + 1]{};  // word 6: hit count
  std::int16_t CouponBanko[kCoupons][kBankoSlots]{};
  std::int16_t CouponExcluded[kCoupons][kNumbers]{};  // place n - 1 holds n when excluded
  std::int16_t CouponColumnOn[kCoupons][kColumns]{};  // all 1 at start
  std::int16_t CouponRandomOn[kCoupons][kColumns]{};  // all 1 at start
  std::int16_t CouponPickCount[kCoupons][kColumns]{};

  // Working set of the selected coupon.
  std::int16_t ColumnPicks[kColumns][kPlaces]{};
  std::int16_t ColumnPickCount[kColumns]{};
  std::int16_t ColumnOn[kColumns]{};
  std::int16_t BankoList[kBankoSlots]{};
  std::int16_t ExcludedList[kNumbers]{};
  std::int16_t BankoCount = 0;
  std::int16_t ExcludedCount = 0;

  // Check panel: the picked check numbers, ascending with empty places (0) at the end, and how
  // many check labels are picked.
  std::int16_t CheckNumbers[kPlaces]{};
  std::int16_t CheckCount = 0;
  // The six numbers compared with the check numbers (a coupon column or a draw) and the result.
  std::int16_t CheckCandidate[kPlaces]{};
  std::int16_t CheckHits = 0;

  constexpr CouponSheet() {
    for (int k = 0; k < kCoupons; ++k)
      for (int c = 0; c < kColumns; ++c) CouponColumnOn[k][c] = CouponRandomOn[k][c] = 1;
  }
};

