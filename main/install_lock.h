#pragma once
// One install at a time over an install folder, among all the runs of the program: a second
// instance started beside the first must not put its set over the one the first is installing,
// nor recover a half-done install while another run moves files. The lock is an OS lock (flock)
// on a file in the install folder, so a run that is killed gives it up with its last breath.
#include <chrono>
#include <functional>
#include <string>

class InstallLock {
 public:
  enum class State {
    kHeld,         // this run may install
    kBusy,         // another run holds it
    kUnavailable,  // the lock file could not be made (a read-only folder): no run can install
  };

  InstallLock() = default;
  // One attempt, at once.
  static InstallLock Try(const std::string& installDir);
  ~InstallLock() { Release(); }
  InstallLock(InstallLock&& other) noexcept;
  InstallLock& operator=(InstallLock&& other) noexcept;
  InstallLock(const InstallLock&) = delete;
  InstallLock& operator=(const InstallLock&) = delete;

  State state() const { return state_; }
  bool Held() const { return state_ == State::kHeld; }
  const std::string& Failure() const { return failure_; }  // why kUnavailable
  // The lock file, when it is there and another user's that this user may not open: it keeps
  // every run of this user from installing or recovering until it is removed.
  const std::string& InTheWay() const { return inTheWay_; }
  void Release();

 private:
  State state_ = State::kBusy;
  int fd_ = -1;
  std::string path_;
  std::string failure_;
  std::string inTheWay_;
};

// The lock file's name in the install folder; it is there only while a run holds the lock or
// after a run holding it was killed.
inline constexpr const char* kInstallLockName = ".zuvmarprodemo-kurulum.kilit";

// What to tell of a lock file in the way (InTheWay): which file, whose, and how to remove it;
// empty when none is.
std::string LockInTheWayAdvice(const InstallLock& lock);

// How long a run waits for another one's install, or its start's recovery, to end: a check of the
// largest table and the renames take seconds, and a run holds the lock for nothing else.
inline constexpr std::chrono::seconds kInstallLockWait{120};

// Tries the lock at every turn of the event loop (aside::WaitUntil, so the windows answer) until it
// is held, it cannot be made, `stop` holds, or `limit` has passed; the last state is returned.
// `waiting` runs once, at the first failed attempt, to say that this run waits.
InstallLock WaitForInstallLock(const std::string& installDir, std::chrono::steady_clock::duration limit,
                               const std::function<bool()>& stop = {}, const std::function<void()>& waiting = {});
