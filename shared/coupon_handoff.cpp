#include "shared/coupon_handoff.h"

#include <fstream>
#include <iterator>

#include "platform/os/replace_file.h"

std::string EncodeCouponHandoff(const HandoffNumbers& numbers) {
  std::string bytes;
  bytes.reserve(kCouponHandoffBytes);
  for (const auto& coupon : numbers)
    for (const auto& column : coupon)
      for (std::int16_t number : column) {
        const auto bits = static_cast<std::uint16_t>(number);
        bytes.push_back(static_cast<char>(bits & 0xFF));
        bytes.push_back(static_cast<char>(bits >> 8));
      }
  return bytes;
}

std::optional<HandoffNumbers> DecodeCouponHandoff(std::string_view bytes) {
  if (bytes.size() < kCouponHandoffBytes) return std::nullopt;
  HandoffNumbers numbers{};
  std::size_t at = 0;
  for (auto& coupon : numbers)
    for (auto& column : coupon)
      for (std::int16_t& number : column) {
        const auto low = static_cast<unsigned char>(bytes[at]);
        const auto high = static_cast<unsigned char>(bytes[at + 1]);
        number = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
        at += 2;
      }
  return numbers;
}

bool WriteCouponHandoff(const std::string& path, const HandoffNumbers& numbers) {
  return os::ReplaceFile(path, EncodeCouponHandoff(numbers));
}

std::optional<HandoffNumbers> ReadCouponHandoff(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes(kCouponHandoffBytes, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return DecodeCouponHandoff(bytes);
}
