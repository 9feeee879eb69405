/*
 * Tests the printer profile file format. EncodePrinterProfile gives 112 bytes, WritePrinterProfile
 * and ReadPrinterProfile move a PrinterProfile to and from disk, and ReadPrinterProfile returns a
 * ProfileFileStatus. OddProfile supplies edge values: a negative offset, both signed 16-bit limits
 * in the layout grid, zero dot pitch and a PrintCouponNumber outside 0 and 1. A round trip of it
 * shows that no field is clamped or loses its sign. The read tests show that the profile passed in
 * is changed only when the status is kOk.
 */
#include "printing/printer_profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

// Turns each int into one char, so expected file contents can be written as a list of numbers.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

PrinterProfile OddProfile() {
  PrinterProfile p = FactoryPrinterProfile();
  p.CouponTop = -1;
  p.LayoutGrid[11] = -32768;
  p.LayoutGrid[47] = 32767;
  p.DotPitch = 0;
  p.PrintCouponNumber = 2;
  return p;
}

TEST(PrinterProfileFile, FactoryProfileEncodesToTheKnownBytes) {
  const std::string bytes = EncodePrinterProfile(FactoryPrinterProfile());
  ASSERT_EQ(bytes.size(), 112u);
  EXPECT_EQ(bytes.substr(0, 8), Bytes({0x1F, 0x00, 0xDC, 0x00, 0x18, 0x00, 0x30, 0x00}));
  EXPECT_EQ(bytes.substr(100),
            Bytes({0x26, 0x01, 0x30, 0x02, 0x45, 0x01, 0x0C, 0x00, 0x05, 0x00, 0x01, 0x00}));
}

TEST(PrinterProfileFile, FactoryLayoutGrid) {
  const LayoutGridTable& g = FactoryPrinterProfile().LayoutGrid;
  const std::pair<int, int> expected[] = {{0, 24},   {10, 264}, {11, 0},   {12, 13},  {19, 104}, {20, 120},
                                          {28, 224}, {29, 240}, {37, 344}, {38, 360}, {46, 464}, {47, 0}};
  // Each failure names its index, since one loop checks twelve places in the grid.
  for (auto [index, value] : expected) EXPECT_EQ(g[index], value) << "LayoutGrid[" << index << "]";
}

TEST(PrinterProfileFile, RoundTripKeepsEveryFieldNegativeOnesIncluded) {
  TempDir dir;
  const PrinterProfile saved = OddProfile();
  ASSERT_TRUE(WritePrinterProfile(dir.Path("a.prt"), saved));
  EXPECT_EQ(dir.Read("a.prt").size(), 112u);
  PrinterProfile loaded;
  ASSERT_EQ(ReadPrinterProfile(dir.Path("a.prt"), loaded), ProfileFileStatus::kOk);
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(dir.Read("a.prt").substr(2 * 13, 2), Bytes({0x00, 0x80}));  // LayoutGrid[11] = -32768
}

// The reader takes the first 112 bytes and ignores the rest, so text appended after them still
// loads as OddProfile.
TEST(PrinterProfileFile, OnlyTheFirst112BytesCount) {
  TempDir dir;
  dir.Write("long.prt", EncodePrinterProfile(OddProfile()) + "trailing bytes");
  PrinterProfile loaded;
  ASSERT_EQ(ReadPrinterProfile(dir.Path("long.prt"), loaded), ProfileFileStatus::kOk);
  EXPECT_EQ(loaded, OddProfile());
}

TEST(PrinterProfileFile, MissingOrShortFileLeavesTheProfileAlone) {
  TempDir dir;
  // At 111 bytes the file is one short of a full record and gives kTooShort. A directory and a
  // missing path both give kCannotRead, and the factory profile stays untouched in every case.
  dir.Write("short.prt", EncodePrinterProfile(OddProfile()).substr(0, 111));
  std::filesystem::create_directory(dir.Path("folder.prt"));
  const struct {
    const char* name;
    ProfileFileStatus status;
  } cases[] = {{"missing.prt", ProfileFileStatus::kCannotRead},
               {"short.prt", ProfileFileStatus::kTooShort},
               {"folder.prt", ProfileFileStatus::kCannotRead}};
  for (const auto& c : cases) {
    PrinterProfile profile = FactoryPrinterProfile();
    EXPECT_EQ(ReadPrinterProfile(dir.Path(c.name), profile), c.status) << c.name;
    EXPECT_EQ(profile, FactoryPrinterProfile()) << c.name;
  }
}

TEST(PrinterProfileFile, ReadOnlyFileStillLoads) {
  TempDir dir;
  dir.Write("ro.prt", EncodePrinterProfile(OddProfile()));
  // With only owner read permission left, the read must still succeed.
  std::filesystem::permissions(dir.Path("ro.prt"), std::filesystem::perms::owner_read);
  PrinterProfile loaded;
  EXPECT_EQ(ReadPrinterProfile(dir.Path("ro.prt"), loaded), ProfileFileStatus::kOk);
}

TEST(PrinterProfileFile, SaveReplacesAnOldFileAndNeedsItsFolder) {
  TempDir dir;
  // An old file of 300 bytes is replaced whole: afterwards it holds exactly the encoded profile,
  // with nothing of the old one left past it.
  dir.Write("old.prt", std::string(300, 'x'));
  ASSERT_TRUE(WritePrinterProfile(dir.Path("old.prt"), FactoryPrinterProfile()));
  EXPECT_EQ(dir.Read("old.prt"), EncodePrinterProfile(FactoryPrinterProfile()));

  // Saving into a folder that does not exist fails, and the save does not create the folder.
  EXPECT_FALSE(WritePrinterProfile(dir.Path("yazici/sabit.prt"), FactoryPrinterProfile()));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("yazici")));
}

}  // namespace
