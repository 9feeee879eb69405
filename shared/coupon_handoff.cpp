/*
 * Turns the twenty coupons' numbers into hand-off bytes and back, and writes or reads the file.
 * Encoding and decoding walk coupon, column, place in the same nesting, so both orders must stay
 * matched.
 */
#include "shared/coupon_handoff.h"

#include <utility>

#include "platform/os/binary_file.h"
#include "platform/os/replace_file.h"

std::string EncodeCouponHandoff(const HandoffNumbers& numbers) {
  os::LittleEndianWriter out(kCouponHandoffBytes);
  for (const auto& coupon : numbers)
    for (const auto& column : coupon)
      for (std::int16_t number : column) out.Int16(number);
  return std::move(out).Bytes();
}

std::optional<HandoffNumbers> DecodeCouponHandoff(std::string_view bytes) {
  // Only short input is refused; bytes past the 1920th are ignored.
  if (bytes.size() < kCouponHandoffBytes) return std::nullopt;
  HandoffNumbers numbers{};
  os::LittleEndianReader in(bytes);
  for (auto& coupon : numbers)
    for (auto& column : coupon)
      for (std::int16_t& number : column) number = in.Int16();
  return numbers;
}

os::SaveResult WriteCouponHandoff(const std::string& path, const HandoffNumbers& numbers) {
  return os::ReplaceFile(path, EncodeCouponHandoff(numbers));
}

std::optional<HandoffNumbers> ReadCouponHandoff(const std::string& path) {
  // Asks for just the first 1920 bytes; a short result is refused by the decoder.
  const os::FileHead head = os::ReadFileHead(path, kCouponHandoffBytes);
  if (!head.ok()) return std::nullopt;
  return DecodeCouponHandoff(head.bytes);
}
