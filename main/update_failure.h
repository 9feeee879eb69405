#pragma once
// Why an update left the old draw table in place, in the user's words: the update window shows it
// under the line that says so, with what the user can do about it and, after "Ayrıntı:", the
// words of the HTTP client or of the table check.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "main/table_check.h"
#include "main/table_update.h"

struct UpdateFailure {
  std::string reason;         // what went wrong and what to do
  std::string detail;         // the client's or the check's own words, if any
  std::int64_t diskNeed = 0;  // set when the disk had too little room: the free bytes it needs
  bool Failed() const { return !reason.empty() || diskNeed > 0; }
};

// The first line of every failed update's message.
inline constexpr const char* kUpdateFailedLine = "Güncelleme başarısız oldu. Çekiliş verileriniz değiştirilmedi.";

// The request for `file` threw `error`.
UpdateFailure RequestFailure(const RemoteTableFile& file, const std::exception& error);

// kRemoteTableFiles[fileIndex] found no `room`, or was larger than it: `wanted` is the size the
// server announced or the bytes it had sent when stopped, 0 when the file was not fetched. The
// update then needs room for the files staged, this one and those still to come; one not fetched
// yet is taken to be as large as the live file it would replace, as a draw table only grows.
UpdateFailure NoRoomFailure(std::size_t fileIndex, const DownloadRoom& room, std::int64_t wanted,
                            const DownloadLimits& limits, const std::string& tableDir);

// A file arrived but could not be written to the disk.
UpdateFailure WriteFailure(const RemoteTableFile& file, const std::string& tableDir);
// The server answered `file` with a success other than the file itself.
UpdateFailure UnexpectedAnswerFailure(const RemoteTableFile& file, int status);
// The server ended `file` short of the size it announced.
UpdateFailure ShortFileFailure(const RemoteTableFile& file, std::int64_t received, std::int64_t announced);
// The staging folder could not be made, or the checked set could not take the live one's place.
UpdateFailure StagingFailure(const std::string& tableDir);
// The install was undone after a move failed, for the reason `detail`.
UpdateFailure InstallFailure(const std::string& tableDir, const std::string& detail);

// Another run held the install lock for all the `waited` this run waited for it; `who`: whose run,
// as WhoUpdates (install_lock.h) says it.
UpdateFailure LockWaitFailure(std::chrono::seconds waited, const std::string& who);
// The install lock could not be made in the table's folder `tableDir`: the lock's words in `detail`.
// `inTheWay`: what to tell of another user's lock file that keeps it (LockInTheWayAdvice), if one does.
UpdateFailure LockFailure(const std::string& tableDir, const std::string& detail, const std::string& inTheWay = {});
// The live table holds `liveDraws` now, more than the `stagedDraws` of the downloaded set.
UpdateFailure NewerLiveTableFailure(int liveDraws, int stagedDraws);
// The update may not begin (UpdateRefusal), or a live file may not be replaced (LiveSetFault): `why`.
UpdateFailure LiveFileFailure(const std::string& why);

// The downloaded set staged in `stagingDir` did not pass StagedSetFault, which said `fault`.
UpdateFailure BadSetFailure(const std::string& fault, const std::string& stagingDir);

// The message box's text, with the free space the disk of the table's folder `tableDir` has now.
std::string UpdateFailureMessage(const UpdateFailure& failure, const std::string& tableDir);

// An install, this run's or one another run left, that could be neither finished nor undone, for
// the reason `detail`: the live files may be old and new side by side until the next start
// finishes or undoes it.
std::string StuckInstallMessage(const std::string& detail, const std::string& tableDir);
