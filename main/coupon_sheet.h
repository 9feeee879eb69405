#pragma once
// The stored state of the twenty coupons and the working set of the selected coupon. The main
// window's labels show the same state; its handlers keep both in step.
#include <cstdint>

#include "platform/ui/graphics.h"

constexpr int kCoupons = 20;
constexpr int kColumns = 8;
constexpr int kPlaces = 6;
constexpr int kBankoSlots = 4;
constexpr int kNumbers = 49;

// Background of a free number (blue F4, green CE, red FD).
constexpr TColor FreeNumberColor = 0xF4CEFD;

// Coupon sheet, coupon index 0..19 first.
extern std::int16_t CouponColumns[kCoupons][kColumns][kPlaces + 1];  // word 6: hit count
extern std::int16_t CouponBanko[kCoupons][kBankoSlots];
extern std::int16_t CouponExcluded[kCoupons][kNumbers];  // place n - 1 holds n when excluded
extern std::int16_t CouponColumnOn[kCoupons][kColumns];
extern std::int16_t CouponRandomOn[kCoupons][kColumns];
extern std::int16_t CouponPickCount[kCoupons][kColumns];

// Working set of the selected coupon.
extern std::int16_t ColumnPicks[kColumns][kPlaces];
extern std::int16_t ColumnPickCount[kColumns];
extern std::int16_t ColumnOn[kColumns];
extern std::int16_t BankoList[kBankoSlots];
extern std::int16_t ExcludedList[kNumbers];
extern std::int16_t BankoCount;
extern std::int16_t ExcludedCount;

// Check panel: the picked check numbers, ascending with empty places (0) at the end, and how
// many check labels are picked.
extern std::int16_t CheckNumbers[kPlaces];
extern std::int16_t CheckCount;
// The six numbers compared with the check numbers (a coupon column or a draw) and the result.
extern std::int16_t CheckCandidate[kPlaces];
extern std::int16_t CheckHits;

// Back to the values at program start (tests build a fresh main window after this).
void ResetCouponSheet();
