/*
 * Checks ReadFileHead's leading bytes and status for long, short, missing and directory paths, and
 * that little-endian writes read back unchanged with no read past the end.
 */
#include "platform/os/binary_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

TEST(ReadFileHead, GivesTheFirstBytesOrSaysWhyNot) {
  TempDir dir;
  dir.Write("long.zuv", "0123456789");
  dir.Write("short.zuv", "0123");
  // A directory exists yet cannot be read as a file, so it must fail like a missing path.
  std::filesystem::create_directory(dir.Path("folder.zuv"));
  const struct {
    const char* name;
    os::ReadStatus status;
    std::string bytes;
  } cases[] = {{"long.zuv", os::ReadStatus::kOk, "012345"},
               {"short.zuv", os::ReadStatus::kTooShort, "0123"},
               {"missing.zuv", os::ReadStatus::kCannotRead, ""},
               {"folder.zuv", os::ReadStatus::kCannotRead, ""}};
  for (const auto& c : cases) {
    const os::FileHead head = os::ReadFileHead(dir.Path(c.name), 6);
    EXPECT_EQ(head.status, c.status) << c.name;
    EXPECT_EQ(head.bytes, c.bytes) << c.name;
  }
}

TEST(LittleEndian, ValuesGoBackAsTheyCameAndNothingIsReadPastTheEnd) {
  os::LittleEndianWriter out;
  out.Int16(-2);
  out.Int32(-2147483647);
  out.Int16(0x1234);
  const std::string bytes = out.Bytes();
  // Low byte first: -2 is FE FF, -2147483647 is 0x80000001 so 01 00 00 80, and 0x1234 is 34 12.
  EXPECT_EQ(bytes, std::string("\xFE\xFF\x01\x00\x00\x80\x34\x12", 8));

  const std::string cut = bytes.substr(0, 7);
  os::LittleEndianReader in(cut);
  EXPECT_EQ(in.Int16(), -2);
  EXPECT_EQ(in.Int32(), -2147483647);
  EXPECT_FALSE(in.Short());
  EXPECT_EQ(in.Int16(), 0);  // one byte left
  EXPECT_TRUE(in.Short());
}

}  // namespace
