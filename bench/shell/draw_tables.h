#pragma once
// Install folders for start-up measurements: the sample draw table, or one of any length.
#include <string>

#include "tests/support/temp_install.h"

// `draws` < 0: the sample table (3622 draws); else that many draws, one a day from 1 January 1800.
void PutDrawTable(const std::string& dir, int draws);
// sayisal.DB (and sayisal.PX when there is one) of `from` into `dir`.
void CopyDrawTable(const std::string& from, const std::string& dir);

// The install folder the program sees (DUREVIRORE_HOME, no update server) while this lives: a
// fresh one holding `draws` draws as PutDrawTable puts them.
class DrawInstall : public TempInstall {
 public:
  explicit DrawInstall(int draws) { PutDrawTable(Path(), draws); }
};
