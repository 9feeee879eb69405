#pragma once
// Puts a staged set of draw-table files in the place of the live ones so that the live files are
// one set, old or new, whenever the program is killed. Before the first file moves, a journal in
// the staging folder records every move and the backup of every live file. Whoever finds the
// journal (the install itself, or the next start after a crash) then moves the rest of the new
// files in when all of them are still there, or else puts the backups back; the journal goes
// last. Every step may be done twice, so a recovery that is itself cut off is simply run again.
// The journal knows each new file by its size and checksum, so the files may have been copied,
// restored or remounted (new inode or device numbers) before the recovery finds them.
#include <functional>
#include <string>
#include <vector>

enum class InstallStep {
  kBackedUp,        // the staged files and the backups are on the disk; no journal yet
  kJournalled,      // the journal is in place, no file has moved
  kMoved,           // one more new file stands under its live name
  kRestored,        // one more live file is back from its backup, or a new one without an old one gone
  kJournalRemoved,  // the live files are one set; the staging folder may go
};
// Told after each step, with how many moves or restores this run has made so far. Tests end the
// process there to see what a crash at that moment leaves.
using InstallHook = std::function<void(InstallStep step, int count)>;

enum class SetState {
  kNoJournal,  // nothing was half done
  kNewSet,     // the new files are the live ones
  kOldSet,     // the live files are as they were before the install
  kStuck,      // neither could be reached: the journal stays for the next attempt
};
struct InstallResult {
  SetState state = SetState::kNoJournal;
  std::string detail;  // why it is stuck, or why the old set stayed
};

// Moves the files `names` of `stagingDir` over the live ones of the same names in `installDir`
// (found by the lookup that opens the table, paradox::FindTableFile), or nowhere at all. The
// staging folder must be in `installDir`'s file system. A live file is replaced as a save replaces
// a file: a symbolic link is written through (the file it leads to gets the new contents, the
// link stays) and the new file keeps the old one's permissions; a set with a file LiveSetFault
// refuses is not installed at all. Run under the install lock (install_lock.h).
InstallResult InstallStagedSet(const std::string& installDir, const std::string& stagingDir,
                               const std::vector<std::string>& names, const InstallHook& hook = {});

// Finishes or undoes the install whose journal `stagingDir` holds.
InstallResult RecoverInstall(const std::string& installDir, const std::string& stagingDir,
                             const InstallHook& hook = {});

bool HasInstallJournal(const std::string& stagingDir);

// What an undo finds under a live name: no plain file (nothing, or something in the way that the
// put-back then fails on), the new file its install moved there, or another file (the old one not
// yet moved, or one another install put there since).
enum class LiveFile { kNoFile, kNew, kOther };
enum class UndoStep {
  kPutBack,    // the backup goes back under the live name
  kRemoveNew,  // the new file, which had no old one before it, goes
  kLeave,      // the live name keeps what it has; the backup goes with the staging folder
};
// An undo puts back only over what its own install left there (its new file, or nothing), so a
// later install's file stays. `hadOld`: the install backed up a live file; `backupThere`: the
// backup is still staged (else it was put back before).
UndoStep UndoOf(bool hadOld, bool backupThere, LiveFile live);

// Why the live files of `names` in `installDir` must not be replaced by the set staged in
// `stagingDir`, in the user's words, naming the first such file; empty when they may. Refused: a
// read-only file, or one in a read-only folder; links that go round in a circle; a link to a file
// on another disk than the staging folder's.
std::string LiveSetFault(const std::string& installDir, const std::string& stagingDir,
                         const std::vector<std::string>& names);
