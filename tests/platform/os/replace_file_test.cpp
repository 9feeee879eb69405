#include "platform/os/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(ReplaceFile, NewContentsReplaceTheOldAndNothingIsLeftBeside) {
  TempDir dir;
  dir.Write("zuvmar1.dll", "old contents, longer than the new");
  const std::string bytes("\x20\x03\x00\x00\x58\x02\x00\x00", 8);
  EXPECT_TRUE(os::ReplaceFile(dir.Path("zuvmar1.dll"), bytes));
  EXPECT_EQ(dir.Read("zuvmar1.dll"), bytes);
  EXPECT_EQ(dir.EntryCount(), 1u);
}

TEST(ReplaceFile, CreatesAMissingFile) {
  TempDir dir;
  EXPECT_TRUE(os::ReplaceFile(dir.Path("yaz.tmp"), std::string(1920, '\0')));
  EXPECT_EQ(dir.Read("yaz.tmp"), std::string(1920, '\0'));
}

TEST(ReplaceFile, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  dir.Write("sabit.prt", "old");
  chmod(dir.Path("sabit.prt").c_str(), 0640);
  ASSERT_TRUE(os::ReplaceFile(dir.Path("sabit.prt"), "new"));
  struct stat st {};
  ASSERT_EQ(stat(dir.Path("sabit.prt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ReplaceFile, FailureLeavesTheOldStateAndNoTempFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("sayisal.DB"));  // a folder where the file should go
  dir.Write("sayisal.DB/inside", "kept");
  EXPECT_FALSE(os::ReplaceFile(dir.Path("sayisal.DB"), "new table"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("sayisal.DB")));
  EXPECT_EQ(dir.Read("sayisal.DB/inside"), "kept");
  EXPECT_EQ(dir.EntryCount(), 1u);

  EXPECT_FALSE(os::ReplaceFile(dir.Path("no-such-folder/yaz.tmp"), "x"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("no-such-folder")));
}

TEST(ReplacementFile, StreamIsWrittenInPiecesAndOnlyCommitShowsIt) {
  TempDir dir;
  dir.Write("sayisal.PX", "old");
  os::ReplacementFile file(dir.Path("sayisal.PX"));
  std::string big(100000, 'x');  // more than one buffer's worth
  file.Stream() << "head:";
  file.Stream().write(big.data(), static_cast<std::streamsize>(big.size()));
  file.Stream().flush();
  EXPECT_EQ(dir.Read("sayisal.PX"), "old");
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(dir.Read("sayisal.PX"), "head:" + big);
  EXPECT_EQ(dir.EntryCount(), 1u);
}

TEST(ReplacementFile, WithoutCommitTheOldFileStays) {
  TempDir dir;
  dir.Write("sayisal.YG0", "old");
  {
    os::ReplacementFile dropped(dir.Path("sayisal.YG0"));
    dropped.Stream() << "half a download";
    ASSERT_TRUE(std::filesystem::exists(dropped.TempPath()));
  }
  os::ReplacementFile discarded(dir.Path("sayisal.YG0"));
  discarded.Stream() << "another half";
  discarded.Discard();
  EXPECT_FALSE(discarded.Commit());
  EXPECT_EQ(dir.Read("sayisal.YG0"), "old");
  EXPECT_EQ(dir.EntryCount(), 1u);
}

TEST(ReplacementFile, MissingFolderGivesABadStream) {
  TempDir dir;
  os::ReplacementFile file(dir.Path("gone/zuvmar2.dll"));
  EXPECT_TRUE(file.Stream().bad());
  file.Stream() << "ignored";
  EXPECT_FALSE(file.Commit());
}

}  // namespace
