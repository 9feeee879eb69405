#pragma once
// A new set of draw-table files is downloaded into a hidden folder beside the live files and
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

// What the lookup that opens the table (in the install folder, without regard to case) finds
// under one of the set's names.
struct LiveFileSeen {
  std::string name;         // as the set names it: "sayisal.DB"
  bool present = false;     // something stands under that name
  bool local = false;       // ... a plain file of the install folder itself, no link
  std::string path;         // where the file really is, after links; empty when they go round in a circle
  std::string folder;       // ... and its folder
  bool foundThere = false;  // the same lookup in `folder` finds that very file
};

// Where the live table files really are, after links, decided once per run and handed to every
// step and message. A table several users share (a folder of their group's, each install folder
// linking to its files) is installed there: the staging folder with its journal and backups sits
// beside the files, and the lock is taken there, so every user's run waits for the others and
// every user's start finds a half-done install.
struct TableHome {
  std::string installDir;
  // The one folder the present live files are in, each found there under its own name: missing
  // files are made there too. Else (none present, the files in the install folder, or lying in
  // several folders) the install folder.
  std::string folder;
  // Why no update may install: the live files lie in several folders, so no journal or lock would
  // be seen by every run that opens them. Empty when one may.
  std::string split;
  // `folder` and every folder a live file is in, those this user may write, sorted: the install
  // lock is taken in each.
  std::vector<std::string> lockFolders;
  // Where staging folders may be: `folder`, and the install folder, where earlier versions put
  // them whatever the table's home.
  std::vector<std::string> StagingPlaces() const;
};
// The home of the set the install folder `installDir` (`realInstallDir` after links) opens, from
// what the lookup finds under each of the set's names. lockFolders is left to FindTableHome.
TableHome DecideTableHome(const std::string& installDir, const std::string& realInstallDir,
                          const std::vector<LiveFileSeen>& files);
// Looks at the live files and decides.
TableHome FindTableHome(const std::string& installDir);

// Why an update must not begin, told before anything is fetched: the files lie in several
// folders, something stands in the install lock's way, or a live file may not be replaced (a
// folder this user may not write, a read-only file ...). Empty when it may begin.
std::string UpdateRefusal(const TableHome& home);

// The staging folder: ".guncelleme-XXXXXX" in the table's home folder, owned by
// this user, with a marker file inside that its run holds locked: the lock goes when the run
// ends, however it ends. A folder without the marker is not the program's own. Others may look
// into it (not list it), so another user's start sees whether it holds a journal.
class StagedDrawTable {
 public:
  // Clears what ended runs left (ClearEndedUpdatesIfFree), then creates the staging folder in the
  // table's home folder; Ready() tells whether that worked. It does not when a half-done install of an
  // earlier run can be neither finished nor undone: a new one would bury it.
  explicit StagedDrawTable(TableHome home);
  // Removes the staging folder with whatever is still in it, unless it holds the journal of an
  // install that could not be finished or undone: the next start tries again.
  ~StagedDrawTable();
  StagedDrawTable(const StagedDrawTable&) = delete;
  StagedDrawTable& operator=(const StagedDrawTable&) = delete;

  bool Ready() const { return !dir_.empty(); }
  // Why a half-done install of an earlier run could be neither finished nor undone; empty if none.
  const std::string& StuckInstall() const { return stuck_; }
  const std::string& Dir() const { return dir_; }
  const TableHome& Home() const { return home_; }
  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
  // Moves the staged files `names` over the live ones, each under the name it already has there
  // (found without regard to case). All or nothing, also across a crash (table_install.h): the
  // result says which set is live, or that the install is stuck half done until the next start.
  InstallResult ReplaceLive(const std::vector<std::string>& names);

  InstallHook onStep;  // tests stop the install at a step

 private:
  TableHome home_;
  std::string dir_;
  std::string stuck_;
  int lock_ = -1;  // the marker, locked for as long as this run uses the folder
};

// What a run under the install lock does with a staging folder it finds.
struct StagingSeen {
  bool own;       // this user's folder itself, not a link
  bool marked;    // ... with its marker, a plain file of this user's
  bool runEnded;  // ... which no run holds locked
  bool journal;   // a journal is there, or the folder cannot be looked into
};
enum class StagingAction {
  kLeave,          // a run still going, or not the program's own
  kRecover,        // finish or undo what it holds, then remove it
  kRemoveIfEmpty,  // a removal cut off after its marker
  kRefuse,         // another user's half-done install this user may not touch: open no table
};
StagingAction WhatToDoWith(const StagingSeen& seen);

// Clears the staging folders that runs which have ended left in the table's home folder and in
// the install folder (where earlier versions staged), at once: an install one of them left half done is
// first finished or undone, so the live files are one set again. An empty one goes too (a removal
// cut off after its marker). Folders of a run still going, and folders not the program's own,
// stay. Empty when all went well, else why a half-done install is stuck, or whose it is
// (AnotherUsersInstall); its folder then stays for the next attempt.
// Run under the install lock (install_lock.h), so no other run moves files meanwhile.
std::string ClearEndedUpdates(const TableHome& home, const InstallHook& hook = {});
// Another user's half-done install of these table files, which this user may neither finish nor
// undo: what to tell, naming whose it is and who must start the program; empty when none.
std::string AnotherUsersInstall(const TableHome& home);
// The same, taking the install lock for it when no other run holds it; when one does, nothing is
// cleared: that run clears under the lock before it installs.
std::string ClearEndedUpdatesIfFree(const TableHome& home);
// Whether a staging folder in the table's home folder or the install folder holds an install's
// journal, or cannot be looked into: the live files may then be half old, half new.
bool MayHoldUnfinishedInstall(const TableHome& home);
