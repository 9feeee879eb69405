#include "main/table_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/db/table_path.h"
#include "platform/os/replace_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kJournalName = "kurulum.plan";
constexpr const char* kJournalHead = "zuvmarprodemo kurulum 1";
constexpr const char* kJournalEnd = "son";
constexpr const char* kBackupPrefix = ".eski-";

// One file of the set. The new file is known by what a rename keeps of it: its inode, size and
// time of last writing. Wherever it stands, under its staged or its live name, it is that file.
struct Move {
  std::string staged;  // in the staging folder
  std::string target;  // in the install folder
  std::string backup;  // in the staging folder; empty when there was no live file
  std::uint64_t device = 0, inode = 0, size = 0, written = 0;  // written: nanoseconds since 1970
};

constexpr std::uint64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(t.tv_nsec);
}

void Identify(Move& m, const struct stat& st) {
  m.device = st.st_dev;
  m.inode = st.st_ino;
  m.size = static_cast<std::uint64_t>(st.st_size);
  m.written = Nanoseconds(st.st_mtim);
}

// A live name that is a symbolic link is written through, as a save does: the file it leads to
// is the one replaced, and the link stays.
std::string ReplacedPath(const std::string& live) {
  std::string replaced = os::ReplacedFile(live);
  return replaced.empty() ? live : replaced;
}

struct Folders {
  const std::string& install;
  const std::string& staging;
  std::string Staged(const Move& m) const { return staging + "/" + m.staged; }
  std::string Target(const Move& m) const { return ReplacedPath(install + "/" + m.target); }
  std::string Backup(const Move& m) const { return staging + "/" + m.backup; }
};

std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// The new names on the disk, in the install folder and wherever a link led.
void SyncTargetFolders(const Folders& at, const std::vector<Move>& moves) {
  std::vector<std::string> folders{at.install};
  for (const Move& m : moves) {
    const std::string folder = FolderOf(at.Target(m));
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) os::SyncToDisk(folder);
}

// The new file takes the old one's permissions, and its owner where this user may give it.
void TakeProtection(const std::string& staged, const std::string& old) {
  struct stat st {};
  if (::stat(old.c_str(), &st) != 0) return;
  [[maybe_unused]] const int owned = ::chown(staged.c_str(), st.st_uid, st.st_gid);
  ::chmod(staged.c_str(), st.st_mode & 07777);
}

std::string JournalPath(const std::string& stagingDir) { return stagingDir + "/" + kJournalName; }

bool IsNewFile(const std::string& path, const Move& m) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  Move found;
  Identify(found, st);
  return found.device == m.device && found.inode == m.inode && found.size == m.size && found.written == m.written;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string Failure(const char* what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

// A hard link costs nothing; where the file system has none, a copy on the disk does the same.
bool MakeBackup(const std::string& live, const std::string& backup) {
  if (::link(live.c_str(), backup.c_str()) == 0) return true;
  std::error_code ec;
  fs::copy_file(live, backup, fs::copy_options::overwrite_existing, ec);
  return !ec && os::SyncToDisk(backup);
}

// A name the journal may carry: one entry of its folder, nothing that leads out of it.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\t\n") == std::string::npos;
}

std::string JournalText(const std::vector<Move>& moves) {
  std::ostringstream out;
  out << kJournalHead << '\n';
  for (const Move& m : moves)
    out << m.staged << '\t' << m.target << '\t' << (m.backup.empty() ? "-" : m.backup) << '\t' << m.device << '\t'
        << m.inode << '\t' << m.size << '\t' << m.written << '\n';
  out << kJournalEnd << '\n';
  return out.str();
}

// The moves a journal records; nullopt when it is not one we wrote whole.
std::optional<std::vector<Move>> ParseJournal(std::istream& in) {
  std::string line;
  if (!std::getline(in, line) || line != kJournalHead) return std::nullopt;
  std::vector<Move> moves;
  while (std::getline(in, line) && line != kJournalEnd) {
    Move m;
    std::istringstream fields(line);
    std::string backup;
    if (!std::getline(fields, m.staged, '\t') || !std::getline(fields, m.target, '\t') ||
        !std::getline(fields, backup, '\t') || !(fields >> m.device >> m.inode >> m.size >> m.written) ||
        fields.peek() != std::char_traits<char>::eof())
      return std::nullopt;
    if (backup != "-") m.backup = backup;
    if (!PlainName(m.staged) || !PlainName(m.target) || !(m.backup.empty() || PlainName(m.backup))) return std::nullopt;
    moves.push_back(std::move(m));
  }
  if (line != kJournalEnd || moves.empty() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  return moves;
}

void Tell(const InstallHook& hook, InstallStep step, int count) {
  if (hook) hook(step, count);
}

// Every new file not yet in place goes there; false, with the reason, at the first that cannot.
bool MoveForward(const Folders& at, const std::vector<Move>& moves, const InstallHook& hook, std::string& detail) {
  int moved = 0;
  for (const Move& m : moves) {
    if (!IsNewFile(at.Staged(m), m)) continue;  // moved before
    if (::rename(at.Staged(m).c_str(), at.Target(m).c_str()) != 0) {
      detail = Failure("Yeni dosya yerine konamadı:", at.Target(m), errno);
      return false;
    }
    Tell(hook, InstallStep::kMoved, ++moved);
  }
  return true;
}

// Every live file back from its backup; a new file that had no old one before it goes.
bool MoveBack(const Folders& at, const std::vector<Move>& moves, const InstallHook& hook, std::string& detail) {
  int restored = 0;
  for (const Move& m : moves) {
    if (!m.backup.empty()) {
      if (!Exists(at.Backup(m))) continue;  // restored before
      if (::rename(at.Backup(m).c_str(), at.Target(m).c_str()) != 0) {
        detail = Failure("Eski dosya geri konamadı:", at.Target(m), errno);
        return false;
      }
    } else {
      if (!IsNewFile(at.Target(m), m)) continue;
      if (::unlink(at.Target(m).c_str()) != 0) {
        detail = Failure("Yeni dosya kaldırılamadı:", at.Target(m), errno);
        return false;
      }
    }
    Tell(hook, InstallStep::kRestored, ++restored);
  }
  return true;
}

}  // namespace

