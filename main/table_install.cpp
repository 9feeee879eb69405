#include "main/table_install.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/db/table_path.h"
#include "platform/os/replace_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kJournalName = "kurulum.plan";
constexpr const char* kJournalHead = "zuvmarprodemo kurulum 2";
// Journals of installs killed before the checksum was kept: they know a new file by its identity.
constexpr const char* kIdentityJournalHead = "zuvmarprodemo kurulum 1";
constexpr const char* kJournalEnd = "son";
constexpr const char* kBackupPrefix = ".eski-";
constexpr std::size_t kDigestLength = 64;  // SHA-256 in hex

// Where a file was and when it was last written: what a rename keeps, and a copy, a restore or a
// remount (new device or inode numbers) does not.
struct Identity {
  std::uint64_t device = 0, inode = 0, written = 0;  // written: nanoseconds since 1970
};

// One file of the set. The new file is known by its size and its bytes' checksum, which every
// copy keeps: wherever it stands, under its staged or its live name, on whatever disk, it is that
// file. An earlier journal has its identity instead of the checksum.
struct Move {
  std::string staged;  // in the staging folder
  std::string target;  // in the install folder
  std::string backup;  // in the staging folder; empty when there was no live file
  std::uint64_t size = 0;
  std::string digest;
  std::optional<Identity> identity;
};

constexpr std::uint64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(t.tv_nsec);
}

bool SameIdentity(const Identity& id, const struct stat& st) {
  return id.device == st.st_dev && id.inode == st.st_ino && id.written == Nanoseconds(st.st_mtim);
}

// SHA-256 of what remains to be read from `fd`, in hex; empty when it cannot be read.
std::string Digest(int fd) {
  const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return {};
  std::vector<unsigned char> block(1 << 16);
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {};
    if (got == 0) break;
    if (EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(got)) != 1) return {};
  }
  unsigned char sum[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), sum, &length) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[sum[i] >> 4];
    hex += kHex[sum[i] & 15];
  }
  return hex;
}

