#pragma once
// Install folders for start-up measurements: the sample draw table, or one of any length.
#include <string>

// A fresh folder under /tmp; removed by RemoveInstallDir.
std::string MakeInstallDir();
void RemoveInstallDir(const std::string& dir);
// `draws` < 0: the sample table (3622 draws); else that many draws, one a day from 1 January 1800.
void PutDrawTable(const std::string& dir, int draws);
// sayisal.DB (and sayisal.PX when there is one) of `from` into `dir`.
void CopyDrawTable(const std::string& from, const std::string& dir);
