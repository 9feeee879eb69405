#pragma once
// A new set of draw-table files is downloaded into a hidden folder inside the install folder and
// replaces the live set only when it is complete and sane (table_check.h), so a failed, cut-off or
// hostile download never leaves a table that does not open.
#include <cstdint>
#include <string>
#include <vector>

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

class StagedDrawTable {
 public:
  // Creates the staging folder inside `installDir`; Ready() tells whether that worked.
  explicit StagedDrawTable(std::string installDir);
  // Removes the staging folder with whatever is still in it.
  ~StagedDrawTable();
  StagedDrawTable(const StagedDrawTable&) = delete;
  StagedDrawTable& operator=(const StagedDrawTable&) = delete;

  bool Ready() const { return !dir_.empty(); }
  const std::string& Dir() const { return dir_; }
  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
  // Moves the staged files `names` over the live ones, each under the name it already has there
  // (found without regard to case). All or nothing: after a failure the live files are as before.
  bool ReplaceLive(const std::vector<std::string>& names);

 private:
  void RemoveLeftovers() const;
  std::string installDir_;
  std::string dir_;
};
