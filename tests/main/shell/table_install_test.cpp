// Installing a downloaded set across crashes: the update is killed with SIGKILL at each step of
// its install, and of the recovery after it, and the next run must find the live files one set,
// the old or the new, with no staging folder left. And what the next run clears: the folders of
// runs that ended, never one a run still uses, never one that is not the program's own.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "main/table_update.h"
#include "tests/main/shell/killed_update.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const StagedFiles kNewFiles{{"sayisal.YG0", "yeni YG0"}, {"sayisal.XG0", "yeni XG0"}, {"sayisal.PX", "yeni PX"},
                            {"sayisal.DB", "yeni DB"}};

using FileSet = std::map<std::string, std::string>;  // the plain files of a folder: name and contents

// Everything below `dir`, links not followed.
std::size_t EntriesBelow(const fs::path& dir) {
  std::size_t count = 0;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) ++count;
  return count;
}

struct Stop {
  InstallStep step;
  int count;
  friend void PrintTo(const Stop& stop, std::ostream* os) {
    static const char* const kSteps[] = {"backed up", "journalled", "moved", "restored", "journal removed"};
    *os << kSteps[static_cast<int>(stop.step)] << " #" << stop.count;
  }
};

class TableInstall : public ::testing::Test {
 protected:
  // The old set: no YG0 yet, the primary index under a name in other letters.
  void SetUp() override {
    install.Write("sayisal.XG0", "eski XG0");
    install.Write("sayisal.px", "eski PX");
    install.Write("sayisal.DB", "eski DB");
  }

  FileSet Live() const {
    FileSet files;
    for (const auto& entry : fs::directory_iterator(install.Path()))
      if (entry.is_regular_file()) files[entry.path().filename().string()] = install.Read(entry.path().filename());
    return files;
  }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(install.Path())) names.insert(entry.path().filename().string());
    return names;
  }

  const FileSet oldSet{{"sayisal.XG0", "eski XG0"}, {"sayisal.px", "eski PX"}, {"sayisal.DB", "eski DB"}};
  const FileSet newSet{
      {"sayisal.YG0", "yeni YG0"}, {"sayisal.XG0", "yeni XG0"}, {"sayisal.px", "yeni PX"}, {"sayisal.DB", "yeni DB"}};
  TempDir install;
};

struct CrashCase {
  const char* name;
  Stop install;                  // where the update is killed
  std::optional<Stop> recovery;  // where the next run is killed while it recovers, if it is
  bool mixed;                    // the crash leaves old and new files side by side
  bool endsNew;
  bool blocked = false;       // a folder stands where the table file goes: the set cannot go in
  bool clearedAfter = false;  // ... until the crash: the next run finds the way clear
  friend void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }
};

class KilledInstall : public TableInstall, public ::testing::WithParamInterface<CrashCase> {
 protected:
  // Kills the install and the recovery where the case says, copying every file after each kill
  // when `copied`, and lets the next run recover.
  void Crash(bool copied) {
    const CrashCase& c = GetParam();
    if (c.blocked) {
      fs::remove(install.Path("sayisal.DB"));
      fs::create_directories(install.Path("sayisal.DB/dolu"));
    }
    const FileSet before = Live();
    ASSERT_TRUE(::KilledInstall(install.Path(), kNewFiles, c.install.step, c.install.count));
    ASSERT_EQ(StagingFolders(install.Path()).size(), 1u);
    EXPECT_EQ(Live() != before && Live() != newSet, c.mixed);
    if (copied) CopyToNewFiles(install.Path());
    if (c.clearedAfter) fs::remove_all(install.Path("sayisal.DB"));
    if (c.recovery) {
      ASSERT_TRUE(KillWhen([&](const std::function<void()>& stop) {
        ClearEndedUpdates(FindTableHome(install.Path()), [&](InstallStep step, int n) {
          if (step == c.recovery->step && n == c.recovery->count) stop();
        });
      }));
      if (copied) CopyToNewFiles(install.Path());
    }

    EXPECT_EQ(ClearEndedUpdates(FindTableHome(install.Path())), "");
    const FileSet expected = c.endsNew ? newSet : before;
    EXPECT_EQ(Live(), expected);
    std::set<std::string> names;
    for (const auto& [name, bytes] : expected) names.insert(name);
    if (c.blocked && !c.clearedAfter) names.insert("sayisal.DB");
    EXPECT_EQ(Entries(), names);  // no staging folder, no backup
  }
};

TEST_P(KilledInstall, TheNextRunFindsOneSet) { Crash(false); }

// Copied to new inodes (another disk, a restore, numbers a remount makes up), the files are still
// known for what they are.
TEST_P(KilledInstall, TheNextRunFindsOneSetInCopiedFiles) { Crash(true); }

