#include "platform/os/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "tests/support/other_user.h"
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

// Only old plain files named as a save of this same file names its temporary files are taken away;
// the user's own files that look alike, and a leftover another name still links to, stay.
TEST(ReplaceFile, ClearsOldLeftoversOfKilledSavesOfTheSameFileAndNothingElse) {
  TempDir dir;
  const char* leftovers[] = {".zuvmar1.dll.tmp123456789", ".zuvmar1.dll.tmp7"};
  const char* kept[] = {".young.tmp123",   ".zuvmar1.dll.tmp", ".zuvmar1.dll.tmp12a", ".zuvmar1.dll.tmp1234567890",
                        "zuvmar1.dll.tmp5", ".sabit.prt.tmp7", ".notes.tmp12",      ".with space.tmp77",
                        ".foo.tmp0",        ".a.tmp.tmp42",    "notes.txt"};
  for (const char* name : leftovers) dir.Write(name, "half");
  for (const char* name : kept) dir.Write(name, "mine");
  std::filesystem::create_hard_link(dir.Path("notes.txt"), dir.Path(".zuvmar1.dll.tmp9"));
  std::filesystem::create_directory(dir.Path(".zuvmar1.dll.tmp99"));
  std::filesystem::create_symlink("notes.txt", dir.Path(".zuvmar1.dll.tmp98"));
  const timespec twoHoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    if (entry.path().filename() == ".young.tmp123") continue;
    ASSERT_EQ(utimensat(AT_FDCWD, entry.path().c_str(), twoHoursAgo, AT_SYMLINK_NOFOLLOW), 0) << entry.path();
  }

  EXPECT_TRUE(os::ReplaceFile(dir.Path("zuvmar1.dll"), "new"));
  for (const char* name : leftovers) EXPECT_FALSE(std::filesystem::exists(dir.Path(name))) << name;
  for (const char* name : kept) EXPECT_EQ(dir.Read(name), "mine") << name;
  EXPECT_EQ(dir.Read(".zuvmar1.dll.tmp9"), "mine");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path(".zuvmar1.dll.tmp99")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path(".zuvmar1.dll.tmp98")));
  EXPECT_EQ(dir.Read("zuvmar1.dll"), "new");
}

// The user is told why a save failed; the folder must take the new file beside the old one.
TEST(ReplaceFile, AFailureSaysWhy) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("locked"));
  dir.Write("locked/sabit.prt", "old");
  chmod(dir.Path("locked").c_str(), 0555);
  dir.Write("ro.prt", "old");
  chmod(dir.Path("ro.prt").c_str(), 0444);
  std::filesystem::create_directory(dir.Path("folder.prt"));
  std::filesystem::create_symlink("loop.prt", dir.Path("loop.prt"));
  const struct {
    const char* file;
    const char* why;
  } cases[] = {{"locked/sabit.prt", "Klasör salt okunur olduğundan dosya güvenle değiştirilemez."},
               {"ro.prt", "Dosya salt okunur; üzerine yazılamaz."},
               {"gone/sabit.prt", "Kaydedilecek klasör bulunamadı."},
               {"folder.prt", "Bu adda bir klasör var."},
               {"loop.prt", "Dosyanın bağlantıları bir döngü oluşturuyor."}};
  for (const auto& c : cases) {
    const os::SaveResult result = os::ReplaceFile(dir.Path(c.file), "new");
    EXPECT_FALSE(result) << c.file;
    EXPECT_EQ(result.failure, c.why) << c.file;
  }
  EXPECT_EQ(dir.Read("locked/sabit.prt"), "old");
  chmod(dir.Path("locked").c_str(), 0755);
}

