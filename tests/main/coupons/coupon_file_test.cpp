/*
 * Tests the coupon sheet's file form: encoding to 4680 bytes, decoding into a CouponFileData, and
 * reading and writing on disk. Data comes either from the reset sheet or from seeded random tables
 * that keep the value rules, and results are compared byte for byte. Expected offsets come from
 * coupon_file_offsets.h rather than from the encoder. A refused or short file must leave the
 * decode target exactly as the reset sheet.
 */
#include "main/coupon_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "main/program_state.h"
#include "tests/main/coupons/coupon_file_offsets.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_home.h"

namespace {

// Little-endian: bytes 0x34, 0x12 give 0x1234, and 0xFF, 0xFF give -1. Going through unsigned char
// keeps a high bit in the low byte from sign-extending over the high byte.
std::int16_t ValueAt(const std::string& bytes, std::size_t offset) {
  const auto lo = static_cast<unsigned char>(bytes[offset]);
  const auto hi = static_cast<unsigned char>(bytes[offset + 1]);
  return static_cast<std::int16_t>(lo | hi << 8);
}

// Inverse of ValueAt, low byte first: -2 is written as 0xFE, 0xFF.
void PutValue(std::string& bytes, std::size_t offset, std::int16_t value) {
  bytes[offset] = static_cast<char>(static_cast<std::uint16_t>(value) & 0xFF);
  bytes[offset + 1] = static_cast<char>(static_cast<std::uint16_t>(value) >> 8);
}

// Resets the global sheet before copying it, so each test starts from the same data whatever
// earlier tests changed.
CouponFileData StartData() {
  ResetCouponSheet();
  return CaptureCouponSheet();
}

// A sheet with something in every table, within the rules.
CouponFileData FullData(unsigned seed) {
  std::mt19937 rng(seed);
  CouponFileData d = StartData();
  for (int k = 0; k < kCoupons; ++k) {
    // Banko and column numbers stay in 0..49 and switches in 0..1; a 50 or a negative number makes
    // the decoder refuse the file, as tested below.
    for (int j = 0; j < kBankoSlots; ++j) d.banko[k][j] = static_cast<std::int16_t>(rng() % 50);
    // Place n-1 holds n or 0; other values there, such as 11 or 1 at the place of 10, are refused.
    for (int n = 1; n <= kNumbers; ++n) d.excluded[k][n - 1] = static_cast<std::int16_t>(rng() % 3 == 0 ? n : 0);
    for (int c = 0; c < kColumns; ++c) {
      for (int i = 0; i < kPlaces; ++i) d.numbers[k][c][i] = static_cast<std::int16_t>(rng() % 50);
      d.columnOn[k][c] = static_cast<std::int16_t>(rng() % 2);
      d.randomOn[k][c] = static_cast<std::int16_t>(rng() % 2);
    }
  }
  return d;
}

bool SameData(const CouponFileData& a, const CouponFileData& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CouponFile, StartSheetIsZerosThenOnes) {
  const std::string bytes = EncodeCouponFile(StartData());
  // 160 banko + 1960 excluded + 1920 number bytes, then 320 bytes each of column and random-fill
  // switches.
  ASSERT_EQ(bytes.size(), 4680u);
  EXPECT_EQ(bytes.substr(0, 4040), std::string(4040, '\0'));
  for (std::size_t at = 4040; at < 4680; at += 2) ASSERT_EQ(ValueAt(bytes, at), 1) << at;
}

// Each edit shows at its own place, and nowhere else.
TEST(CouponFile, ValuesLieAtTheirOffsets) {
  // Each case edits one field of the reset sheet; switch cases write 0 because their reset value
  // is 1.
  struct Case {
    std::function<void(CouponFileData&)> edit;
    std::size_t offset;
    std::int16_t value;
  } cases[] = {
      {[](CouponFileData& d) { d.banko[19][3] = 44; }, 158, 44},
      {[](CouponFileData& d) { d.banko[0][0] = 7; }, 0, 7},
      {[](CouponFileData& d) { d.excluded[19][48] = 49; }, 2118, 49},
      {[](CouponFileData& d) { d.excluded[0][0] = 1; }, 160, 1},
      {[](CouponFileData& d) { d.excluded[1][9] = 10; }, 160 + 98 + 18, 10},
      {[](CouponFileData& d) { d.numbers[1][2][0] = 3; }, 2240, 3},
      {[](CouponFileData& d) { d.numbers[1][2][5] = 48; }, 2250, 48},
      {[](CouponFileData& d) { d.numbers[19][7][5] = 49; }, 4038, 49},
      {[](CouponFileData& d) { d.columnOn[1][2] = 0; }, 4122, 0},
      {[](CouponFileData& d) { d.columnOn[19][0] = 0; }, 4078, 0},   // column A runs through all coupons first
      {[](CouponFileData& d) { d.randomOn[1][2] = 0; }, 4442, 0},
      {[](CouponFileData& d) { d.randomOn[19][7] = 0; }, 4678, 0},
  };
  const std::string start = EncodeCouponFile(StartData());
  for (const auto& c : cases) {
    CouponFileData d = StartData();
    c.edit(d);
    // Only the case's two bytes differ from the reset encoding, so a value written at a second or
    // wrong place breaks the equality.
    std::string expected = start;
    PutValue(expected, c.offset, c.value);
    EXPECT_EQ(EncodeCouponFile(d), expected) << "offset " << c.offset;
  }
  // The helpers must agree with the literals: ColumnOnOffset(2, 2) = 4040 + 40*2 + 2*1 = 4122, the
  // place of columnOn[1][2].
  EXPECT_EQ(ColumnOnOffset(2, 2), 4122u);
  EXPECT_EQ(RandomOnOffset(20, 7), 4678u);
  EXPECT_EQ(NumberOffset(2, 2, 5), 2250u);
  EXPECT_EQ(ExcludedOffset(20, 49), 2118u);
  EXPECT_EQ(BankoOffset(20, 3), 158u);
}

TEST(CouponFile, DecodeGivesBackWhatWasEncoded) {
  const CouponFileData d = FullData(7);
  CouponFileData back = StartData();
  ASSERT_TRUE(DecodeCouponFile(EncodeCouponFile(d), back).ok());
  EXPECT_TRUE(SameData(back, d));
}

TEST(CouponFile, LongerFileIsReadAsItsFirstPart) {
  const CouponFileData d = FullData(8);
  CouponFileData back = StartData();
  ASSERT_TRUE(DecodeCouponFile(EncodeCouponFile(d) + std::string(100, '\x7f'), back).ok());
  EXPECT_TRUE(SameData(back, d));
}

TEST(CouponFile, RefusedFileLeavesTheTargetUntouched) {
  const std::string good = EncodeCouponFile(FullData(9));
  // Each case puts one out-of-range value into a valid file; decoding must report kBadValue and
  // the coupon counted from 1.
  struct Case {
    std::size_t offset;  // where the bad value goes
    std::int16_t value;
    int coupon;  // reported as the first coupon at fault
  } cases[] = {
      {BankoOffset(3, 1), 50, 3},
      {BankoOffset(1, 0), -1, 1},
      {NumberOffset(20, 7, 5), 50, 20},
      {NumberOffset(5, 0, 0), -3, 5},
      {ExcludedOffset(4, 10), 11, 4},   // place of 10 holding 11
      {ExcludedOffset(4, 10), 1, 4},
  };
  for (const auto& c : cases) {
    std::string bad = good;
    PutValue(bad, ColumnOnOffset(1, 0), 2);  // an odd switch on an earlier coupon is no fault
    PutValue(bad, c.offset, c.value);
    CouponFileData target = StartData();
    const CouponFileStatus status = DecodeCouponFile(bad, target);
    EXPECT_EQ(status.kind, CouponFileStatus::kBadValue) << c.offset;
    EXPECT_EQ(status.coupon, c.coupon) << c.offset;
    // Decoding must not fill part of the target before it finds the fault.
    EXPECT_TRUE(SameData(target, StartData())) << c.offset;
  }
  // One byte short (4679), the last value missing (4678), half, or nothing: all are refused as too
  // short.
  for (std::size_t size : {std::size_t{0}, std::size_t{4679}, std::size_t{4678}, std::size_t{2340}}) {
    CouponFileData target = StartData();
    EXPECT_EQ(DecodeCouponFile(good.substr(0, size), target).kind, CouponFileStatus::kTooShort) << size;
    EXPECT_TRUE(SameData(target, StartData()));
  }
}

// A switch holds whatever the file gives it, and encodes back to the same two bytes.
TEST(CouponFile, SwitchesAreTakenAsTheyStand) {
  const std::string good = EncodeCouponFile(FullData(14));
  // stored reads the field that the offset maps to: ColumnOnOffset(6, 3) is columnOn[5][3],
  // because the helpers count coupons from 1.
  struct Case {
    std::size_t offset;
    std::int16_t value;
    std::function<std::int16_t(const CouponFileData&)> stored;
  } cases[] = {
      {ColumnOnOffset(6, 3), 2, [](const CouponFileData& d) { return d.columnOn[5][3]; }},
      {ColumnOnOffset(1, 0), -1, [](const CouponFileData& d) { return d.columnOn[0][0]; }},
      {ColumnOnOffset(20, 7), 256, [](const CouponFileData& d) { return d.columnOn[19][7]; }},  // high byte only
      {RandomOnOffset(20, 7), -1, [](const CouponFileData& d) { return d.randomOn[19][7]; }},
      {RandomOnOffset(2, 0), 32767, [](const CouponFileData& d) { return d.randomOn[1][0]; }},
      {RandomOnOffset(9, 4), -32768, [](const CouponFileData& d) { return d.randomOn[8][4]; }},
  };
  for (const auto& c : cases) {
    std::string odd = good;
    PutValue(odd, c.offset, c.value);
    CouponFileData read = StartData();
    ASSERT_TRUE(DecodeCouponFile(odd, read).ok()) << c.offset;
    EXPECT_EQ(c.stored(read), c.value) << c.offset;
    EXPECT_EQ(EncodeCouponFile(read), odd) << c.offset;
  }
}

TEST(CouponFile, ReadTellsMissingAndUnreadableFilesApart) {
  TempDir dir;
  CouponFileData target = StartData();
  // A missing file and a folder of that name both give kCannotRead; a 100-byte file opens but is
  // kTooShort, and none of the three touches the target.
  EXPECT_EQ(ReadCouponFile(dir.Path("none.zuv"), target).kind, CouponFileStatus::kCannotRead);
  std::filesystem::create_directory(dir.Path("folder.zuv"));
  EXPECT_EQ(ReadCouponFile(dir.Path("folder.zuv"), target).kind, CouponFileStatus::kCannotRead);
  dir.Write("short.zuv", std::string(100, '\0'));
  EXPECT_EQ(ReadCouponFile(dir.Path("short.zuv"), target).kind, CouponFileStatus::kTooShort);
  EXPECT_TRUE(SameData(target, StartData()));

  const CouponFileData d = FullData(10);
  dir.Write("kept.zuv", EncodeCouponFile(d));
  std::filesystem::permissions(dir.Path("kept.zuv"), std::filesystem::perms::owner_read);
  ASSERT_TRUE(ReadCouponFile(dir.Path("kept.zuv"), target).ok());
  EXPECT_TRUE(SameData(target, d));
}

TEST(CouponFile, WriteReplacesTheOldFileWhole) {
  TempDir dir;
  // The old file is longer than an encoding, so any tail left behind would show in the comparison.
  dir.Write("zuvmaro.zuv", std::string(9000, 'x'));
  const CouponFileData d = FullData(11);
  ASSERT_TRUE(WriteCouponFile(dir.Path("zuvmaro.zuv"), d));
  EXPECT_EQ(dir.Read("zuvmaro.zuv"), EncodeCouponFile(d));
}

TEST(CouponFile, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string old = EncodeCouponFile(FullData(12));
  dir.Write("zuvmaro.zuv", old);

  // Starts true so the check below passes only if the write reported failure; the inner block ends
  // the size limit before the file is read back.
  bool written = true;
  {
    const FileSizeLimit limit(1000);  // below the file's size
    written = WriteCouponFile(dir.Path("zuvmaro.zuv"), FullData(13)).ok();
  }

  EXPECT_FALSE(written);
  EXPECT_EQ(dir.Read("zuvmaro.zuv"), old);
  // One entry only: the old file, with no other file left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  EXPECT_FALSE(WriteCouponFile(dir.Path("gone/zuvmaro.zuv"), FullData(13)));
}

}  // namespace