// A plain file at `path` itself (no link followed), open for reading; -1 otherwise.
int OpenPlainFile(const std::string& path, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The size and checksum of the new file at `path`; false when it is no plain file or unreadable.
bool Describe(Move& m, const std::string& path) {
  struct stat st {};
  const int fd = OpenPlainFile(path, st);
  if (fd < 0) return false;
  m.size = static_cast<std::uint64_t>(st.st_size);
  m.digest = Digest(fd);
  ::close(fd);
  return m.digest.size() == kDigestLength;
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

// The new file takes the old one's permissions, and its owner and group where this user may give
// them (os::TakeProtection).
void TakeProtection(const std::string& staged, const std::string& old) {
  struct stat st {};
  if (::stat(old.c_str(), &st) != 0) return;
  const int fd = ::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  os::TakeProtection(fd, st);
  ::close(fd);
}

std::string JournalPath(const std::string& stagingDir) { return stagingDir + "/" + kJournalName; }

bool IsNewFile(const std::string& path, const Move& m) {
  struct stat st {};
  const int fd = OpenPlainFile(path, st);
  if (fd < 0) return false;
  bool same = static_cast<std::uint64_t>(st.st_size) == m.size;
  if (same) same = m.identity ? SameIdentity(*m.identity, st) : Digest(fd) == m.digest;
  ::close(fd);
  return same;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Two plain files with the same bytes: one file under two names, or a copy.
bool SameContents(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  const int fa = OpenPlainFile(a, sa);
  const int fb = fa < 0 ? -1 : OpenPlainFile(b, sb);
  bool same = fa >= 0 && fb >= 0 && sa.st_size == sb.st_size;
  if (same && !(sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)) same = Digest(fa) == Digest(fb);
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

// A plain file under the live name that is neither the one the install found there (its backup)
// nor its new one: another install's, finished since. Such a set is not gone on with.
bool ChangedSince(const std::string& live, const std::string& backup, const Move& m) {
  struct stat st {};
  if (::lstat(live.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || IsNewFile(live, m)) return false;
  if (m.backup.empty()) return true;
  return Exists(backup) && !SameContents(live, backup);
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
    out << m.staged << '\t' << m.target << '\t' << (m.backup.empty() ? "-" : m.backup) << '\t' << m.size << '\t'
        << m.digest << '\n';
  out << kJournalEnd << '\n';
  return out.str();
}

bool IsDigest(const std::string& text) {
  return text.size() == kDigestLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// What a line of the journal says of the new file after its names: its size and checksum, or in
// an earlier journal its identity and size.
bool ParseNewFile(std::istringstream& fields, bool identified, Move& m) {
  if (!identified) return fields >> m.size >> m.digest && IsDigest(m.digest);
  Identity id;
  if (!(fields >> id.device >> id.inode >> m.size >> id.written)) return false;
  m.identity = id;
  return true;
}

// The moves a journal records; nullopt when it is not one we wrote whole.
std::optional<std::vector<Move>> ParseJournal(std::istream& in) {
  std::string line;
  if (!std::getline(in, line) || (line != kJournalHead && line != kIdentityJournalHead)) return std::nullopt;
  const bool identified = line == kIdentityJournalHead;
  std::vector<Move> moves;
  while (std::getline(in, line) && line != kJournalEnd) {
    Move m;
    std::istringstream fields(line);
    std::string backup;
    if (!std::getline(fields, m.staged, '\t') || !std::getline(fields, m.target, '\t') ||
        !std::getline(fields, backup, '\t') || !ParseNewFile(fields, identified, m) ||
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

// Every new file still staged (`staged`) goes in place; false, with the reason, at the first that
// cannot.
bool MoveForward(const Folders& at, const std::vector<Move>& moves, const std::vector<bool>& staged,
                 const InstallHook& hook, std::string& detail) {
  int moved = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    if (!staged[i]) continue;  // moved before
    if (::rename(at.Staged(m).c_str(), at.Target(m).c_str()) != 0) {
      detail = Failure("Yeni dosya yerine konamadı:", at.Target(m), errno);
      return false;
    }
    Tell(hook, InstallStep::kMoved, ++moved);
  }
  return true;
}

// What stands under a live name now, as a recovery sees it.
LiveFile LiveFileAt(const std::string& path, const Move& m) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return LiveFile::kNoFile;
  return IsNewFile(path, m) ? LiveFile::kNew : LiveFile::kOther;
}

// Every live file this install left back from its backup; a new file that had no old one before
// it goes. A live file someone put there since is left as it is (UndoOf).
bool MoveBack(const Folders& at, const std::vector<Move>& moves, const InstallHook& hook, std::string& detail) {
  int restored = 0;
  for (const Move& m : moves) {
    const bool hadOld = !m.backup.empty();
    switch (UndoOf(hadOld, hadOld && Exists(at.Backup(m)), LiveFileAt(at.Target(m), m))) {
      case UndoStep::kLeave:
        continue;
      case UndoStep::kPutBack:
        if (::rename(at.Backup(m).c_str(), at.Target(m).c_str()) != 0) {
          detail = Failure("Eski dosya geri konamadı:", at.Target(m), errno);
          return false;
        }
        break;
      case UndoStep::kRemoveNew:
        if (::unlink(at.Target(m).c_str()) != 0) {
          detail = Failure("Yeni dosya kaldırılamadı:", at.Target(m), errno);
          return false;
        }
        break;
    }
    Tell(hook, InstallStep::kRestored, ++restored);
  }
  return true;
}

// Moves the set in when `whole`, else, or when a move fails, puts the old set back; the journal
// goes once the live files are one set. `staged` says which new files stand under their staged
// names.
InstallResult Settle(const Folders& at, const std::vector<Move>& moves, bool whole, const std::vector<bool>& staged,
                     const InstallHook& hook) {
  InstallResult result{SetState::kNewSet, {}};
  if (!whole || !MoveForward(at, moves, staged, hook, result.detail)) {
    result.state = SetState::kOldSet;
    std::string why;
    if (!MoveBack(at, moves, hook, why))
      return {SetState::kStuck, result.detail.empty() ? why : result.detail + "; " + why};
  }
  SyncTargetFolders(at, moves);  // the live names before the journal goes
  if (::unlink(JournalPath(at.staging).c_str()) == 0) os::SyncToDisk(at.staging);
  Tell(hook, InstallStep::kJournalRemoved, 0);
  return result;
}

}  // namespace

UndoStep UndoOf(bool hadOld, bool backupThere, LiveFile live) {
  if (live == LiveFile::kOther) return UndoStep::kLeave;  // another install's, or the old file unmoved
  if (hadOld) return backupThere ? UndoStep::kPutBack : UndoStep::kLeave;
  return live == LiveFile::kNew ? UndoStep::kRemoveNew : UndoStep::kLeave;
}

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
  if (const os::Refusal refused = os::WhyNotReplaceable(replaced))
    return head + replaced + "): " + refused.reason + " " + refused.advice;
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
  // A file the set did not have yet takes the protection of one it had: in a group's folder the
  // group's other users must replace it next.
  std::optional<std::string> sibling;
  for (const std::string& name : names)
    if (!sibling) sibling = paradox::FindTableFile(installDir, name);
  std::vector<Move> moves;
  for (const std::string& name : names) {
    Move m;
    m.staged = m.target = name;
    const std::string staged = stagingDir + "/" + name;
    // Data first on the disk, then the journal: a crash never leaves an empty file under a live name.
    if (!PlainName(name) || !Describe(m, staged) || !os::SyncToDisk(staged))
      return {SetState::kOldSet, "İndirilen dosya diske yazılamadı: " + staged};
    const std::optional<std::string> live = paradox::FindTableFile(installDir, name);
    if (live) {
      m.target = fs::path(*live).filename().string();
      m.backup = kBackupPrefix + name;
      const std::string replaced = ReplacedPath(*live);
      TakeProtection(staged, replaced);
      if (!MakeBackup(replaced, stagingDir + "/" + m.backup))
        return {SetState::kOldSet, "Eski dosyanın yedeği alınamadı: " + replaced};
    } else if (sibling) {
      TakeProtection(staged, ReplacedPath(*sibling));
    }
    moves.push_back(std::move(m));
  }
  os::SyncToDisk(stagingDir);  // the backups' names before the journal that counts on them
  Tell(hook, InstallStep::kBackedUp, 0);
  const os::SaveResult journal = os::ReplaceFile(JournalPath(stagingDir), JournalText(moves));
  if (!journal) return {SetState::kOldSet, journal.failure};
  os::SyncToDisk(stagingDir);
  Tell(hook, InstallStep::kJournalled, 0);
  // Every new file was just read where it is staged: nothing moved since.
  return Settle({installDir, stagingDir}, moves, true, std::vector<bool>(moves.size(), true), hook);
}

InstallResult RecoverInstall(const std::string& installDir, const std::string& stagingDir, const InstallHook& hook) {
  std::ifstream in(JournalPath(stagingDir), std::ios::binary);
  if (!in && !Exists(JournalPath(stagingDir))) return {};
  const std::optional<std::vector<Move>> journal = ParseJournal(in);
  if (!journal) return {SetState::kStuck, "Kurulum planı okunamadı: " + JournalPath(stagingDir)};
  const std::vector<Move>& moves = *journal;
  const Folders at{installDir, stagingDir};

  // Forward only while every new file is still there; one gone means an undo had begun. Nor over
  // a file another install put in since: that set is whole, and this one's undo leaves it.
  std::vector<bool> staged(moves.size(), false);
  bool whole = true;
  for (std::size_t i = 0; i < moves.size() && whole; ++i) {
    const Move& m = moves[i];
    staged[i] = IsNewFile(at.Staged(m), m);
    whole = staged[i] ? !ChangedSince(at.Target(m), at.Backup(m), m) : IsNewFile(at.Target(m), m);
  }
  return Settle(at, moves, whole, staged, hook);
}
