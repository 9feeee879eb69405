#include "main/table_update.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "main/install_lock.h"
#include "platform/db/table_path.h"
#include "platform/os/replace_file.h"
#include "shared/draw_record.h"

namespace fs = std::filesystem;

const RemoteTableFile kRemoteTableFiles[4] = {
    {"/veri/sayisal4.txt", "sayisal.YG0"},
    {"/veri/sayisal3.txt", "sayisal.XG0"},
    {"/veri/sayisal2.txt", "sayisal.PX"},
    {"/veri/sayisal1.txt", kDrawTableFile},
};

namespace {

constexpr std::string_view kStagingPrefix = ".guncelleme-";
constexpr std::string_view kMakingPrefix = ".guncelleme-hazirlik-";  // a staging folder being made
constexpr std::size_t kUniquePart = 6;  // what mkdtemp puts for "XXXXXX"
// Empty: its name and its lock say all, and it takes nothing of the set's room.
constexpr const char* kMarkerName = "zuvmarprodemo.kilit";
constexpr int kStagingAttempts = 5;

// `prefix` and then the random part mkdtemp puts for "XXXXXX".
bool IsNamed(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() != prefix.size() + kUniquePart) return false;
  return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}
bool IsStagingName(std::string_view name) { return IsNamed(name, kStagingPrefix); }
bool IsMakingName(std::string_view name) { return IsNamed(name, kMakingPrefix); }

bool OwnRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// The marker of `folder`, open, when the folder is one of this user's staging folders (itself,
// not a link to one) and the marker a plain file of this user's; -1 otherwise.
int OpenMarker(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return -1;
  struct stat st {};
  int marker = -1;
  if (::fstat(dir, &st) == 0 && st.st_uid == ::geteuid())
    marker = ::openat(dir, kMarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  ::close(dir);
  if (marker >= 0 && !OwnRegularFile(marker)) {
    ::close(marker);
    marker = -1;
  }
  return marker;
}

// The new folder's marker, created and locked, and on the disk, before the folder has its name.
int CreateMarker(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return -1;
  int marker = ::openat(dir, kMarkerName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (marker >= 0 && (::flock(marker, LOCK_EX | LOCK_NB) != 0 || ::fsync(dir) != 0)) {
    ::close(marker);
    marker = -1;
  }
  ::close(dir);
  return marker;
}

// Renames `from` to `to` unless something is there already.
bool RenameIfFree(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st {};  // a disk that cannot say so: the name is random, so a look first will do
  return ::lstat(to.c_str(), &st) != 0 && errno == ENOENT && ::rename(from.c_str(), to.c_str()) == 0;
}

// A staging folder is made under a name of its making (".guncelleme-hazirlik-XXXXXX"), given its
// final mode and its marker, locked, and only then renamed to its own name with the same random
// part: another user's start that finds it may look into it, and no run of this user's takes it
// for an empty leftover. Empty when it could not be made; `marker` is then left as it is.
std::string MakeStagingFolder(const std::string& home, int& marker) {
  for (int attempt = 0; attempt < kStagingAttempts; ++attempt) {
    std::string making = home + "/" + std::string(kMakingPrefix) + "XXXXXX";
    if (!::mkdtemp(making.data())) return {};
    const std::string folder = home + "/" + std::string(kStagingPrefix) + making.substr(making.size() - kUniquePart);
    // Others may look into it (not list it), so another user's start sees whether it holds a journal.
    const int lock = ::chmod(making.c_str(), 0711) == 0 ? CreateMarker(making) : -1;
    if (lock >= 0 && RenameIfFree(making, folder)) {
      os::SyncToDisk(home);  // the folder's name, so a recovery finds it
      marker = lock;
      return folder;
    }
    if (lock >= 0) ::close(lock);
    // Taken for a leftover before its marker was in, or its name is another's: another one is made.
    std::error_code ignored;
    fs::remove_all(making, ignored);
  }
  return {};
}

// The marker goes last: a removal cut off leaves a folder still known as the program's own.
void RemoveStagingFolder(const std::string& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() != kMarkerName) entries.push_back(it->path());
  std::error_code ignored;
  for (const fs::path& entry : entries) fs::remove_all(entry, ignored);
  fs::remove(folder + "/" + kMarkerName, ignored);
  fs::remove(folder, ignored);
}

// A removal killed after its marker leaves the folder empty, with nothing to keep. Only one of
// this user's, not a link; rmdir takes nothing that holds a file.
void RemoveIfEmpty(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  struct stat st {};
  const bool own = ::fstat(dir, &st) == 0 && st.st_uid == ::geteuid();
  ::close(dir);
  if (own) ::rmdir(folder.c_str());
}

std::vector<std::string> FoldersNamed(const std::string& place, bool (*named)(std::string_view)) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (named(name)) names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> StagingFolders(const std::string& place) { return FoldersNamed(place, IsStagingName); }

// A run killed while it made its staging folder leaves it under its making name, with no journal
// ever: this user's goes once no run holds its marker (an empty one at once, as for a staging
// folder), another user's is left to that user.
void ClearCutOffMakings(const std::string& place) {
  for (const std::string& name : FoldersNamed(place, IsMakingName)) {
    const std::string folder = place + "/" + name;
    const int marker = OpenMarker(folder);
    if (marker < 0)
      RemoveIfEmpty(folder);
    else if (::flock(marker, LOCK_EX | LOCK_NB) == 0)
      RemoveStagingFolder(folder);
    if (marker >= 0) ::close(marker);
  }
}

// `folder` with every link on its way resolved; as it is when it cannot be.
std::string RealFolder(const std::string& folder) {
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return folder;
  std::string resolved(real);
  ::free(real);
  return resolved;
}

// A staging folder that holds an install's journal, or that this user cannot look into; not one
// gone since it was listed.
bool MayHoldJournal(const std::string& folder) {
  if (::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0) return errno != ENOENT;
  return HasInstallJournal(folder);
}

// Another user's staging folder that may hold a journal.
bool OthersHalfDone(const std::string& folder, struct stat& st) {
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid == ::geteuid()) return false;
  return MayHoldJournal(folder);
}

