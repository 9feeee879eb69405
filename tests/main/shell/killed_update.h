#pragma once
// Updates killed for real: the work runs in a child process, which gets SIGKILL at the moment it
// reaches the point a test names, and leaves behind exactly what a crash there leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main/install_lock.h"
#include "main/table_update.h"

// `work` run in a child process (as the user `become` makes it, when given) that stops where
// `work` calls the stop function it is given, until it is killed, or the run ends.
class PausedRun {
 public:
  explicit PausedRun(const std::function<void(const std::function<void()>& stop)>& work,
                     const std::function<bool()>& become = {}) {
    int reached[2];
    if (::pipe(reached) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(reached[0]);
      if (become && !become()) ::_exit(3);
      try {
        work([&] {
          const char mark = 1;
          if (::write(reached[1], &mark, 1) == 1)
            for (;;) ::pause();
          ::_exit(2);
        });
      } catch (...) {
      }
      ::_exit(1);
    }
    ::close(reached[1]);
    char mark = 0;
    ssize_t got = 0;
    while (pid_ > 0 && (got = ::read(reached[0], &mark, 1)) < 0 && errno == EINTR) {
    }
    ::close(reached[0]);
    stopped_ = got == 1;
  }
  ~PausedRun() { Kill(); }
  PausedRun(const PausedRun&) = delete;
  PausedRun& operator=(const PausedRun&) = delete;
  // Whether it stopped where `work` said.
  bool Stopped() const { return stopped_; }
  // Kills it, if it still runs; true when SIGKILL ended it.
  bool Kill() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  bool stopped_ = false;
};

// Runs `work` in a child process that is killed with SIGKILL when `work` calls the stop function
// it is given. True when it was killed there; false when it ended without getting there.
inline bool KillWhen(const std::function<void(const std::function<void()>& stop)>& work) {
  PausedRun run(work);
  return run.Stopped() && run.Kill();
}

// The staging folders in `installDir`, by name.
inline std::vector<std::string> StagingFolders(const std::string& installDir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(installDir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".guncelleme-")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A download killed halfway through its first file.
inline bool KilledDownload(const std::string& installDir) {
  return KillWhen([&](const std::function<void()>& stop) {
    StagedDrawTable staging(FindTableHome(installDir));
    std::ofstream(staging.PathOf("sayisal.YG0"), std::ios::binary) << "yarım kalan dosya";
    stop();
  });
}

using StagedFiles = std::vector<std::pair<std::string, std::string>>;  // name and contents

// An update that staged `files` and was killed as its install reached `step` for the `count`th time;
// `locked`: holding the install lock as the program does (it ends at once when another holds it),
// which leaves the lock file behind.
inline bool KilledInstall(const std::string& installDir, const StagedFiles& files, InstallStep step, int count,
                          bool locked = false) {
  return KillWhen([&](const std::function<void()>& stop) {
    StagedDrawTable staging(FindTableHome(installDir));
    const InstallLock lock = locked ? InstallLock::Try(installDir) : InstallLock();
    if (locked && !lock.Held()) return;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
      std::ofstream(staging.PathOf(name), std::ios::binary) << bytes;
      names.push_back(name);
    }
    staging.onStep = [&](InstallStep reached, int n) {
      if (reached == step && n == count) stop();
    };
    staging.ReplaceLive(names);
  });
}

// Every plain file below `dir` copied to a new file of its own (a new inode, hard links parted)
// with its times and mode kept, as a copy to another disk or a restore from a backup makes it.
inline void CopyToNewFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && !entry.is_symlink()) files.push_back(entry.path());
  for (const std::filesystem::path& file : files) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    const std::filesystem::path copy = file.string() + ".kopya";
    std::filesystem::copy_file(file, copy);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
    ::chmod(copy.c_str(), st.st_mode & 07777);
    std::filesystem::rename(copy, file);
  }
}
