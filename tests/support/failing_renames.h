#pragma once
// A disk whose renames fail: while a FailingRenames lives, every rename(2) the program makes
// through the C library that `fails` picks ends with EIO and changes nothing; the others are made
// as usual. A test program that includes this gets its own rename, so it is linked only into the
// tests that inject such faults.
#include <functional>
#include <string>

class FailingRenames {
 public:
  using Picks = std::function<bool(const std::string& from, const std::string& to)>;
  explicit FailingRenames(Picks fails);
  ~FailingRenames();
  FailingRenames(const FailingRenames&) = delete;
  FailingRenames& operator=(const FailingRenames&) = delete;
};