// A save judges the file and its folder as the user who saves may use them, and refuses, naming
// the folder, before anything is written: a folder only others may write; another user's file in
// a folder where only owners may rename (sticky), unless the folder is the user's own. Root saves
// each of them as before.
TEST(ReplaceFile, AnotherUsersFolderOrFileIsRefusedByName) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  const auto folder = [&](const char* name, mode_t mode, bool theirs) {
    std::filesystem::create_directory(dir.Path(name));
    return chmod(dir.Path(name).c_str(), mode) == 0 && (!theirs || GiveToOtherUser(dir.Path(name)));
  };
  const auto file = [&](const std::string& name, bool theirs, mode_t mode = 0666) {
    dir.Write(name, "old");
    return chmod(dir.Path(name).c_str(), mode) == 0 && (!theirs || GiveToOtherUser(dir.Path(name)));
  };
  ASSERT_TRUE(folder("roots", 0755, false) && file("roots/theirs.prt", true));
  ASSERT_TRUE(folder("sticky", 01777, false) && file("sticky/roots.prt", false) &&
              file("sticky/roots644.prt", false, 0644) && file("sticky/theirs.prt", true));
  ASSERT_TRUE(folder("theirs", 01777, true) && file("theirs/roots.prt", false));
  const struct {
    const char* file;
    std::string why;  // empty: saved
  } cases[] = {
      {"roots/theirs.prt",
       "Bu kullanıcının " + dir.Path("roots") + " klasörüne yazma izni yok; dosya güvenle değiştirilemez."},
      {"roots/new.prt",
       "Bu kullanıcının " + dir.Path("roots") + " klasörüne yazma izni yok; dosya güvenle değiştirilemez."},
      {"sticky/roots.prt", "Dosya başka bir kullanıcının ve " + dir.Path("sticky") +
                               " klasöründe herkes yalnızca kendi dosyalarını değiştirebilir; dosya güvenle "
                               "değiştirilemez."},
      // Read-only to this user too, but the rename is stopped first by the sticky rule.
      {"sticky/roots644.prt", "Dosya başka bir kullanıcının ve " + dir.Path("sticky") +
                                  " klasöründe herkes yalnızca kendi dosyalarını değiştirebilir; dosya güvenle "
                                  "değiştirilemez."},
      {"sticky/theirs.prt", ""},
      {"theirs/roots.prt", ""},
  };
  for (const auto& c : cases) {
    const OtherUserRun saved = RunAsOtherUser([&] { return os::ReplaceFile(dir.Path(c.file), "new").failure; });
    ASSERT_TRUE(saved.ran) << c.file;
    EXPECT_EQ(saved.said, c.why) << c.file;
    const bool existed = c.file != std::string("roots/new.prt");
    EXPECT_EQ(dir.Read(c.file), c.why.empty() ? "new" : existed ? "old" : "") << c.file;
    EXPECT_EQ(std::filesystem::exists(dir.Path(c.file)), existed || c.why.empty()) << c.file;
  }
  for (const char* name : {"roots", "sticky", "theirs"})  // no temporary file left beside
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path(name)))
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  for (const auto& c : cases) EXPECT_TRUE(os::ReplaceFile(dir.Path(c.file), "root's")) << c.file;
}

