#pragma once
// The printer profile: every distance of the coupon preview in window pixels, the printed size of
// a pixel and whether the coupon label is printed. A layout settings file ("*.prt") holds exactly
// its 56 fields as little-endian signed 16-bit values in the order below: 112 bytes, no header.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/binary_file.h"
#include "platform/os/replace_file.h"

constexpr int kLayoutGridEntries = 48;
constexpr int kProfileFields = 56;
constexpr std::size_t kProfileFileSize = 2 * kProfileFields;
// The fixed settings file, loaded at every start, relative to the install folder.
constexpr const char* kFixedProfileFile = "yazici/sabit.prt";
constexpr const char* kProfileFolder = "yazici";

using LayoutGridTable = std::array<std::int16_t, kLayoutGridEntries>;

struct PrinterProfile {
  std::int16_t CouponTop = 0;
  std::int16_t CouponLeft = 0;
  // The x of the number columns and the y of the number rows (see coupon_layout.h).
  LayoutGridTable LayoutGrid{};
  std::int16_t DotPitch = 0;  // thousandths of a millimetre per window pixel
  std::int16_t CouponHeight = 0;
  std::int16_t CouponWidth = 0;
  std::int16_t BoxWidth = 0;
  std::int16_t BoxHeight = 0;
  std::int16_t PrintCouponNumber = 0;  // 1: the coupon label is printed, 0: it is not

  bool operator==(const PrinterProfile&) const = default;
};

// The layout the program ships with: 24-pixel columns, 13-pixel rows, 120-pixel block rows.
PrinterProfile FactoryPrinterProfile();

// Exactly kProfileFileSize bytes.
std::string EncodePrinterProfile(const PrinterProfile& profile);
// Takes the first kProfileFileSize bytes; false (and `out` untouched) when there are fewer.
bool DecodePrinterProfile(std::string_view bytes, PrinterProfile& out);

using ProfileFileStatus = os::ReadStatus;
// Reads the file read-only; `out` is replaced only when the result is kOk, so a bad file never
// leaves a profile that is half old and half new.
ProfileFileStatus ReadPrinterProfile(const std::string& path, PrinterProfile& out);
// Writes beside the target and renames over it; false leaves any old file as it was. The folder
// must exist: nothing here creates it.
os::SaveResult WritePrinterProfile(const std::string& path, const PrinterProfile& profile);
