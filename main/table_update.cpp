#include "main/table_update.h"

#include <stdlib.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/os/paths.h"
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

constexpr const char* kStagingPrefix = "/.guncelleme-";

struct Move {
  std::string staged;
  std::string target;
  std::string backup;  // empty when there was no live file
};

void Undo(const Move& move) {
  std::error_code ignored;
  if (move.backup.empty())
    fs::remove(move.target, ignored);
  else
    fs::rename(move.backup, move.target, ignored);
}

bool Backup(const std::string& target, const std::string& backup) {
  std::error_code ec;
  fs::create_hard_link(target, backup, ec);
  if (ec) fs::copy_file(target, backup, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

}  // namespace

StagedDrawTable::StagedDrawTable(std::string installDir) : installDir_(std::move(installDir)) {
  RemoveLeftovers();
  std::string pattern = installDir_ + kStagingPrefix + "XXXXXX";
  if (::mkdtemp(pattern.data())) dir_ = pattern;
}

StagedDrawTable::~StagedDrawTable() {
  if (dir_.empty()) return;
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

// A staging folder of an update that never ended (the program was killed) holds nothing of use.
void StagedDrawTable::RemoveLeftovers() const {
  const std::string_view prefix = std::string_view(kStagingPrefix).substr(1);
  os::RemoveLeftovers(installDir_, os::LeftoverKind::kFolder,
                      [prefix](std::string_view name) { return name.starts_with(prefix); });
}

bool StagedDrawTable::ReplaceLive(const std::vector<std::string>& names) {
  if (!Ready()) return false;
  std::vector<Move> moves;
  for (const std::string& name : names) {
    Move move{PathOf(name), os::FindFileNoCase(installDir_, name), {}};
    // Data first on the disk, then the rename: a crash never leaves an empty file under a live name.
    if (!os::SyncToDisk(move.staged)) return false;
    if (move.target.empty()) {
      move.target = installDir_ + "/" + name;
    } else {
      move.backup = PathOf(".eski-" + name);
      if (!Backup(move.target, move.backup)) return false;
    }
    moves.push_back(std::move(move));
  }
  for (std::size_t i = 0; i < moves.size(); ++i) {
    std::error_code ec;
    fs::rename(moves[i].staged, moves[i].target, ec);
    if (ec) {
      while (i-- > 0) Undo(moves[i]);
      return false;
    }
  }
  os::SyncToDisk(installDir_);
  return true;
}