std::string OthersInstallMessage(const std::string& folder, uid_t owner) {
  const std::string name = UserName(owner);
  return "Çekiliş dosyalarının başka bir kullanıcının (" + name + ") yarım kalmış bir güncellemesi var (" + folder +
         "); bu kullanıcı onu ne tamamlayabilir ne de geri alabilir. Çekiliş dosyaları eski ve yeni karışık "
         "olabileceğinden açılmadı. " + name + " kullanıcısının programı bir kez başlatması gerekiyor: program "
         "açılırken güncellemeyi tamamlar ya da geri alır. Sonra programı yeniden başlatınız.\nYönetici için: " + name +
         " kullanıcısı programı artık başlatamıyorsa (örneğin hesabı kapatıldıysa), programı bir kez o kullanıcı "
         "olarak başlatınız; yarım kalmış güncellemenin klasörünü silmeyiniz, çekiliş dosyaları eski ve yeni "
         "karışık kalır.";
}

// The live files lying in `folders` (more than one), named by folder, and what the user may do.
// An earlier version installed a shared pair's missing index files beside the links, in the
// install folder: those plain files are only removed, never moved beside the pair, as the group's
// pair may have been updated since and other members would open them with it. The table opens
// without them, and the next update makes them beside the pair.
std::string SplitSetReason(const std::string& realInstallDir, const std::vector<std::string>& folders,
                           const std::vector<LiveFileSeen>& files) {
  std::string where;
  std::vector<std::string> leftovers;  // plain secondary index files of the install folder
  std::size_t inInstall = 0;
  for (const std::string& folder : folders) {
    std::string names;
    for (const LiveFileSeen& file : files) {
      if (!file.present || file.folder != folder) continue;
      names += (names.empty() ? "" : ", ") + file.name;
      if (folder != realInstallDir) continue;
      ++inInstall;
      if (file.local && (file.name.ends_with(".XG0") || file.name.ends_with(".YG0"))) leftovers.push_back(file.path);
    }
    where += (where.empty() ? "" : "; ") + names + " " + folder + " klasöründe";
  }
  const std::string text = "Çekiliş dosyaları tek bir klasörde değil: " + where +
                           ". Güncelleme onları bir küme olarak değiştiremeyeceğinden başlamadı. ";
  if (folders.size() == 2 && !leftovers.empty() && leftovers.size() == inInstall) {
    std::string remove;
    for (const std::string& path : leftovers) remove += " " + ShellQuoted(path);
    const std::string& shared = folders.front() == realInstallDir ? folders.back() : folders.front();
    return text + "Kurulum klasöründeki dizin dosyaları eski bir güncellemeden kalmış; onları silip (rm -f" + remove +
           ") tekrar deneyiniz: tablo onlarsız da açılır, güncelleme yenilerini " + shared + " klasörüne koyar.";
  }
  return text + "Dosyaları tek bir klasörde toplayıp (kurulum klasöründe ya da hepsi bir klasöre bağlantı olarak) "
                "tekrar deneyiniz.";
}

}  // namespace

