#include "platform/os/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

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

TEST(ReplaceFile, AReadOnlyFileIsLeftAsItIs) {
  TempDir dir;
  dir.Write("sabit.prt", "old");
  chmod(dir.Path("sabit.prt").c_str(), 0444);
  EXPECT_FALSE(os::ReplaceFile(dir.Path("sabit.prt"), "new"));
  EXPECT_EQ(dir.Read("sabit.prt"), "old");
  EXPECT_EQ(dir.EntryCount(), 1u);
}

// The link stays a link; the file it names gets the new contents, the temporary file beside it.
TEST(ReplaceFile, WritesThroughSymbolicLinks) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("real"));
  dir.Write("real/sabit.prt", "old");
  chmod(dir.Path("real/sabit.prt").c_str(), 0640);
  const struct {
    const char* link;
    std::string to;
    const char* file;
  } cases[] = {{"relative.prt", "real/sabit.prt", "real/sabit.prt"},
               {"absolute.prt", dir.Path("real/sabit.prt"), "real/sabit.prt"},
               {"chain.prt", "relative.prt", "real/sabit.prt"},
               {"dangling.prt", "real/new.prt", "real/new.prt"}};
  for (const auto& c : cases) {
    std::filesystem::create_symlink(c.to, dir.Path(c.link));
    const std::string bytes = std::string("through ") + c.link;
    EXPECT_TRUE(os::ReplaceFile(dir.Path(c.link), bytes)) << c.link;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path(c.link))) << c.link;
    EXPECT_EQ(dir.Read(c.file), bytes) << c.link;
  }
  struct stat st {};
  ASSERT_EQ(stat(dir.Path("real/sabit.prt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("real")), {}), 2);
}

TEST(ReplaceFile, LinksInACircleAreNotReplaced) {
  TempDir dir;
  std::filesystem::create_symlink("b.prt", dir.Path("a.prt"));
  std::filesystem::create_symlink("a.prt", dir.Path("b.prt"));
  EXPECT_FALSE(os::ReplaceFile(dir.Path("a.prt"), "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("a.prt")));
  EXPECT_EQ(dir.EntryCount(), 2u);
}

// Only old plain files named as this code names its temporary files are taken away.
TEST(ReplaceFile, ClearsOldLeftoversOfKilledSavesAndNothingElse) {
  TempDir dir;
  const char* leftovers[] = {".zuvmar1.dll.tmp123456789", ".sabit.prt.tmp7", ".a.tmp.tmp42"};
  const char* kept[] = {".young.tmp123", ".zuvmar1.dll.tmp", ".x.tmp12a", ".x.tmp1234567890", "a.tmp5", ".tmp5",
                        "notes.txt"};
  for (const char* name : leftovers) dir.Write(name, "half");
  for (const char* name : kept) dir.Write(name, "mine");
  std::filesystem::create_directory(dir.Path(".folder.tmp99"));
  std::filesystem::create_symlink("notes.txt", dir.Path(".link.tmp99"));
  const timespec twoHoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
  for (const std::string name : {".zuvmar1.dll.tmp123456789", ".sabit.prt.tmp7", ".a.tmp.tmp42", ".zuvmar1.dll.tmp",
                                 ".x.tmp12a", ".x.tmp1234567890", "a.tmp5", ".tmp5", "notes.txt", ".folder.tmp99"})
    ASSERT_EQ(utimensat(AT_FDCWD, dir.Path(name).c_str(), twoHoursAgo, 0), 0) << name;
  ASSERT_EQ(utimensat(AT_FDCWD, dir.Path(".link.tmp99").c_str(), twoHoursAgo, AT_SYMLINK_NOFOLLOW), 0);

  EXPECT_TRUE(os::ReplaceFile(dir.Path("zuvmar1.dll"), "new"));
  for (const char* name : leftovers) EXPECT_FALSE(std::filesystem::exists(dir.Path(name))) << name;
  for (const char* name : kept) EXPECT_EQ(dir.Read(name), "mine") << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path(".folder.tmp99")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path(".link.tmp99")));
  EXPECT_EQ(dir.Read("zuvmar1.dll"), "new");
}

}  // namespace