INSTANTIATE_TEST_SUITE_P(
    Shell, KilledInstall,
    ::testing::Values(
        CrashCase{"BeforeTheJournal", {InstallStep::kBackedUp, 0}, {}, false, false},
        CrashCase{"JournalWritten", {InstallStep::kJournalled, 0}, {}, false, true},
        CrashCase{"AfterTheFirstMove", {InstallStep::kMoved, 1}, {}, true, true},
        CrashCase{"AfterTheThirdMove", {InstallStep::kMoved, 3}, {}, true, true},
        CrashCase{"AfterTheLastMove", {InstallStep::kMoved, 4}, {}, false, true},
        CrashCase{"JournalRemoved", {InstallStep::kJournalRemoved, 0}, {}, false, true},
        CrashCase{"RecoveryKilledMovingOn", {InstallStep::kMoved, 2}, Stop{InstallStep::kMoved, 1}, true, true},
        CrashCase{"BlockedBeforeItsUndo", {InstallStep::kMoved, 3}, {}, true, false, true},
        CrashCase{"BlockedWhileUndoing", {InstallStep::kRestored, 1}, {}, true, false, true},
        // The undo had begun: it goes on, though the set could now go in.
        CrashCase{"UndoCutThenTheWayCleared", {InstallStep::kRestored, 1}, {}, true, false, true, true},
        CrashCase{"BlockedRecoveryKilledUndoing", {InstallStep::kMoved, 3}, Stop{InstallStep::kRestored, 2}, true,
                  false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Another run looking while an update is under way, downloading or installing, leaves it to its
// run, which ends it.
TEST_F(TableInstall, AnUpdateUnderWayIsLeftToItsRun) {
  StagedDrawTable staging(FindTableHome(install.Path()));
  std::vector<std::string> names;
  for (const auto& [name, bytes] : kNewFiles) {
    std::ofstream(staging.PathOf(name), std::ios::binary) << bytes;
    names.push_back(name);
  }
  const auto anotherRunLooks = [&] {
    EXPECT_EQ(ClearEndedUpdates(FindTableHome(install.Path())), "");
    StagedDrawTable another(FindTableHome(install.Path()));  // an update's start clears too
    EXPECT_TRUE(another.Ready());
  };
  anotherRunLooks();
  staging.onStep = [&](InstallStep step, int n) {
    if (step == InstallStep::kMoved && n == 2) anotherRunLooks();
  };
  EXPECT_EQ(staging.ReplaceLive(names).state, SetState::kNewSet);
  EXPECT_EQ(Live(), newSet);
}

// An install killed before the journal knew its files by their bytes: its journal knows them by
// where they are, and the next run goes on by that.
TEST_F(TableInstall, AJournalOfTheEarlierKindIsStillFollowed) {
  ASSERT_TRUE(::KilledInstall(install.Path(), kNewFiles, InstallStep::kMoved, 2));
  const fs::path folder = install.Path(StagingFolders(install.Path()).at(0));
  std::ifstream journal(folder / "kurulum.plan");
  std::string line;
  std::getline(journal, line);
  std::string earlier = "zuvmarprodemo kurulum 1\n";
  while (std::getline(journal, line) && line != "son") {
    std::istringstream fields(line);
    std::string staged, target, backup;
    std::getline(fields, staged, '\t');
    std::getline(fields, target, '\t');
    std::getline(fields, backup, '\t');
    const fs::path at = fs::exists(folder / staged) ? folder / staged : fs::path(install.Path(target));
    struct stat st {};
    ASSERT_EQ(::stat(at.c_str(), &st), 0);
    const std::uint64_t written = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1'000'000'000u +
                                  static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
    earlier += staged + '\t' + target + '\t' + backup + '\t' + std::to_string(st.st_dev) + '\t' +
               std::to_string(st.st_ino) + '\t' + std::to_string(st.st_size) + '\t' + std::to_string(written) + '\n';
  }
  journal.close();
  install.Write(fs::relative(folder / "kurulum.plan", install.Path()).string(), earlier + "son\n");

  EXPECT_EQ(ClearEndedUpdates(FindTableHome(install.Path())), "");
  EXPECT_EQ(Live(), newSet);
  EXPECT_TRUE(StagingFolders(install.Path()).empty());
}

TEST_F(TableInstall, AKilledDownloadsFolderGoesAtTheNextUpdate) {
  ASSERT_TRUE(KilledDownload(install.Path()));
  ASSERT_EQ(StagingFolders(install.Path()).size(), 1u);
  StagedDrawTable staging(FindTableHome(install.Path()));
  ASSERT_TRUE(staging.Ready());
  EXPECT_EQ(StagingFolders(install.Path()), std::vector<std::string>{fs::path(staging.Dir()).filename().string()});
  EXPECT_EQ(Live(), oldSet);
}

// A removal killed between its marker and its folder leaves the folder empty: it goes at the next
// start or update, as does a whole leftover beside it.
TEST_F(TableInstall, AnEmptyStagingFolderGoes) {
  ASSERT_TRUE(KilledDownload(install.Path()));
  ASSERT_TRUE(KilledDownload(install.Path()));
  const fs::path emptied = install.Path(StagingFolders(install.Path()).at(0));
  for (const auto& entry : fs::directory_iterator(emptied)) fs::remove(entry.path());

  EXPECT_EQ(ClearEndedUpdates(FindTableHome(install.Path())), "");
  EXPECT_TRUE(StagingFolders(install.Path()).empty());
  EXPECT_EQ(Live(), oldSet);
}

// A killed download's folder, changed so that one of the marks of the program's own is missing.
struct ForeignCase {
  const char* name;
  // Changes the folder `folder` (whose only file is its marker `marker`) using the spare folder
  // `elsewhere`; returns the name in the install folder that must stay.
  std::string (*change)(const fs::path& folder, const fs::path& marker, const fs::path& elsewhere);
  friend void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }
};

class ForeignFolder : public TableInstall, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignFolder, Stays) {
  ASSERT_TRUE(KilledDownload(install.Path()));
  const fs::path folder = install.Path(StagingFolders(install.Path()).at(0));
  fs::remove(folder / "sayisal.YG0");
  ASSERT_EQ(EntriesBelow(folder), 1u);
  const fs::path marker = fs::directory_iterator(folder)->path();
  const TempDir elsewhere;
  const std::string kept = GetParam().change(folder, marker, elsewhere.Path());
  if (kept.empty()) GTEST_SKIP() << "this user cannot give a folder away";
  const std::set<std::string> before = Entries();
  const std::size_t elsewhereBefore = EntriesBelow(elsewhere.Path());

  EXPECT_EQ(ClearEndedUpdates(FindTableHome(install.Path())), "");
  StagedDrawTable next(FindTableHome(install.Path()));
  ASSERT_TRUE(next.Ready());
  EXPECT_TRUE(fs::exists(fs::symlink_status(install.Path(kept))));
  for (const std::string& name : before) EXPECT_TRUE(fs::exists(fs::symlink_status(install.Path(name)))) << name;
  EXPECT_EQ(EntriesBelow(elsewhere.Path()), elsewhereBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ForeignFolder,
    ::testing::Values(
        ForeignCase{"WithoutTheMarker",
                    [](const fs::path& folder, const fs::path& marker, const fs::path&) {
                      fs::remove(marker);
                      std::ofstream(folder / "sayisal.DB") << "başka";
                      return folder.filename().string();
                    }},
        ForeignCase{"EmptyAndAnotherUsers",
                    [](const fs::path& folder, const fs::path& marker, const fs::path&) {
                      fs::remove(marker);
                      const uid_t other = ::geteuid() == 0 ? 65534 : 0;
                      return ::chown(folder.c_str(), other, static_cast<gid_t>(-1)) == 0 ? folder.filename().string()
                                                                                         : std::string();
                    }},
        ForeignCase{"LinkToAnEmptyFolder",
                    [](const fs::path& folder, const fs::path& marker, const fs::path& elsewhere) {
                      fs::remove(marker);
                      fs::rename(folder, elsewhere / "staging");
                      fs::create_directory_symlink(elsewhere / "staging", folder);
                      return folder.filename().string();
                    }},
        ForeignCase{"MarkerIsALink",
                    [](const fs::path& folder, const fs::path& marker, const fs::path& elsewhere) {
                      fs::rename(marker, elsewhere / marker.filename());
                      fs::create_symlink(elsewhere / marker.filename(), marker);
                      return folder.filename().string();
                    }},
        ForeignCase{"FolderIsALink",
                    [](const fs::path& folder, const fs::path&, const fs::path& elsewhere) {
                      fs::rename(folder, elsewhere / "staging");
                      fs::create_directory_symlink(elsewhere / "staging", folder);
                      return folder.filename().string();
                    }},
        ForeignCase{"LongerName",
                    [](const fs::path& folder, const fs::path&, const fs::path&) {
                      const fs::path longer = folder.string() + "x";
                      fs::rename(folder, longer);
                      return longer.filename().string();
                    }},
        ForeignCase{"AnotherUsers",
                    [](const fs::path& folder, const fs::path&, const fs::path&) {
                      const uid_t other = ::geteuid() == 0 ? 65534 : 0;
                      return ::chown(folder.c_str(), other, static_cast<gid_t>(-1)) == 0 ? folder.filename().string()
                                                                                         : std::string();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A live table file is replaced as a save replaces a file: a symbolic link is written through
// (the file it names gets the new contents, the link stays), also when a crash cuts the install,
// and the new file keeps the old one's permissions.
struct LinkCase {
  const char* name;
  std::optional<Stop> killedAt;  // none: the install runs to its end
  bool blocked;                  // a folder stands where the YG0 goes: the install is undone
  bool endsNew;
  friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class LinkedTableFile : public TableInstall, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedTableFile, IsWrittenThroughAndStays) {
  const LinkCase& c = GetParam();
  const TempDir elsewhere;
  elsewhere.Write("tablo.DB", "eski DB");
  ::chmod(elsewhere.Path("tablo.DB").c_str(), 0640);
  fs::remove(install.Path("sayisal.DB"));
  fs::create_symlink(elsewhere.Path("tablo.DB"), install.Path("sayisal.DB"));
  if (c.blocked) fs::create_directories(install.Path("sayisal.YG0/dolu"));
  // The table file moves first, so an undo has it to put back.
  const StagedFiles files{kNewFiles[3], kNewFiles[0], kNewFiles[1], kNewFiles[2]};
  if (c.killedAt) {
    ASSERT_TRUE(::KilledInstall(install.Path(), files, c.killedAt->step, c.killedAt->count));
    EXPECT_EQ(ClearEndedUpdates(FindTableHome(install.Path())), "");
  } else {
    StagedDrawTable staging(FindTableHome(install.Path()));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
      std::ofstream(staging.PathOf(name), std::ios::binary) << bytes;
      names.push_back(name);
    }
    EXPECT_EQ(staging.ReplaceLive(names).state == SetState::kNewSet, c.endsNew);
  }

  EXPECT_TRUE(fs::is_symlink(install.Path("sayisal.DB")));
  EXPECT_EQ(elsewhere.Read("tablo.DB"), c.endsNew ? "yeni DB" : "eski DB");
  EXPECT_EQ(install.Read("sayisal.px"), c.endsNew ? "yeni PX" : "eski PX");
  EXPECT_EQ(fs::status(elsewhere.Path("tablo.DB")).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(elsewhere.EntryCount(), 1u);
  EXPECT_TRUE(StagingFolders(install.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Shell, LinkedTableFile,
    ::testing::Values(LinkCase{"Installed", {}, false, true}, LinkCase{"Undone", {}, true, false},
                      LinkCase{"KilledBeforeTheJournal", Stop{InstallStep::kBackedUp, 0}, false, false},
                      LinkCase{"KilledAfterItMoved", Stop{InstallStep::kMoved, 1}, false, true},
                      LinkCase{"KilledAfterItMovedThenUndone", Stop{InstallStep::kMoved, 1}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A user other than root updating in its own install folder live files of a group it is not in:
// each new file is of the user's group and has none of the old group's rights.
TEST_F(TableInstall, AGroupTheNewFilesCannotKeepGetsNoneOfItsRights) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const OtherUser user = TheOtherUser();
  const gid_t strange = UnusedGroup();
  ASSERT_TRUE(GiveToOtherUser(install.Path()) && ::chmod(install.Path().c_str(), 0755) == 0);
  const struct {
    const char* file;
    uid_t owner;
    mode_t mode, newMode;
  } cases[] = {
      {"sayisal.XG0", user.uid, 0640, 0600}, {"sayisal.px", user.uid, 02660, 0600}, {"sayisal.DB", 0, 0666, 0606}};
  for (const auto& c : cases)
    ASSERT_TRUE(::chown(install.Path(c.file).c_str(), c.owner, strange) == 0 &&
                ::chmod(install.Path(c.file).c_str(), c.mode) == 0);
  const OtherUserRun updated = RunAsOtherUser([&] {
    StagedDrawTable staging(FindTableHome(install.Path()));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : kNewFiles) {
      std::ofstream(staging.PathOf(name), std::ios::binary) << bytes;
      names.push_back(name);
    }
    const InstallResult result = staging.ReplaceLive(names);
    return result.state == SetState::kNewSet ? std::string() : result.detail;
  });
  ASSERT_TRUE(updated.ran);
  EXPECT_EQ(updated.said, "");
  for (const auto& c : cases) {
    struct stat st {};
    ASSERT_EQ(::stat(install.Path(c.file).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user.uid) << c.file;
    EXPECT_EQ(st.st_gid, user.gid) << c.file;
    EXPECT_EQ(st.st_mode & 07777, c.newMode) << std::oct << c.file << " " << (st.st_mode & 07777);
  }
  EXPECT_EQ(Live(), newSet);
}

// Where the rule of a save says no, or a set install cannot keep it, no file of the set moves,
// and the reason names the file.
struct RefusedCase {
  const char* name;
  // Changes the live "sayisal.DB" (or what stands in its place) using the spare folder `elsewhere`;
  // false when this machine cannot make the case.
  bool (*change)(const TempDir& install, const TempDir& elsewhere);
  std::string why;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

// Shared memory is a file system of its own where there is one.
fs::path OtherDiskFile() { return "/dev/shm/zuvtest-" + std::to_string(::getpid()); }

class RefusedLiveFile : public TableInstall, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  void TearDown() override {
    std::error_code ignored;
    fs::remove(OtherDiskFile(), ignored);
  }
};

TEST_P(RefusedLiveFile, KeepsTheSetOut) {
  const TempDir elsewhere;
  if (!GetParam().change(install, elsewhere)) GTEST_SKIP() << "no second disk to link to";
  // Every entry but the staging folder, read through the links that lead somewhere; one that
  // loops reads as nothing.
  const auto contents = [&] {
    FileSet files;
    for (const std::string& name : Entries())
      if (!fs::is_directory(fs::symlink_status(install.Path(name)))) files[name] = install.Read(name);
    return files;
  };
  const FileSet before = contents();
  StagedDrawTable staging(FindTableHome(install.Path()));
  std::vector<std::string> names;
  for (const auto& [name, bytes] : kNewFiles) {
    std::ofstream(staging.PathOf(name), std::ios::binary) << bytes;
    names.push_back(name);
  }
  const std::string fault = LiveSetFault(install.Path(), staging.Dir(), names);
  EXPECT_EQ(fault.find("Kurulu çekiliş dosyası sayisal.DB değiştirilemiyor ("), 0u) << fault;
  EXPECT_NE(fault.find(GetParam().why), std::string::npos) << fault;
  EXPECT_EQ(staging.ReplaceLive(names).state, SetState::kOldSet);
  EXPECT_EQ(contents(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, RefusedLiveFile,
    ::testing::Values(
        RefusedCase{"ReadOnly",
                    [](const TempDir& install, const TempDir&) {
                      return ::chmod(install.Path("sayisal.DB").c_str(), 0444) == 0;
                    },
                    "Dosya salt okunur; üzerine yazılamaz. Yazma izni verip tekrar deneyiniz."},
        RefusedCase{"LinkIntoAReadOnlyFolder",
                    [](const TempDir& install, const TempDir& elsewhere) {
                      fs::rename(install.Path("sayisal.DB"), elsewhere.Path("sayisal.DB"));
                      fs::create_symlink(elsewhere.Path("sayisal.DB"), install.Path("sayisal.DB"));
                      return ::chmod(elsewhere.Path().c_str(), 0555) == 0;
                    },
                    "Klasör salt okunur olduğundan dosya güvenle değiştirilemez."},
        RefusedCase{"LinkToAnotherDisk",
                    [](const TempDir& install, const TempDir&) {
                      const fs::path other = OtherDiskFile();
                      struct stat here {}, there {};
                      if (::stat("/dev/shm", &there) != 0 || ::stat(install.Path().c_str(), &here) != 0 ||
                          here.st_dev == there.st_dev)
                        return false;
                      std::ofstream(other, std::ios::binary) << "eski DB";
                      fs::remove(install.Path("sayisal.DB"));
                      fs::create_symlink(other, install.Path("sayisal.DB"));
                      return true;
                    },
                    "bağlantının gösterdiği dosya başka bir diskte"},
        RefusedCase{"LinksInACircle",
                    [](const TempDir& install, const TempDir&) {
                      fs::remove(install.Path("sayisal.DB"));
                      fs::create_symlink(install.Path("sayisal.DB"), install.Path("sayisal.DB"));
                      return true;
                    },
                    "bağlantıları bir döngü oluşturuyor"}),
    [](const auto& info) { return std::string(info.param.name); });

// A user other than root whose "sayisal.DB" leads into a folder of root's: one this user may not
// write, or a sticky one where root's file may be renamed by root alone, whether or not this user
// could write it. The set is refused before any file moves, and the message names the file and
// the folder at fault, with the one advice that fits the reason.
const std::string kWriteAdvice = " Yazma izni verip tekrar deneyiniz.";
const std::string kOwnerAdvice = " Dosyayı bu kullanıcıya verip ya da sahibine kaldırtıp tekrar deneyiniz.";
std::string NoWriteToFolder(const std::string& folder) {
  return "Bu kullanıcının " + folder + " klasörüne yazma izni yok; dosya güvenle değiştirilemez." + kWriteAdvice;
}
std::string OnlyOwnersRename(const std::string& folder) {
  return "Dosya başka bir kullanıcının ve " + folder +
         " klasöründe herkes yalnızca kendi dosyalarını değiştirebilir; dosya güvenle değiştirilemez." + kOwnerAdvice;
}

struct OtherUserCase {
  const char* name;
  mode_t folderMode;  // of root's folder the link leads into
  bool theirFile;     // the file there is the user's own (else root's)
  mode_t fileMode;
  std::string (*why)(const std::string& folder);
  friend void PrintTo(const OtherUserCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedForThisUser : public TableInstall, public ::testing::WithParamInterface<OtherUserCase> {};

TEST_P(RefusedForThisUser, BeforeAnyFileMoves) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(::chmod(install.Path().c_str(), 0755), 0);
  ASSERT_TRUE(GiveToOtherUser(install.Path()));
  for (const auto& [name, bytes] : oldSet) ASSERT_TRUE(GiveToOtherUser(install.Path(name)));
  const TempDir elsewhere;
  const std::string folder = elsewhere.Path("tablolar"), target = folder + "/sayisal.DB";
  ASSERT_EQ(::chmod(elsewhere.Path().c_str(), 0755), 0);
  fs::create_directory(folder);
  fs::rename(install.Path("sayisal.DB"), target);
  ASSERT_EQ(::chmod(target.c_str(), GetParam().fileMode), 0);
  ASSERT_EQ(::lchown(target.c_str(), GetParam().theirFile ? TheOtherUser().uid : 0, 0), 0);
  ASSERT_EQ(::chmod(folder.c_str(), GetParam().folderMode), 0);
  fs::create_symlink(target, install.Path("sayisal.DB"));
  ASSERT_TRUE(GiveToOtherUser(install.Path("sayisal.DB")));

  const OtherUserRun run = RunAsOtherUser([&] {
    StagedDrawTable staging(FindTableHome(install.Path()));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : kNewFiles) {
      std::ofstream(staging.PathOf(name), std::ios::binary) << bytes;
      names.push_back(name);
    }
    int moved = 0;
    staging.onStep = [&moved](InstallStep step, int) { moved += step == InstallStep::kMoved; };
    const InstallResult result = staging.ReplaceLive(names);
    return std::to_string(moved) + " moved\n" + result.detail;
  });
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.said, "0 moved\nKurulu çekiliş dosyası sayisal.DB değiştirilemiyor (" + target + "): " +
                          GetParam().why(folder));
  EXPECT_EQ(Live(), oldSet);
  EXPECT_TRUE(StagingFolders(install.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Shell, RefusedForThisUser,
    ::testing::Values(OtherUserCase{"RootsFolder", 0755, true, 0666, NoWriteToFolder},
                      OtherUserCase{"RootsFileInAStickyFolder", 01777, false, 0666, OnlyOwnersRename},
                      OtherUserCase{"RootsOrdinaryFileInAStickyFolder", 01777, false, 0644, OnlyOwnersRename}),
    [](const auto& info) { return std::string(info.param.name); });

// The set's files a table of the sample's shape has: the table and its primary index.
bool InTwoFileSet(const std::string& name) { return name == "sayisal.PX" || name == "sayisal.DB"; }

// A set-group folder `folder` of `group`'s in `shared`, holding an old table set the group may
// write: all four files, or the sample's two.
void MakeGroupsTable(const TempDir& shared, const std::string& folder, gid_t group, bool fourFiles = true) {
  ASSERT_EQ(::chmod(shared.Path().c_str(), 0755), 0);
  fs::create_directory(folder);
  ASSERT_TRUE(::chown(folder.c_str(), 0, group) == 0 && ::chmod(folder.c_str(), 02775) == 0);
  for (const auto& [name, bytes] : kNewFiles) {
    if (!fourFiles && !InTwoFileSet(name)) continue;
    std::ofstream(folder + "/" + name, std::ios::binary) << "eski";
    ASSERT_TRUE(::chown((folder + "/" + name).c_str(), 0, group) == 0 &&
                ::chmod((folder + "/" + name).c_str(), 0664) == 0);
  }
}

// Two users of one group keep the table in a set-group folder of the group's, each install folder
// linking to its files (four, or the sample's two, whose update makes the other two there). Each
// update leaves the new files the updater's but of the group, with the old mode, so the other user
// may update next.
class SharedTable : public TableInstall, public ::testing::WithParamInterface<bool> {};

TEST_P(SharedTable, KeepsItsGroupAndModeForTheNextUser) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const gid_t group = UnusedGroup();
  const TempDir shared;
  const std::string folder = shared.Path("tablolar");
  ASSERT_NO_FATAL_FAILURE(MakeGroupsTable(shared, folder, group, GetParam()));
  int run = 0;
  for (const OtherUser& user : TwoUsersOf(group)) {
    const TempDir own;
    ASSERT_EQ(::chmod(own.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(own.Path().c_str(), user.uid, user.gid), 0);
    for (const auto& [name, bytes] : kNewFiles)
      if (GetParam() || InTwoFileSet(name)) fs::create_symlink(folder + "/" + name, own.Path(name));
    const std::string mark = std::to_string(++run) + " ";
    const OtherUserRun updated = RunAs(user, [&] {
      StagedDrawTable staging(FindTableHome(own.Path()));
      std::vector<std::string> names;
      for (const auto& [name, bytes] : kNewFiles) {
        std::ofstream(staging.PathOf(name), std::ios::binary) << mark + bytes;
        names.push_back(name);
      }
      const InstallResult result = staging.ReplaceLive(names);
      return result.state == SetState::kNewSet ? std::string() : result.detail;
    });
    ASSERT_TRUE(updated.ran);
    EXPECT_EQ(updated.said, "") << "user " << user.uid;
    for (const auto& [name, bytes] : kNewFiles) {
      const std::string file = folder + "/" + name;
      struct stat st {};
      ASSERT_EQ(::lstat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, user.uid) << file;
      EXPECT_EQ(st.st_gid, group) << file;
      EXPECT_EQ(st.st_mode & 07777, 0664u) << file;
      std::ifstream in(file, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), mark + bytes) << file;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shell, SharedTable, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "FourFiles" : "TwoFiles"); });

// Two runs updating one after the other, both killed in their installs: the second finishes what
// the first left before it backs up the live files, so whatever the second's kill leaves, the next
// start finds the first's set or the second's whole, never the old files beside new ones.
struct TwoKillsCase {
  const char* name;
  Stop second;       // where the second run is killed
  bool endsSecond;   // ... leaving its own set to be finished
  friend void PrintTo(const TwoKillsCase& c, std::ostream* os) { *os << c.name; }
};

class TwoKilledRuns : public TableInstall, public ::testing::WithParamInterface<TwoKillsCase> {};

TEST_P(TwoKilledRuns, LeaveOneSet) {
  const StagedFiles first{{"sayisal.YG0", "1 YG0"}, {"sayisal.XG0", "1 XG0"}, {"sayisal.PX", "1 PX"},
                          {"sayisal.DB", "1 DB"}};
  const StagedFiles second{{"sayisal.YG0", "2 YG0"}, {"sayisal.XG0", "2 XG0"}, {"sayisal.PX", "2 PX"},
                           {"sayisal.DB", "2 DB"}};
  ASSERT_TRUE(::KilledInstall(install.Path(), first, InstallStep::kMoved, 2, true));
  ASSERT_TRUE(::KilledInstall(install.Path(), second, GetParam().second.step, GetParam().second.count, true));

  const InstallLock start = InstallLock::Try(install.Path());  // as the next start takes it
  ASSERT_TRUE(start.Held());
  EXPECT_EQ(ClearEndedUpdates(FindTableHome(install.Path())), "");
  const char* run = GetParam().endsSecond ? "2 " : "1 ";
  const FileSet expected{{"sayisal.YG0", std::string(run) + "YG0"},
                         {"sayisal.XG0", std::string(run) + "XG0"},
                         {"sayisal.px", std::string(run) + "PX"},
                         {"sayisal.DB", std::string(run) + "DB"}};
  FileSet live = Live();
  live.erase(kInstallLockName);  // left by the killed runs; the start's release removes it
  EXPECT_EQ(live, expected);
  EXPECT_TRUE(StagingFolders(install.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Shell, TwoKilledRuns,
                         ::testing::Values(TwoKillsCase{"BeforeItsJournal", {InstallStep::kBackedUp, 0}, false},
                                           TwoKillsCase{"AfterItsFirstMove", {InstallStep::kMoved, 1}, true},
                                           TwoKillsCase{"AfterItsThirdMove", {InstallStep::kMoved, 3}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An undo puts a backup back, or takes a new file away, only where the live name still has what
// its own install left there.
TEST(Undo, TouchesOnlyWhatItsInstallLeft) {
  const struct {
    bool hadOld, backupThere;
    LiveFile live;
    UndoStep step;
  } cases[] = {
      {true, true, LiveFile::kNew, UndoStep::kPutBack},     {true, true, LiveFile::kNoFile, UndoStep::kPutBack},
      {true, true, LiveFile::kOther, UndoStep::kLeave},     {true, false, LiveFile::kNew, UndoStep::kLeave},
      {true, false, LiveFile::kNoFile, UndoStep::kLeave},   {true, false, LiveFile::kOther, UndoStep::kLeave},
      {false, false, LiveFile::kNew, UndoStep::kRemoveNew}, {false, false, LiveFile::kNoFile, UndoStep::kLeave},
      {false, false, LiveFile::kOther, UndoStep::kLeave},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UndoOf(c.hadOld, c.backupThere, c.live), c.step)
        << c.hadOld << c.backupThere << static_cast<int>(c.live);
}

// What a run under the install lock does with each staging folder it finds.
TEST(Staging, EachFolderFoundIsRecoveredLeftOrRefused) {
  using A = StagingAction;
  const struct {
    StagingSeen seen;  // own, marked, runEnded, journal
    StagingAction action;
  } cases[] = {
      {{true, true, true, true}, A::kRecover},        {{true, true, true, false}, A::kRecover},
      {{true, true, false, true}, A::kLeave},         {{true, true, false, false}, A::kLeave},
      {{true, false, false, true}, A::kRemoveIfEmpty}, {{true, false, false, false}, A::kRemoveIfEmpty},
      {{false, false, false, true}, A::kRefuse},      {{false, false, false, false}, A::kLeave},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WhatToDoWith(c.seen), c.action)
        << c.seen.own << c.seen.marked << c.seen.runEnded << c.seen.journal;
}

// Where the set lives, from what each of its names is in the install folder: the one folder the
// present files really are in (missing ones are made there), and no update where they lie in
// several. Each file is given as "" (none), "I" (a plain file of the install folder), "G:name" or
// "H:name" (a link to that file in one of two other folders), or "loop" (a link to itself).
struct HomeCase {
  const char* name;
  std::array<std::string, 4> files;  // YG0, XG0, PX, DB
  char home;                         // 'I' or 'G'
  std::vector<std::string> refusal;  // what UpdateRefusal says, <I>, <G> and <H> standing for the folders; none: ""
  friend void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }
};

class TableHomeOf : public ::testing::TestWithParam<HomeCase> {};

TEST_P(TableHomeOf, IsTheOneFolderThePresentFilesAreIn) {
  const HomeCase& c = GetParam();
  const TempDir install, g, h;
  const std::array<std::string, 4> names{"sayisal.YG0", "sayisal.XG0", "sayisal.PX", "sayisal.DB"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& file = c.files[i];
    if (file == "I") install.Write(names[i], "eski");
    if (file == "loop") fs::create_symlink(install.Path(names[i]), install.Path(names[i]));
    if (file.size() > 2 && file[1] == ':') {
      const TempDir& there = file[0] == 'G' ? g : h;
      there.Write(file.substr(2), "eski");
      fs::create_symlink(there.Path(file.substr(2)), install.Path(names[i]));
    }
  }
  const auto placed = [&](std::string text) {
    for (const auto& [mark, folder] : {std::pair{"<I>", install.Path()}, {"<G>", g.Path()}, {"<H>", h.Path()}})
      for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 3, folder);
    return text;
  };

  const TableHome home = FindTableHome(install.Path());
  EXPECT_EQ(home.folder, c.home == 'G' ? g.Path() : install.Path());
  if (home.split.empty()) {
    EXPECT_EQ(home.lockFolders, std::vector<std::string>{home.folder});
  }
  const std::string refusal = UpdateRefusal(home);
  if (c.refusal.empty()) {
    EXPECT_EQ(refusal, "");
  }
  for (const std::string& part : c.refusal) EXPECT_NE(refusal.find(placed(part)), std::string::npos) << refusal;
}

const std::string kSplit = "Çekiliş dosyaları tek bir klasörde değil: ";

INSTANTIATE_TEST_SUITE_P(
    Shell, TableHomeOf,
    ::testing::Values(
        HomeCase{"AllFourLinkedIntoOneFolder",
                 {"G:sayisal.YG0", "G:sayisal.XG0", "G:sayisal.PX", "G:sayisal.DB"}, 'G', {}},
        HomeCase{"TheTwoPresentLinkedIntoOneFolder", {"", "", "G:sayisal.PX", "G:sayisal.DB"}, 'G', {}},
        HomeCase{"LinkedInOtherLetters", {"", "", "G:SAYISAL.px", "G:Sayisal.db"}, 'G', {}},
        HomeCase{"AllPlainHere", {"I", "I", "I", "I"}, 'I', {}},
        HomeCase{"NonePresent", {"", "", "", ""}, 'I', {}},
        HomeCase{"IndexesLeftBesideTheLinkedPair",
                 {"I", "I", "G:sayisal.PX", "G:sayisal.DB"}, 'I',
                 {kSplit + "sayisal.YG0, sayisal.XG0 <I> klasöründe; sayisal.PX, sayisal.DB <G> klasöründe.",
                  "onları silip (rm -f '<I>/sayisal.YG0' '<I>/sayisal.XG0') tekrar deneyiniz",
                  "güncelleme yenilerini <G> klasörüne koyar."}},
        HomeCase{"TableLinkedIndexPlain", {"", "", "I", "G:sayisal.DB"}, 'I',
                 {kSplit + "sayisal.PX <I> klasöründe; sayisal.DB <G> klasöründe.", "Dosyaları tek bir klasörde toplayıp"}},
        HomeCase{"LinkedIntoTwoFolders", {"", "", "H:sayisal.PX", "G:sayisal.DB"}, 'I',
                 {kSplit + "sayisal.PX <H> klasöründe; sayisal.DB <G> klasöründe.", "Dosyaları tek bir klasörde toplayıp"}},
        HomeCase{"LinksInACircle", {"", "", "I", "loop"}, 'I', {"bağlantıları bir döngü oluşturuyor"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An install killed at some point, then a later one finished over the same files before the
// killed one's recovery ran (another user's, or one that did not see the journal): the recovery
// neither goes on over the later files nor puts its backups back over them, and clears its own.
class KilledThenOvertaken : public TableInstall, public ::testing::WithParamInterface<Stop> {};

TEST_P(KilledThenOvertaken, TheLaterSetStays) {
  ASSERT_TRUE(::KilledInstall(install.Path(), kNewFiles, GetParam().step, GetParam().count));
  const FileSet later{
      {"sayisal.YG0", "sonra YG0"}, {"sayisal.XG0", "sonra XG0"}, {"sayisal.px", "sonra PX"}, {"sayisal.DB", "sonra DB"}};
  for (const auto& [name, bytes] : later) {
    install.Write(name + ".yeni", bytes);
    fs::rename(install.Path(name + ".yeni"), install.Path(name));
  }

  EXPECT_EQ(ClearEndedUpdates(FindTableHome(install.Path())), "");
  EXPECT_EQ(Live(), later);
  EXPECT_TRUE(StagingFolders(install.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Shell, KilledThenOvertaken,
                         ::testing::Values(Stop{InstallStep::kJournalled, 0}, Stop{InstallStep::kMoved, 1},
                                           Stop{InstallStep::kMoved, 2}, Stop{InstallStep::kMoved, 3}),
                         [](const auto& info) {
                           return info.param.step == InstallStep::kJournalled
                                      ? std::string("BeforeItsFirstMove")
                                      : "AfterMove" + std::to_string(info.param.count);
                         });

// Two users of one group share the table in a set-group folder of the group's, each install
// folder linking to its files. The first user's update is stopped, holding the lock as the
// program does, after two of its four moves: the second user's update cannot take the lock. Then
// it is killed: the second user's start opens nothing and names the first user; the first user's
// start finishes the install; the second user updates next, and the first user's next start
// leaves that set as it is.
TEST_F(TableInstall, TwoUsersOfASharedTableInstallByTurnsAndNeverOpenAHalfDoneSet) {
  if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const gid_t group = UnusedGroup();
  const TempDir shared;
  const std::string folder = shared.Path("tablolar");
  ASSERT_NO_FATAL_FAILURE(MakeGroupsTable(shared, folder, group));
  const std::vector<OtherUser> users = TwoUsersOf(group);
  const OtherUser &first = users[0], &second = users[1];
  std::vector<TempDir> installs(2);
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(::chmod(installs[i].Path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(installs[i].Path().c_str(), users[i].uid, users[i].gid), 0);
    for (const auto& [name, bytes] : kNewFiles) fs::create_symlink(folder + "/" + name, installs[i].Path(name));
  }
  const std::string firstDir = installs[0].Path(), secondDir = installs[1].Path();
  const auto table = [&] {
    std::string contents;
    for (const auto& [name, bytes] : kNewFiles) {
      std::ifstream in(folder + "/" + name, std::ios::binary);
      contents += std::string(std::istreambuf_iterator<char>(in), {}) + ";";
    }
    return contents;
  };
  const auto setOf = [](const std::string& mark) {
    std::string contents;
    for (const auto& [name, bytes] : kNewFiles) contents += mark + bytes + ";";
    return contents;
  };
  // An update as the program makes it: the lock, then the install of the set marked `mark`.
  const auto update = [](const std::string& dir, const std::string& mark, const InstallHook& hook) {
    const TableHome home = FindTableHome(dir);
    StagedDrawTable staging(home);
    const InstallLock lock = InstallLock::Try(home.lockFolders);
    if (!lock.Held()) return std::string("kilit yok");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : kNewFiles) {
      std::ofstream(staging.PathOf(name), std::ios::binary) << mark + bytes;
      names.push_back(name);
    }
    staging.onStep = hook;
    const InstallResult result = staging.ReplaceLive(names);
    return result.state == SetState::kNewSet ? std::string() : result.detail;
  };
  // A start as the program makes it: under the lock, another user's half-done install first.
  const auto start = [](const std::string& dir) {
    const TableHome home = FindTableHome(dir);
    const InstallLock lock = InstallLock::Try(home.lockFolders);
    if (!lock.Held()) return std::string("kilit yok");
    if (std::string others = AnotherUsersInstall(home); !others.empty()) return others;
    return ClearEndedUpdates(home);
  };

  PausedRun paused(
      [&](const std::function<void()>& stop) {
        update(firstDir, "1 ", [&](InstallStep step, int n) {
          if (step == InstallStep::kMoved && n == 2) stop();
        });
      },
      [&] { return BecomeUser(first); });
  ASSERT_TRUE(paused.Stopped());
  const std::string mixed = table();
  ASSERT_NE(mixed, setOf(""));
  const OtherUserRun meanwhile = RunAs(second, [&] {
    return std::to_string(static_cast<int>(InstallLock::Try(FindTableHome(secondDir).lockFolders).state()));
  });
  ASSERT_TRUE(meanwhile.ran);
  EXPECT_EQ(meanwhile.said, std::to_string(static_cast<int>(InstallLock::State::kBusy)));
  paused.Kill();

  for (const bool asAnUpdate : {false, true}) {
    const OtherUserRun refused = RunAs(second, [&] {
      if (!asAnUpdate) return start(secondDir);
      StagedDrawTable staging(FindTableHome(secondDir));
      return staging.Ready() ? std::string() : staging.StuckInstall();
    });
    ASSERT_TRUE(refused.ran);
    EXPECT_EQ(refused.said.find("Çekiliş dosyalarının başka bir kullanıcının (nobody) yarım kalmış bir güncellemesi "
                                "var ("),
              0u)
        << refused.said;
    EXPECT_NE(refused.said.find("nobody kullanıcısının programı bir kez başlatması gerekiyor"), std::string::npos);
    EXPECT_EQ(table(), mixed);
  }

  const OtherUserRun recovered = RunAs(first, [&] { return start(firstDir); });
  ASSERT_TRUE(recovered.ran);
  EXPECT_EQ(recovered.said, "");
  EXPECT_EQ(table(), setOf("1 "));
  const OtherUserRun updated = RunAs(second, [&] { return update(secondDir, "2 ", {}); });
  ASSERT_TRUE(updated.ran);
  EXPECT_EQ(updated.said, "");
  const OtherUserRun again = RunAs(first, [&] { return start(firstDir); });
  ASSERT_TRUE(again.ran);
  EXPECT_EQ(again.said, "");
  EXPECT_EQ(table(), setOf("2 "));
  std::size_t staged = 0;
  for (const auto& entry : fs::directory_iterator(folder)) staged += entry.path().filename().string().starts_with(".guncelleme-");
  EXPECT_EQ(staged, 0u);
}

}  // namespace
