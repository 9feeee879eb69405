/*
 * Starts other programs with posix_spawn, never through a shell. StartProgram resolves a relative
 * program name against the running program's folder and puts that path first in argv.
 * SpawnSetup::Spawn then builds the child's environment in three layers: ours, then the entries
 * from the function given to SetStartEnvironment, then the caller's, where a later entry replaces
 * an earlier one of the same name. ShellOpen spawns xdg-open from PATH without background reaping
 * and polls its exit until a deadline; if xdg-open is still running at the deadline, it is handed
 * to a reaping thread instead.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>
#include <utility>

#include "paths.h"
#include "platform/sysutils/aside.h"

extern char** environ;

namespace os {
namespace {

// A function-local static, so the stored source exists at its first use. SetStartEnvironment
// replaces it, and each Spawn asks it again.
std::function<Environment()>& StartEnvironmentSource() {
  static std::function<Environment()> source;
  return source;
}

// An entry without '=' counts as all name, e.g. "LANG=C" gives "LANG" and "FOO" gives "FOO".
std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Ours, with each of `added` in place of ours of the same name.
Environment ChildEnvironment(const Environment& added) {
  Environment result;
  for (char** entry = environ; *entry; ++entry) result.emplace_back(*entry);
  for (const std::string& entry : added) {
    // Every entry of that name is removed before this one is added, so the last wins: added
    // {"A=1","A=2"} leaves only "A=2".
    std::erase_if(result, [&](const std::string& r) { return NameOf(r) == NameOf(entry); });
    result.push_back(entry);
  }
  return result;
}

Environment WithStartEnvironment(const Environment& explicitEntries) {
  Environment added;
  // The start environment's entries come first, so an explicit entry of the same name overrides
  // them.
  if (const auto& source = StartEnvironmentSource()) added = source();
  added.insert(added.end(), explicitEntries.begin(), explicitEntries.end());
  return added;
}

std::string Resolve(const std::string& program) {
  // With no known program folder, a relative name stays relative, and posix_spawn resolves it
  // against the current directory.
  if (!program.empty() && program.front() == '/') return program;
  std::string dir = ProgramDir();
  return dir.empty() ? program : dir + "/" + program;
}

void ReapLater(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    // Retries only on EINTR; any other failure, such as a pid already reaped, ends the thread.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Owns the spawn attributes for one start.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attr_);
    posix_spawn_file_actions_init(&actions_);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &all);  // e.g. an ignored SIGPIPE is not passed on
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    // No terminal of ours: a text-mode viewer must not write into the one we were started from.
    posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    posix_spawn_file_actions_addclosefrom_np(&actions_, 3);  // open tables and sockets stay ours
#endif
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // With `reap`, a background thread waits for the program; otherwise the caller does.
  pid_t Spawn(const std::string& file, const std::vector<std::string>& argv, bool search_path,
              const Environment& added, bool reap = true) {
    // These pointers point into argv's and environment's strings, which must stay alive until the
    // spawn call returns.
    std::vector<char*> raw = Pointers(argv);
    const Environment environment = ChildEnvironment(WithStartEnvironment(added));
    std::vector<char*> rawEnvironment = Pointers(environment);
    pid_t pid = -1;
    int rc = search_path ? posix_spawnp(&pid, file.c_str(), &actions_, &attr_, raw.data(), rawEnvironment.data())
                         : posix_spawn(&pid, file.c_str(), &actions_, &attr_, raw.data(), rawEnvironment.data());
    // On failure no child exists, so nothing is left to reap.
    if (rc != 0) return -1;  // glibc reports a failed exec here too
    if (reap) ReapLater(pid);
    return pid;
  }

 private:
  static std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> raw;
    for (const auto& s : strings) raw.push_back(const_cast<char*>(s.c_str()));
    // The spawn calls need the argument and environment arrays to end with a null pointer.
    raw.push_back(nullptr);
    return raw;
  }

  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const Environment& environment) {
  if (program.empty()) return -1;
  std::string path = Resolve(program);
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  return SpawnSetup().Spawn(path, argv, false, environment);
}

void SetStartEnvironment(std::function<Environment()> source) { StartEnvironmentSource() = std::move(source); }

bool WinExec(const std::string& program, const std::vector<std::string>& args) {
  return StartProgram(program, args) > 0;
}

ShellOpenResult ShellOpen(const std::string& path, std::chrono::milliseconds verdictWait) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return ShellOpenResult::kNoFile;
  // No reaping thread here, because this function waits for the status itself and a reaper would
  // take it first.
  const pid_t pid = SpawnSetup().Spawn("xdg-open", {"xdg-open", path}, true, {}, false);
  if (pid <= 0) return ShellOpenResult::kNoViewer;
  const auto deadline = std::chrono::steady_clock::now() + verdictWait;
  int status = 0;
  pid_t ended = 0;
  aside::WaitUntil([&] {
    // Polled without blocking, so WaitUntil keeps the caller's loop turning; EINTR counts as not
    // yet ended.
    ended = ::waitpid(pid, &status, WNOHANG);
    if (ended < 0 && errno == EINTR) ended = 0;
    return ended != 0 || std::chrono::steady_clock::now() >= deadline;
  });
  // Still running at the deadline means it found a viewer, so it counts as opened and is reaped
  // later.
  if (ended == 0) {
    ReapLater(pid);
    return ShellOpenResult::kOpened;
  }
  if (ended < 0) return ShellOpenResult::kOpened;  // reaped elsewhere: its verdict is lost
  // Ended by a signal rather than an exit, so it is reported as kFailed.
  if (!WIFEXITED(status)) return ShellOpenResult::kFailed;
  switch (WEXITSTATUS(status)) {
    case 0: return ShellOpenResult::kOpened;
    case 2: return ShellOpenResult::kNoFile;
    case 3: return ShellOpenResult::kNoViewer;
    default: return ShellOpenResult::kFailed;
  }
}

}  // namespace os
