#pragma once
// A fresh folder that is the install folder for one test (DUREVIRORE_HOME), removed afterwards.
#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

class TempHome : public TempDir {
 public:
  TempHome() {
    const char* old = std::getenv("DUREVIRORE_HOME");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("DUREVIRORE_HOME", Path().c_str(), 1);
  }
  ~TempHome() {
    if (hadOld_) setenv("DUREVIRORE_HOME", old_.c_str(), 1);
    else unsetenv("DUREVIRORE_HOME");
  }

 private:
  bool hadOld_ = false;
  std::string old_;
};
