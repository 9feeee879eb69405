#pragma once
// What a downloaded set of draw-table files must be before it replaces the live one: bounded
// while it arrives, so staging never fills the disk, and then a whole, sane draw table whose
// index files fit it. A set that fails any of this is dropped and the old table stays.
#include <cstdint>
#include <string>

#include "main/table_update.h"

// A secondary index holds a few bytes per draw: room for millions of draws.
constexpr std::int64_t kLargestIndexDownload = std::int64_t{64} << 20;
// The four files together: the largest table and one index's room for all its indexes.
constexpr std::int64_t kLargestSetDownload = kLargestTableDownload + kLargestIndexDownload;
// Left free on the disk whatever a download brings.
constexpr std::int64_t kFreeSpaceReserve = std::int64_t{32} << 20;

struct DownloadLimits {
  std::int64_t table = kLargestTableDownload;  // "sayisal.DB"
  std::int64_t index = kLargestIndexDownload;  // each index file
  std::int64_t set = kLargestSetDownload;      // the four files together
  std::int64_t reserve = kFreeSpaceReserve;    // free space the staging leaves on the disk
};

// The most bytes the file `localName` may take in the staging folder `dir`, after the files
// already staged there: its own limit, what is left of the set's, and the disk's free space
// beyond the reserve. 0 when there is no room: the file is not fetched at all. A client with
// this as its body limit refuses an announced size above it before taking a byte.
std::int64_t DownloadAllowance(const std::string& dir, const std::string& localName, const DownloadLimits& limits);

// The same, with which of the three set it and what it was worked out from, so a refusal can say
// why: a file too large for any disk is the server's fault, one the disk has no room for is not.
enum class RoomBound { kFile, kSet, kDisk, kUnknown };  // kUnknown: `dir` or its disk unreadable
struct DownloadRoom {
  std::int64_t bytes = 0;
  RoomBound bound = RoomBound::kUnknown;
  std::int64_t staged = 0;     // bytes already in the staging folder
  std::int64_t freeBytes = 0;  // on its disk, for this user
};
DownloadRoom RoomFor(const std::string& dir, const std::string& localName, const DownloadLimits& limits);

// Why the set staged in `dir` must not replace the live table, "" when it may: the table opens
// with the main window's record, names code page 1254 and holds at least `minimumDraws` records,
// each a plain draw of the history: six different numbers from 1 to 49 (R1 may hold the mark 55
// instead), a date (TARIH) not before the previous draw's and not after today, and a draw number
// (ÇEKILIS) above the previous one by at most one a day since it; the primary index fits the table
// and the secondary index files are well-formed.
std::string StagedSetFault(const std::string& dir, int minimumDraws);

// StagedSetFault's verdict on the set staged in `dir`, with the draws (records) its table holds:
// 0 when it does not open.
struct StagedVerdict {
  std::string fault;
  int draws = 0;
};
StagedVerdict WeighStagedSet(const std::string& dir, int minimumDraws);

// The draws (records) of the draw table in the folder `dir`, found as the windows find it; 0 when
// there is none or it does not open.
int DrawCountOf(const std::string& dir);