std::vector<std::string> TableHome::StagingPlaces() const {
  std::vector<std::string> places{folder};
  if (RealFolder(folder) != RealFolder(installDir)) places.push_back(installDir);
  return places;
}

TableHome DecideTableHome(const std::string& installDir, const std::string& realInstallDir,
                          const std::vector<LiveFileSeen>& files) {
  TableHome home{installDir, installDir, {}, {}};
  std::vector<std::string> folders;  // of the present files, in their order
  bool eachFoundThere = true;
  for (const LiveFileSeen& file : files) {
    if (!file.present || file.folder.empty()) continue;  // a circle is refused as the file's own fault
    if (std::find(folders.begin(), folders.end(), file.folder) == folders.end()) folders.push_back(file.folder);
    eachFoundThere = eachFoundThere && file.foundThere;
  }
  if (folders.size() > 1) {
    home.split = SplitSetReason(realInstallDir, folders, files);
    return home;
  }
  // A link under another name than the lookup there finds is written through from here.
  if (folders.size() == 1 && folders.front() != realInstallDir && eachFoundThere) home.folder = folders.front();
  return home;
}

TableHome FindTableHome(const std::string& installDir) {
  const std::string realInstallDir = RealFolder(installDir);
  std::vector<LiveFileSeen> files;
  for (const RemoteTableFile& remote : kRemoteTableFiles) {
    LiveFileSeen file;
    file.name = remote.localName;
    const std::optional<std::string> live = paradox::FindTableFile(installDir, remote.localName);
    const std::string path = live ? *live : installDir + "/" + remote.localName;
    struct stat st {};
    file.present = ::lstat(path.c_str(), &st) == 0;
    file.local = file.present && S_ISREG(st.st_mode);
    // A link that leads nowhere yet is where a save would put the file: it counts where it leads.
    const std::string real = file.present ? os::ReplacedFile(path) : std::string();
    if (!real.empty()) {
      file.folder = RealFolder(fs::path(real).parent_path().string());
      file.path = file.folder + "/" + fs::path(real).filename().string();
      const std::optional<std::string> there = paradox::FindTableFile(file.folder, remote.localName);
      file.foundThere = there && os::ReplacedFile(*there) == file.path;
    }
    files.push_back(std::move(file));
  }
  TableHome home = DecideTableHome(installDir, realInstallDir, files);
  // Only where this user may write: a folder it may not holds nothing its run could move, and a
  // lock there could not be made (UpdateRefusal tells it so, naming the folder).
  std::vector<std::string> folders{RealFolder(home.folder)};
  for (const LiveFileSeen& file : files)
    if (!file.folder.empty()) folders.push_back(file.folder);
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& folder : folders) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
      home.lockFolders.push_back(folder);
  }
  return home;
}

std::string UpdateRefusal(const TableHome& home) {
  if (!home.split.empty()) return home.split;
  if (const std::string inTheWay = LockInTheWay(home.lockFolders); !inTheWay.empty())
    return LockInTheWayAdvice(inTheWay);
  std::vector<std::string> names;
  for (const RemoteTableFile& file : kRemoteTableFiles) names.push_back(file.localName);
  // The staging folder will be made in the home folder: its disk is the one the files must be on.
  return LiveSetFault(home.folder, home.folder, names);
}

