#pragma once
// A HOME of the test's own, with the user's CUPS settings (~/.cups/lpoptions) in it.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

class UserHome {
 public:
  UserHome() {
    if (const char* old = std::getenv("HOME")) old_ = old;
    std::filesystem::create_directory(dir_.Path(".cups"));
    setenv("HOME", dir_.Path().c_str(), 1);
  }
  ~UserHome() {
    if (old_) setenv("HOME", old_->c_str(), 1);
    else unsetenv("HOME");
  }
  UserHome(const UserHome&) = delete;
  UserHome& operator=(const UserHome&) = delete;
  // As `lpoptions -d` and `lpoptions -p QUEUE -o` write it.
  void Lpoptions(const std::string& text) const { dir_.Write(".cups/lpoptions", text); }

 private:
  TempDir dir_;
  std::optional<std::string> old_;
};
