#pragma once
// The install folder for one test (DUREVIRORE_HOME), with no update server set
// (DUREVIRORE_SERVER unset) unless the test sets one, and the sample draw table at hand.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/os/paths.h"
#include "tests/support/temp_home.h"

// The sample draw table the build makes from the public 6/49 history (build/sample).
inline std::string SampleTableDir() {
#ifdef ZUV_SAMPLE_TABLE_DIR
  return ZUV_SAMPLE_TABLE_DIR;
#else
  return os::ProgramDir() + "/../sample";  // test programs sit in build/bin
#endif
}
constexpr int kSampleDraws = 3622;

// Into the install folder the program sees now, which a test may have moved elsewhere.
inline void CopySampleTable(const std::string& dir = os::InstallDir()) {
  for (const char* name : {"sayisal.DB", "sayisal.PX"})
    std::filesystem::copy_file(SampleTableDir() + "/" + name, dir + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

class TempInstall : public TempHome {
 public:
  TempInstall() {
    if (const char* old = std::getenv("DUREVIRORE_SERVER")) server_ = old;
    unsetenv("DUREVIRORE_SERVER");
  }
  ~TempInstall() {
    if (server_)
      setenv("DUREVIRORE_SERVER", server_->c_str(), 1);
    else
      unsetenv("DUREVIRORE_SERVER");
  }

  void CopySampleTable() const { ::CopySampleTable(Path()); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  // A base address such as "http://127.0.0.1:8080".
  void SetServer(const std::string& baseUrl) const { setenv("DUREVIRORE_SERVER", baseUrl.c_str(), 1); }

 private:
  std::optional<std::string> server_;
};
