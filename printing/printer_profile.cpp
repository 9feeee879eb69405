/*
 * Converts the printer profile to and from its 112-byte file form and supplies the factory layout.
 * A single field visitor fixes the order for both encoding and decoding. Reading goes through a
 * read-only file-head read, and writing goes through a whole-file replace.
 */
#include "printing/printer_profile.h"

#include <utility>

#include "platform/os/binary_file.h"
#include "platform/os/replace_file.h"

namespace {

// Visits the 56 fields in file order; reading and writing share it, so the order is written once.
template <class Profile, class Visit>
void ForEachField(Profile& p, Visit visit) {
  // The order is two coupon fields, 48 grid entries, then six more: 56 in all, matching
  // kProfileFields. Reordering changes what existing .prt files mean.
  visit(p.CouponTop);
  visit(p.CouponLeft);
  for (auto& entry : p.LayoutGrid) visit(entry);
  visit(p.DotPitch);
  visit(p.CouponHeight);
  visit(p.CouponWidth);
  visit(p.BoxWidth);
  visit(p.BoxHeight);
  visit(p.PrintCouponNumber);
}

}  // namespace

PrinterProfile FactoryPrinterProfile() {
  PrinterProfile p;
  p.CouponTop = 31;
  p.CouponLeft = 220;
  auto& grid = p.LayoutGrid;
  // Columns 24 apart (grid[5] = 144, grid[6] = 168); grid[11] and grid[47] are 0, rows 12..19 are
  // 13..104, and the block rows start at 120, 240 and 360.
  for (int i = 0; i <= 10; ++i) grid[i] = static_cast<std::int16_t>(24 * (i + 1));
  grid[11] = 0;
  for (int i = 12; i <= 19; ++i) grid[i] = static_cast<std::int16_t>(13 * (i - 11));
  for (int i = 20; i <= 28; ++i) grid[i] = static_cast<std::int16_t>(120 + 13 * (i - 20));
  for (int i = 29; i <= 37; ++i) grid[i] = static_cast<std::int16_t>(240 + 13 * (i - 29));
  for (int i = 38; i <= 46; ++i) grid[i] = static_cast<std::int16_t>(360 + 13 * (i - 38));
  grid[47] = 0;
  p.DotPitch = 294;
  p.CouponHeight = 560;
  p.CouponWidth = 325;
  p.BoxWidth = 12;
  p.BoxHeight = 5;
  p.PrintCouponNumber = 1;
  return p;
}

std::string EncodePrinterProfile(const PrinterProfile& profile) {
  os::LittleEndianWriter out(kProfileFileSize);
  ForEachField(profile, [&](std::int16_t value) { out.Int16(value); });
  return std::move(out).Bytes();
}

bool DecodePrinterProfile(std::string_view bytes, PrinterProfile& out) {
  // Checked before reading, so short input leaves `out` as it was.
  if (bytes.size() < kProfileFileSize) return false;
  PrinterProfile read;
  os::LittleEndianReader in(bytes);
  ForEachField(read, [&](std::int16_t& value) { value = in.Int16(); });
  // `out` is assigned only after every field has been read, so it changes all at once.
  out = read;
  return true;
}

ProfileFileStatus ReadPrinterProfile(const std::string& path, PrinterProfile& out) {
  const os::FileHead head = os::ReadFileHead(path, kProfileFileSize);
  // `out` is touched only when the head reads ok; the status is returned either way.
  if (head.ok()) DecodePrinterProfile(head.bytes, out);
  return head.status;
}

os::SaveResult WritePrinterProfile(const std::string& path, const PrinterProfile& profile) {
  return os::ReplaceFile(path, EncodePrinterProfile(profile));
}