StagingAction WhatToDoWith(const StagingSeen& seen) {
  if (!seen.own) return seen.journal ? StagingAction::kRefuse : StagingAction::kLeave;
  if (!seen.marked) return StagingAction::kRemoveIfEmpty;
  return seen.runEnded ? StagingAction::kRecover : StagingAction::kLeave;
}

std::string AnotherUsersInstall(const TableHome& home) {
  for (const std::string& place : home.StagingPlaces())
    for (const std::string& name : StagingFolders(place)) {
      struct stat st {};
      if (OthersHalfDone(place + "/" + name, st)) return OthersInstallMessage(place + "/" + name, st.st_uid);
    }
  return {};
}

StagedDrawTable::StagedDrawTable(TableHome home) : home_(std::move(home)) {
  stuck_ = ClearEndedUpdatesIfFree(home_);
  if (!stuck_.empty()) return;
  dir_ = MakeStagingFolder(home_.folder, lock_);
}

StagedDrawTable::~StagedDrawTable() {
  if (!dir_.empty() && !HasInstallJournal(dir_)) RemoveStagingFolder(dir_);
  if (lock_ >= 0) ::close(lock_);
}

InstallResult StagedDrawTable::ReplaceLive(const std::vector<std::string>& names) {
  if (!Ready()) return {SetState::kOldSet, "İndirme klasörü yok."};
  return InstallStagedSet(home_.folder, dir_, names, onStep);
}

// Another run holding the install lock is installing or recovering: what ended runs left is its
// to clear then, or this run's under the lock before its own install. Without the lock (it cannot
// be made, or another user's lock file is in the way) nothing is cleared: the install that
// follows stops at the lock and says why.
std::string ClearEndedUpdatesIfFree(const TableHome& home) {
  // With nothing to clear the lock is not taken: a start waiting meanwhile would show its wait.
  const std::vector<std::string> places = home.StagingPlaces();
  if (std::all_of(places.begin(), places.end(), [](const std::string& p) {
        return StagingFolders(p).empty() && FoldersNamed(p, IsMakingName).empty();
      }))
    return {};
  const InstallLock lock = InstallLock::Try(home.lockFolders);
  if (!lock.Held()) return {};
  return ClearEndedUpdates(home);
}

// A journal there, or one that cannot be looked for, may be a half-done install.
bool MayHoldUnfinishedInstall(const TableHome& home) {
  for (const std::string& place : home.StagingPlaces())
    for (const std::string& name : StagingFolders(place)) {
      const std::string folder = place + "/" + name;
      struct stat st {};
      if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && MayHoldJournal(folder)) return true;
    }
  return false;
}

// A run holds its folder's marker locked until it ends, also when it is killed: a marker that
// can be locked belongs to a run that has ended.
std::string ClearEndedUpdates(const TableHome& home, const InstallHook& hook) {
  std::string stuck;
  for (const std::string& place : home.StagingPlaces()) {
    ClearCutOffMakings(place);
    for (const std::string& name : StagingFolders(place)) {
      const std::string folder = place + "/" + name;
      struct stat st {};
      StagingSeen seen{};
      seen.own = ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
      const int marker = seen.own ? OpenMarker(folder) : -1;
      seen.marked = marker >= 0;
      seen.runEnded = seen.marked && ::flock(marker, LOCK_EX | LOCK_NB) == 0;
      seen.journal = OthersHalfDone(folder, st) || (seen.own && HasInstallJournal(folder));
      switch (WhatToDoWith(seen)) {
        case StagingAction::kRecover: {
          const InstallResult recovery = RecoverInstall(place, folder, hook);
          if (recovery.state == SetState::kStuck)
            stuck = recovery.detail;
          else
            RemoveStagingFolder(folder);
          break;
        }
        case StagingAction::kRemoveIfEmpty:
          RemoveIfEmpty(folder);
          break;
        case StagingAction::kRefuse:
          stuck = OthersInstallMessage(folder, st.st_uid);
          break;
        case StagingAction::kLeave:
          break;
      }
      if (marker >= 0) ::close(marker);
    }
  }
  return stuck;
}
