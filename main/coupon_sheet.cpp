/*
 * Defines the coupon sheet's stored tables, the selected coupon's working set and the check panel
 * as globals, and sets them to their start values while statics are built. ResetCouponSheet zeroes
 * every array and count except the stored column and random-fill switches, which it sets to 1.
 */
#include "main/coupon_sheet.h"

#include <algorithm>
#include <cstring>

// Each column holds kPlaces numbers plus one extra word, the shape FindDuplicateColumns takes.
std::int16_t CouponColumns[kCoupons][kColumns][kPlaces + 1];
std::int16_t CouponBanko[kCoupons][kBankoSlots];
std::int16_t CouponExcluded[kCoupons][kNumbers];
std::int16_t CouponColumnOn[kCoupons][kColumns];
std::int16_t CouponRandomOn[kCoupons][kColumns];
std::int16_t CouponPickCount[kCoupons][kColumns];

std::int16_t ColumnPicks[kColumns][kPlaces];
std::int16_t ColumnPickCount[kColumns];
std::int16_t ColumnOn[kColumns];
std::int16_t BankoList[kBankoSlots];
std::int16_t ExcludedList[kNumbers];
std::int16_t BankoCount;
std::int16_t ExcludedCount;

std::int16_t CheckNumbers[kPlaces];
std::int16_t CheckCount;
std::int16_t CheckCandidate[kPlaces];
std::int16_t CheckHits;

namespace {
struct StartValues {
  // This runs before main, but a static initializer in another file that reads these globals may
  // still see them all zero.
  StartValues() { ResetCouponSheet(); }
} startValues;
}  // namespace

void ResetCouponSheet() {
  std::memset(CouponColumns, 0, sizeof CouponColumns);
  std::memset(CouponBanko, 0, sizeof CouponBanko);
  std::memset(CouponExcluded, 0, sizeof CouponExcluded);
  std::fill(&CouponColumnOn[0][0], &CouponColumnOn[0][0] + kCoupons * kColumns, std::int16_t{1});
  std::fill(&CouponRandomOn[0][0], &CouponRandomOn[0][0] + kCoupons * kColumns, std::int16_t{1});
  std::memset(CouponPickCount, 0, sizeof CouponPickCount);
  std::memset(ColumnPicks, 0, sizeof ColumnPicks);
  std::memset(ColumnPickCount, 0, sizeof ColumnPickCount);
  std::memset(ColumnOn, 0, sizeof ColumnOn);
  std::memset(BankoList, 0, sizeof BankoList);
  std::memset(ExcludedList, 0, sizeof ExcludedList);
  BankoCount = 0;
  ExcludedCount = 0;
  std::memset(CheckNumbers, 0, sizeof CheckNumbers);
  CheckCount = 0;
  std::memset(CheckCandidate, 0, sizeof CheckCandidate);
  CheckHits = 0;
}
