#pragma once
// One install at a time over the live table files, among all the runs of the program, of every
// user who writes them: a second run must not put its set over the one the first is installing,
// nor recover a half-done install while another run moves files. The lock is an OS lock (flock)
// on a file in each folder the live files really are in (FindTableHome, table_update.h), so a run
// that is killed gives it up with its last breath.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class InstallLock {
 public:
  enum class State {
    kHeld,         // this run may install
    kBusy,         // another run holds it
    kUnavailable,  // the lock file could not be made (a read-only folder, something in its way):
                   // no run can install
  };

  InstallLock() = default;
  // One attempt, at once.
  static InstallLock Try(const std::string& folder);
  // Every folder's lock, in the order given (sorted, so that two runs never hold one each and
  // wait for the other's); all of them or none.
  static InstallLock Try(const std::vector<std::string>& folders);
  ~InstallLock() { Release(); }
  InstallLock(InstallLock&& other) noexcept;
  InstallLock& operator=(InstallLock&& other) noexcept;
  InstallLock(const InstallLock&) = delete;
  InstallLock& operator=(const InstallLock&) = delete;

  State state() const { return state_; }
  bool Held() const { return state_ == State::kHeld; }
  const std::string& Failure() const { return failure_; }  // why kUnavailable
  // What stands at the lock file's place and keeps every run of this user from installing or
  // recovering until it is removed (LockInTheWay).
  const std::string& InTheWay() const { return inTheWay_; }
  void Release();

 private:
  struct HeldFile {
    int fd;
    std::string path;
  };
  State state_ = State::kBusy;
  std::vector<HeldFile> held_;
  std::string failure_;
  std::string inTheWay_;
};

// The lock file's name in the install folder; it is there only while a run holds the lock or
// after a run holding it was killed.
inline constexpr const char* kInstallLockName = ".zuvmarprodemo-kurulum.kilit";

// The lock file's place in `folder` when what stands there keeps every run of this user from
// locking: anything that is not a plain file (a symbolic link, a folder, a pipe ...), or a file,
// the user's own or another's, that this user may not open for writing. Empty when nothing does.
// It only looks: nothing is created or locked, so a start waiting for a running install is not
// disturbed.
std::string LockInTheWay(const std::string& folder);
// The first of `folders` whose lock's place is so taken.
std::string LockInTheWay(const std::vector<std::string>& folders);

// `text` in single quotes for a shell, also when it holds one.
std::string ShellQuoted(const std::string& text);

// The user `uid` by name, for a message; by number when it has none.
std::string UserName(uid_t uid);

// Who is updating, for the start of a sentence: another copy of this user's program, or the
// program of another user, the one whose run holds the install lock in one of `lockFolders` (the
// system's list of locks names the holding process), else the owner of the lock file there.
std::string WhoUpdates(const std::vector<std::string>& lockFolders);

// What to tell of what is in the lock's way (InTheWay, LockInTheWay): which path, what or whose it
// is, and how to remove it; empty when nothing is.
std::string LockInTheWayAdvice(const std::string& inTheWay);
inline std::string LockInTheWayAdvice(const InstallLock& lock) { return LockInTheWayAdvice(lock.InTheWay()); }

// How long a run waits for another one's install, or its start's recovery, to end: a check of the
// largest table and the renames take seconds, and a run holds the lock for nothing else.
inline constexpr std::chrono::seconds kInstallLockWait{120};

// Tries the lock at every turn of the event loop (aside::WaitUntil, so the windows answer) until it
// is held, it cannot be made, `stop` holds, or `limit` has passed; the last state is returned.
// `waiting` runs once, at the first failed attempt, to say that this run waits.
InstallLock WaitForInstallLock(const std::vector<std::string>& folders, std::chrono::steady_clock::duration limit,
                               const std::function<bool()>& stop = {}, const std::function<void()>& waiting = {});
inline InstallLock WaitForInstallLock(const std::string& folder, std::chrono::steady_clock::duration limit,
                                      const std::function<bool()>& stop = {},
                                      const std::function<void()>& waiting = {}) {
  return WaitForInstallLock(std::vector<std::string>{folder}, limit, stop, waiting);
}