// What a new file takes of the old one's owner and group, for every kind of file and user: one
// call that sets both ids fails as a whole for anyone but root.
TEST(ReplaceFile, ANewFileKeepsWhatTheUserMayGiveOfTheOldOnesIds) {
  const struct {
    bool ownerIsUs, groupIsOurs, root;
    os::KeptIds kept;
  } cases[] = {
      {false, false, false, {false, false}}, {false, true, false, {false, true}}, {true, false, false, {true, false}},
      {true, true, false, {true, true}},     {false, false, true, {true, true}},  {false, true, true, {true, true}},
      {true, false, true, {true, true}},     {true, true, true, {true, true}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(os::IdsToKeep(c.ownerIsUs, c.groupIsOurs, c.root), c.kept)
        << "owner ours " << c.ownerIsUs << ", group ours " << c.groupIsOurs << ", root " << c.root;
}

// The old mode a new file takes, by the ids it got: a set-id bit goes with the id it gives, and
// the group's rights with the group, so a group never given the file gets none of them.
TEST(ReplaceFile, ANewFileKeepsTheModeBitsOfTheIdsItKept) {
  const struct {
    mode_t old;
    bool ownerKept, groupKept;
    mode_t kept;
  } cases[] = {
      {07777, true, true, 07777},   {07777, true, false, 05707}, {07777, false, true, 03777},
      {07777, false, false, 01707}, {0640, false, false, 0600},  {0640, true, false, 0600},
      {02775, true, false, 0705},   {04755, false, true, 0755},  {0100664, true, true, 0664},
  };
  for (const auto& c : cases)
    EXPECT_EQ(os::ModeToKeep(c.old, c.ownerKept, c.groupKept), c.kept)
        << std::oct << c.old << ", owner kept " << c.ownerKept << ", group kept " << c.groupKept;
}

// Saved by a user other than root in a folder it may write: a file of a group the user is not in
// becomes of the user's group with no group rights, as the set-user-id bit goes with another
// user's owner; a group the new file keeps, also through a set-group folder, keeps its bits.
TEST(ReplaceFile, AGroupTheNewFileCannotKeepGetsNoneOfItsRights) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  const OtherUser user = TheOtherUser();
  const gid_t strange = UnusedGroup();
  std::filesystem::create_directory(dir.Path("own"));
  ASSERT_TRUE(GiveToOtherUser(dir.Path("own")) && chmod(dir.Path("own").c_str(), 0755) == 0);
  std::filesystem::create_directory(dir.Path("setgroup"));
  ASSERT_TRUE(chown(dir.Path("setgroup").c_str(), 0, strange) == 0 && chmod(dir.Path("setgroup").c_str(), 02777) == 0);
  const struct {
    const char* file;
    uid_t owner;
    gid_t group;
    mode_t mode;
    gid_t newGroup;
    mode_t newMode;
  } cases[] = {
      {"own/a.prt", user.uid, strange, 0640, user.gid, 0600},
      {"own/b.prt", user.uid, strange, 02670, user.gid, 0600},
      {"own/c.prt", 0, strange, 0666, user.gid, 0606},
      {"own/d.prt", 0, 0, 06666, user.gid, 0606},
      {"own/e.prt", 0, user.gid, 04666, user.gid, 0666},
      {"own/f.prt", user.uid, user.gid, 02664, user.gid, 02664},
      {"setgroup/g.prt", 0, strange, 0666, strange, 0666},
  };
  for (const auto& c : cases) {
    dir.Write(c.file, "old");
    ASSERT_TRUE(chown(dir.Path(c.file).c_str(), c.owner, c.group) == 0 && chmod(dir.Path(c.file).c_str(), c.mode) == 0);
    const OtherUserRun saved = RunAsOtherUser([&] { return os::ReplaceFile(dir.Path(c.file), "new").failure; });
    ASSERT_TRUE(saved.ran) << c.file;
    EXPECT_EQ(saved.said, "") << c.file;
    EXPECT_EQ(dir.Read(c.file), "new") << c.file;
    struct stat st {};
    ASSERT_EQ(stat(dir.Path(c.file).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user.uid) << c.file;
    EXPECT_EQ(st.st_gid, c.newGroup) << c.file;
    EXPECT_EQ(st.st_mode & 07777, c.newMode) << std::oct << c.file << " " << (st.st_mode & 07777);
  }
}

// Two users of one group save by turns root's file of the group's, in a folder of the group's
// (set-group or not): each new file is the saver's but keeps the group and the mode, so the other
// user may save it next.
TEST(ReplaceFile, AFileOfASharedGroupKeepsItsGroupAndMode) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  const gid_t group = UnusedGroup();
  for (const mode_t folderMode : {02775, 0775}) {
    const std::string folder = dir.Path("ortak" + std::to_string(folderMode)), file = folder + "/boyut.dat";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(chown(folder.c_str(), 0, group) == 0 && chmod(folder.c_str(), folderMode) == 0);
    dir.Write(file.substr(dir.Path().size() + 1), "old");
    ASSERT_TRUE(chown(file.c_str(), 0, group) == 0 && chmod(file.c_str(), 0664) == 0);
    for (const OtherUser& user : TwoUsersOf(group)) {
      const std::string bytes = "by " + std::to_string(user.uid);
      const OtherUserRun saved = RunAs(user, [&] { return os::ReplaceFile(file, bytes).failure; });
      ASSERT_TRUE(saved.ran);
      EXPECT_EQ(saved.said, "") << folderMode << " " << user.uid;
      struct stat st {};
      ASSERT_EQ(stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, user.uid) << folderMode;
      EXPECT_EQ(st.st_gid, group) << folderMode << " " << user.uid;
      EXPECT_EQ(st.st_mode & 07777, 0664u) << folderMode << " " << user.uid;
      EXPECT_EQ(dir.Read(file.substr(dir.Path().size() + 1)), bytes);
    }
  }
}

// A name as long as the folder takes is saved, its temporary name shortened to fit; a longer one
// is refused as too long, not as a temporary file that could not be made.
TEST(ReplaceFile, ANameIsSavedUpToTheLongestTheFolderTakes) {
  std::string turkish;
  while (turkish.size() < 254) turkish += "ş";
  const struct {
    std::string name;
    bool saved;
  } cases[] = {{std::string(255, 'a'), true}, {turkish, true}, {std::string(256, 'a'), false},
               {std::string(300, 'k') + ".zuv", false}};
  for (const auto& c : cases) {
    TempDir dir;
    const os::SaveResult result = os::ReplaceFile(dir.Path(c.name), "new");
    EXPECT_EQ(result.ok(), c.saved) << c.name.size() << ": " << result.failure;
    if (!c.saved) {
      EXPECT_EQ(result.failure, "Dosya adı çok uzun; daha kısa bir ad seçiniz.");
    }
    EXPECT_EQ(dir.EntryCount(), c.saved ? 1u : 0u) << c.name.size();
  }
}

}  // namespace
