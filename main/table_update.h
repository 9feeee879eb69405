#pragma once
// A new set of draw-table files is downloaded into a hidden folder inside the install folder and
// replaces the live set only when it is complete and sane (table_check.h), so a failed, cut-off or
// hostile download never leaves a table that does not open.
#include <cstdint>
#include <string>
#include <vector>

#include "main/table_install.h"
#include "platform/db/paradox_file.h"

struct RemoteTableFile {
  const char* remotePath;  // on the update server
  const char* localName;   // in the install folder
};
// In the order they are fetched: the indexes first, the table itself last.
extern const RemoteTableFile kRemoteTableFiles[4];
// The table file is taken no larger than the largest table the reader opens; the index files get
// less (table_check.h).
constexpr std::int64_t kLargestTableDownload = static_cast<std::int64_t>(paradox::kLargestTableFile);

// The staging folder: ".guncelleme-XXXXXX" in the install folder, owned by this user, with a
// marker file inside that its run holds locked: the lock goes when the run ends, however it ends.
// A folder without the marker is not the program's own.
class StagedDrawTable {
 public:
  // Clears what ended runs left (ClearEndedUpdatesIfFree), then creates the staging folder inside
  // `installDir`; Ready() tells whether that worked. It does not when a half-done install of an
  // earlier run can be neither finished nor undone: a new one would bury it.
  explicit StagedDrawTable(std::string installDir);
  // Removes the staging folder with whatever is still in it, unless it holds the journal of an
  // install that could not be finished or undone: the next start tries again.
  ~StagedDrawTable();
  StagedDrawTable(const StagedDrawTable&) = delete;
  StagedDrawTable& operator=(const StagedDrawTable&) = delete;

  bool Ready() const { return !dir_.empty(); }
  // Why a half-done install of an earlier run could be neither finished nor undone; empty if none.
  const std::string& StuckInstall() const { return stuck_; }
  const std::string& Dir() const { return dir_; }
  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
  // Moves the staged files `names` over the live ones, each under the name it already has there
  // (found without regard to case). All or nothing, also across a crash (table_install.h): the
  // result says which set is live, or that the install is stuck half done until the next start.
  InstallResult ReplaceLive(const std::vector<std::string>& names);

  InstallHook onStep;  // tests stop the install at a step

 private:
  std::string installDir_;
  std::string dir_;
  std::string stuck_;
  int lock_ = -1;  // the marker, locked for as long as this run uses the folder
};

// Clears the staging folders that runs which have ended left in `installDir`, at once: an install
// one of them left half done is first finished or undone, so the live files are one set again.
// An empty one goes too (a removal cut off after its marker). Folders of a run still going, and
// folders not the program's own, stay. Empty when all went
// well, else why a half-done install is stuck; its folder then stays for the next attempt.
// Run under the install lock (install_lock.h), so no other run moves files meanwhile.
std::string ClearEndedUpdates(const std::string& installDir, const InstallHook& hook = {});
// The same, taking the install lock for it when no other run holds it; when one does, nothing is
// cleared: that run clears under the lock before it installs.
std::string ClearEndedUpdatesIfFree(const std::string& installDir);
// Whether a staging folder in `installDir` holds an install's journal, or cannot be looked into:
// the live files may then be half old, half new.
bool MayHoldUnfinishedInstall(const std::string& installDir);
