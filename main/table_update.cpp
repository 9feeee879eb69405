#include "main/table_update.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/os/paths.h"

namespace fs = std::filesystem;

const RemoteTableFile kRemoteTableFiles[4] = {
    {"/veri/sayisal4.txt", "sayisal.YG0"},
    {"/veri/sayisal3.txt", "sayisal.XG0"},
    {"/veri/sayisal2.txt", "sayisal.PX"},
    {"/veri/sayisal1.txt", "sayisal.DB"},
};

namespace {

constexpr const char* kStagingPrefix = "/.guncelleme-";

// Data first on the disk, then the rename: a crash never leaves an empty file under a live name.
bool Sync(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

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
  std::error_code ec;
  const std::string prefix = std::string(kStagingPrefix).substr(1);
  for (fs::directory_iterator it(installDir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    if (name.rfind(prefix, 0) == 0 && it->is_directory(ignored)) fs::remove_all(it->path(), ignored);
  }
}

bool StagedDrawTable::ReplaceLive(const std::vector<std::string>& names) {
  if (!Ready()) return false;
  std::vector<Move> moves;
  for (const std::string& name : names) {
    Move move{PathOf(name), os::FindFileNoCase(installDir_, name), {}};
    if (!Sync(move.staged, O_RDONLY)) return false;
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
  Sync(installDir_, O_RDONLY | O_DIRECTORY);
  return true;
}