bool HasInstallJournal(const std::string& stagingDir) { return Exists(JournalPath(stagingDir)); }

// The rule of a save, as far as a set install can keep it: a read-only file or folder is not
// replaced, a link is written through; and the file it leads to must be on the staging folder's
// disk, or the renames would not be atomic and the undo impossible.
// A name the lookup finds no file for may still be a link that leads nowhere (yet): the new file
// goes where it leads, as a save's would.
std::string LiveFileFault(const std::string& installDir, const std::string& stagingDir, const std::string& name) {
  const std::optional<std::string> found = paradox::FindTableFile(installDir, name);
  const std::string live = found ? *found : installDir + "/" + name;
  struct stat entry {};
  if (!found && (::lstat(live.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))) return {};
  const std::string replaced = os::ReplacedFile(live);
  const std::string head = "Kurulu çekiliş dosyası " + fs::path(live).filename().string() + " değiştirilemiyor (";
  if (replaced.empty())
    return head + live + "): dosyanın bağlantıları bir döngü oluşturuyor. Bağlantıyı düzeltip tekrar deneyiniz.";
  if (const std::string why = os::WhyNotReplaceable(replaced); !why.empty())
    return head + replaced + "): " + why + " Yazma izni verip tekrar deneyiniz.";
  struct stat folder {}, staging {};
  if (::stat(FolderOf(replaced).c_str(), &folder) == 0 && ::stat(stagingDir.c_str(), &staging) == 0 &&
      folder.st_dev != staging.st_dev)
    return head + replaced +
           "): bağlantının gösterdiği dosya başka bir diskte olduğundan güncelleme onu güvenle değiştiremez. "
           "Dosyayı kurulum klasörünün diskine taşıyıp tekrar deneyiniz.";
  return {};
}

std::string LiveSetFault(const std::string& installDir, const std::string& stagingDir,
                         const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (std::string fault = LiveFileFault(installDir, stagingDir, name); !fault.empty()) return fault;
  return {};
}

InstallResult InstallStagedSet(const std::string& installDir, const std::string& stagingDir,
                               const std::vector<std::string>& names, const InstallHook& hook) {
  if (std::string refused = LiveSetFault(installDir, stagingDir, names); !refused.empty())
    return {SetState::kOldSet, std::move(refused)};
  std::vector<Move> moves;
  for (const std::string& name : names) {
    Move m{name, name, {}};
    const std::string staged = stagingDir + "/" + name;
    struct stat st {};
    // Data first on the disk, then the journal: a crash never leaves an empty file under a live name.
    if (!PlainName(name) || ::lstat(staged.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !os::SyncToDisk(staged))
      return {SetState::kOldSet, "İndirilen dosya diske yazılamadı: " + staged};
    Identify(m, st);
    const std::optional<std::string> live = paradox::FindTableFile(installDir, name);
    if (live) {
      m.target = fs::path(*live).filename().string();
      m.backup = kBackupPrefix + name;
      const std::string replaced = ReplacedPath(*live);
      TakeProtection(staged, replaced);
      if (!MakeBackup(replaced, stagingDir + "/" + m.backup))
        return {SetState::kOldSet, "Eski dosyanın yedeği alınamadı: " + replaced};
    }
    moves.push_back(std::move(m));
  }
  os::SyncToDisk(stagingDir);  // the backups' names before the journal that counts on them
  Tell(hook, InstallStep::kBackedUp, 0);
  const os::SaveResult journal = os::ReplaceFile(JournalPath(stagingDir), JournalText(moves));
  if (!journal) return {SetState::kOldSet, journal.failure};
  os::SyncToDisk(stagingDir);
  Tell(hook, InstallStep::kJournalled, 0);
  return RecoverInstall(installDir, stagingDir, hook);
}

InstallResult RecoverInstall(const std::string& installDir, const std::string& stagingDir, const InstallHook& hook) {
  std::ifstream in(JournalPath(stagingDir), std::ios::binary);
  if (!in && !Exists(JournalPath(stagingDir))) return {};
  const std::optional<std::vector<Move>> journal = ParseJournal(in);
  if (!journal) return {SetState::kStuck, "Kurulum planı okunamadı: " + JournalPath(stagingDir)};
  const std::vector<Move>& moves = *journal;
  const Folders at{installDir, stagingDir};

  // Forward only while every new file is still there; one gone means an undo had begun.
  InstallResult result{SetState::kNewSet, {}};
  const bool whole = std::all_of(moves.begin(), moves.end(),
                                 [&](const Move& m) { return IsNewFile(at.Staged(m), m) || IsNewFile(at.Target(m), m); });
  if (!whole || !MoveForward(at, moves, hook, result.detail)) {
    result.state = SetState::kOldSet;
    std::string why;
    if (!MoveBack(at, moves, hook, why)) return {SetState::kStuck, why};
  }
  SyncTargetFolders(at, moves);  // the live names before the journal goes
  if (::unlink(JournalPath(stagingDir).c_str()) == 0) os::SyncToDisk(stagingDir);
  Tell(hook, InstallStep::kJournalRemoved, 0);
  return result;
}
