/*
 * Puts a pause in front of chosen file calls: a PausedCalls object stores a `picks` test and a
 * `pause` under one mutex, and clears both when it ends. Each replaced call first asks
 * PauseIfPicked with its name and path. It then does the real work through a route this file does
 * not replace (fchmodat, linkat, a raw syscall, or the next `faccessat` found by dlsym), so it
 * never calls itself.
 */
#include "tests/support/paused_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <utility>

namespace {

std::mutex guard;
PausedCalls::Picks picks;  // empty: no call pauses
std::function<void()> pauses;

// Runs the pause when `call` on `path` is picked; outside the guard, so a pause that never ends
// keeps no other thread's call waiting.
void PauseIfPicked(const char* call, const std::string& path) {
  std::function<void()> pause;
  {
    const std::lock_guard<std::mutex> lock(guard);
    // The pause is copied while locked, so a pause already running goes on to its end even if the
    // PausedCalls is destroyed meanwhile.
    if (picks && picks(call, path)) pause = pauses;
  }
  if (pause) pause();
}

std::string PathOf(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink adds no terminating NUL, so only `n` bytes are kept; on failure `picks` sees an empty
  // path.
  const ssize_t n = ::readlink(link, target, sizeof target);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

PausedCalls::PausedCalls(Picks picked, std::function<void()> pause) {
  const std::lock_guard<std::mutex> lock(guard);
  picks = std::move(picked);
  pauses = std::move(pause);
}

PausedCalls::~PausedCalls() {
  const std::lock_guard<std::mutex> lock(guard);
  picks = nullptr;
  pauses = nullptr;
}

// These take the place of the C library's in the program that links this file.
extern "C" int chmod(const char* path, mode_t mode) noexcept {
  PauseIfPicked("chmod", path);
  return ::fchmodat(AT_FDCWD, path, mode, 0);
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
  PauseIfPicked("fchmod", PathOf(fd));
  return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) noexcept {
  PauseIfPicked("fchown", PathOf(fd));
  return static_cast<int>(::syscall(SYS_fchown, fd, owner, group));
}

extern "C" int link(const char* from, const char* to) noexcept {
  PauseIfPicked("link", from);
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept {
  PauseIfPicked("renameat2", from);
  return static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

extern "C" int faccessat(int dir, const char* path, int mode, int flags) noexcept {
  PauseIfPicked("faccessat", path);
  using Real = int (*)(int, const char*, int, int);
  // RTLD_NEXT finds the definition after this one; the lookup runs once, on the first call.
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "faccessat"));
  return real(dir, path, mode, flags);
}
