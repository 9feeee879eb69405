#include "tests/support/failing_renames.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <mutex>

namespace {

std::mutex guard;
FailingRenames::Picks picks;  // empty: no rename fails

bool Fails(const char* from, const char* to) {
  const std::lock_guard<std::mutex> lock(guard);
  return picks && from && to && picks(from, to);
}

}  // namespace

FailingRenames::FailingRenames(Picks fails) {
  const std::lock_guard<std::mutex> lock(guard);
  picks = std::move(fails);
}

FailingRenames::~FailingRenames() {
  const std::lock_guard<std::mutex> lock(guard);
  picks = nullptr;
}

// Takes the place of the C library's rename in the program that links this file.
extern "C" int rename(const char* from, const char* to) noexcept {
  if (Fails(from, to)) {
    errno = EIO;
    return -1;
  }
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}
