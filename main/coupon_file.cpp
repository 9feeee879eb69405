#include "main/coupon_file.h"

#include <cstring>

#include "main/program_state.h"
#include "platform/os/binary_file.h"
#include "platform/os/replace_file.h"

namespace {

// What a value may hold: a number (0 = empty), the exclusion mark of one number, or a switch.
// A switch takes any value: the window treats one other than 0 and 1 as it comes (a column counts
// as off, a box keeps its state) and a save writes it back as it was read.
enum class Rule { kNumber, kExclusion, kSwitch };

bool Allowed(std::int16_t value, Rule rule, int number) {
  switch (rule) {
    case Rule::kNumber: return value >= 0 && value <= kNumbers;
    case Rule::kExclusion: return value == 0 || value == number;
    case Rule::kSwitch: return true;
  }
  return false;
}

// Visits every value of the file in file order: visit(value, rule, coupon 1..20, number 1..49).
// One walk serves writing, reading and checking, so the order is written down once.
template <class Data, class Visit>
void ForEachValue(Data& d, Visit visit) {
  for (int k = 0; k < kCoupons; ++k)
    for (int j = 0; j < kBankoSlots; ++j) visit(d.banko[k][j], Rule::kNumber, k + 1, 0);
  for (int k = 0; k < kCoupons; ++k)
    for (int n = 1; n <= kNumbers; ++n) visit(d.excluded[k][n - 1], Rule::kExclusion, k + 1, n);
  for (int k = 0; k < kCoupons; ++k)
    for (int c = 0; c < kColumns; ++c)
      for (int i = 0; i < kPlaces; ++i) visit(d.numbers[k][c][i], Rule::kNumber, k + 1, 0);
  for (int c = 0; c < kColumns; ++c)
    for (int k = 0; k < kCoupons; ++k) visit(d.columnOn[k][c], Rule::kSwitch, k + 1, 0);
  for (int c = 0; c < kColumns; ++c)
    for (int k = 0; k < kCoupons; ++k) visit(d.randomOn[k][c], Rule::kSwitch, k + 1, 0);
}

}  // namespace

std::string EncodeCouponFile(const CouponFileData& data) {
  os::LittleEndianWriter out(kCouponFileSize);
  ForEachValue(data, [&](std::int16_t value, Rule, int, int) { out.Int16(value); });
  return std::move(out).Bytes();
}

CouponFileStatus DecodeCouponFile(std::string_view bytes, CouponFileData& out) {
  if (bytes.size() < kCouponFileSize) return {CouponFileStatus::kTooShort};
  CouponFileData read;
  os::LittleEndianReader in(bytes);
  int badCoupon = 0;
  ForEachValue(read, [&](std::int16_t& value, Rule rule, int coupon, int number) {
    value = in.Int16();
    if (!Allowed(value, rule, number) && (badCoupon == 0 || coupon < badCoupon)) badCoupon = coupon;
  });
  if (badCoupon != 0) return {CouponFileStatus::kBadValue, badCoupon};
  out = read;
  return {};
}

CouponFileStatus ReadCouponFile(const std::string& path, CouponFileData& out) {
  // A longer file is read as its first part; the rest is never looked at.
  const os::FileHead head = os::ReadFileHead(path, kCouponFileSize);
  if (head.status == os::ReadStatus::kCannotRead) return {CouponFileStatus::kCannotRead};
  return DecodeCouponFile(head.bytes, out);
}

os::SaveResult WriteCouponFile(const std::string& path, const CouponFileData& data) {
  return os::ReplaceFile(path, EncodeCouponFile(data));
}

CouponFileData CaptureCouponSheet() {
  CouponFileData d;
  std::memcpy(d.banko, CouponBanko, sizeof d.banko);
  std::memcpy(d.excluded, CouponExcluded, sizeof d.excluded);
  for (int k = 0; k < kCoupons; ++k)
    for (int c = 0; c < kColumns; ++c) std::memcpy(d.numbers[k][c], CouponColumns[k][c], sizeof d.numbers[k][c]);
  std::memcpy(d.columnOn, CouponColumnOn, sizeof d.columnOn);
  std::memcpy(d.randomOn, CouponRandomOn, sizeof d.randomOn);
  return d;
}

void RestoreCouponSheet(const CouponFileData& d) {
  std::memcpy(CouponBanko, d.banko, sizeof d.banko);
  std::memcpy(CouponExcluded, d.excluded, sizeof d.excluded);
  for (int k = 0; k < kCoupons; ++k)
    for (int c = 0; c < kColumns; ++c) std::memcpy(CouponColumns[k][c], d.numbers[k][c], sizeof d.numbers[k][c]);
  std::memcpy(CouponColumnOn, d.columnOn, sizeof d.columnOn);
  std::memcpy(CouponRandomOn, d.randomOn, sizeof d.randomOn);
}
