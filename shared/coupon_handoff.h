#pragma once
// The print hand-off file "yaz.tmp" in the install folder: the six numbers of every column of the
// twenty coupons, coupon by coupon, column A to H, place 0 to 5, each a little-endian signed
// 16-bit integer; 1920 bytes, no header. The main program writes it, the printing program reads
// it once when its window is built.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/replace_file.h"
#include "shared/coupon_grid.h"

constexpr std::size_t kCouponHandoffBytes = 2 * kCoupons * kColumns * kPlaces;
constexpr const char* kCouponHandoffFile = "yaz.tmp";

// [coupon 0..19][column 0..7][place 0..5]; 0 is an empty place.
using HandoffNumbers =
    std::array<std::array<std::array<std::int16_t, kPlaces>, kColumns>, kCoupons>;

std::string EncodeCouponHandoff(const HandoffNumbers& numbers);
// nullopt when fewer than 1920 bytes are there.
std::optional<HandoffNumbers> DecodeCouponHandoff(std::string_view bytes);

// The whole file is written under a temporary name and renamed, so the printing program never
// sees half of it. When it could not be written the result says why, and an older file stays as it was.
os::SaveResult WriteCouponHandoff(const std::string& path, const HandoffNumbers& numbers);
// nullopt when the file is missing or short.
std::optional<HandoffNumbers> ReadCouponHandoff(const std::string& path);
