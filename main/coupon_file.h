#pragma once
// The coupon file: the five stored tables of the coupon sheet as 2340 little-endian 16-bit values,
// no header. Banko lists, exclusion tables and column numbers run coupon after coupon; the column
// switches and random-fill switches run column after column (column A of all twenty coupons first).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "main/coupon_sheet.h"
#include "platform/os/replace_file.h"

constexpr std::size_t kCouponFileSize = 4680;

// What a coupon file holds; coupon index 0..19 first, as in the coupon sheet.
struct CouponFileData {
  std::int16_t banko[kCoupons][kBankoSlots];
  std::int16_t excluded[kCoupons][kNumbers];
  std::int16_t numbers[kCoupons][kColumns][kPlaces];
  std::int16_t columnOn[kCoupons][kColumns];
  std::int16_t randomOn[kCoupons][kColumns];
};

struct CouponFileStatus {
  enum Kind { kOk, kCannotRead, kTooShort, kBadValue };
  Kind kind = kOk;
  int coupon = 0;  // kBadValue: the first coupon (1..20) with a number or exclusion place outside the rules
  bool ok() const { return kind == kOk; }
};

// Exactly kCouponFileSize bytes.
std::string EncodeCouponFile(const CouponFileData& data);
// Takes the first kCouponFileSize bytes; anything after them is ignored. `out` is written only
// when the whole file is good, so a refused file changes nothing.
CouponFileStatus DecodeCouponFile(std::string_view bytes, CouponFileData& out);

// Reads the file read-only and decodes it; `out` untouched unless the result is ok.
CouponFileStatus ReadCouponFile(const std::string& path, CouponFileData& out);
// Writes beside the target and renames over it; a failure says why and leaves any old file as it was.
os::SaveResult WriteCouponFile(const std::string& path, const CouponFileData& data);

// Between the file's tables and the coupon sheet; hit counts and pick counts are not in a file.
CouponFileData CaptureCouponSheet();
void RestoreCouponSheet(const CouponFileData& data);
