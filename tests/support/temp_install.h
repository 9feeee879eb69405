#pragma once
// A fresh install folder for one test: $DUREVIRORE_HOME points at it while the object lives, and
// no update server is set ($DUREVIRORE_SERVER unset) unless the test sets one.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/os/paths.h"

// The sample draw table the build makes from the public 6/49 history (build/sample).
inline std::string SampleTableDir() {
#ifdef ZUV_SAMPLE_TABLE_DIR
  return ZUV_SAMPLE_TABLE_DIR;
#else
  return os::ProgramDir() + "/../sample";  // test programs sit in build/bin
#endif
}
constexpr int kSampleDraws = 3622;

class TempInstall {
 public:
  TempInstall() : home_(Saved("DUREVIRORE_HOME")), server_(Saved("DUREVIRORE_SERVER")) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvinstallXXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary install folder");
    dir_ = pattern;
    setenv("DUREVIRORE_HOME", dir_.c_str(), 1);
    unsetenv("DUREVIRORE_SERVER");
  }
  ~TempInstall() {
    Restore("DUREVIRORE_HOME", home_);
    Restore("DUREVIRORE_SERVER", server_);
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  TempInstall(const TempInstall&) = delete;
  TempInstall& operator=(const TempInstall&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void CopySampleTable() const {
    for (const char* name : {"sayisal.DB", "sayisal.PX"})
      std::filesystem::copy_file(SampleTableDir() + "/" + name, Path(name),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  // The whole file, or nullopt when it is not there.
  std::optional<std::string> Read(const std::string& name) const {
    std::ifstream file(Path(name), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  void SetServer(const std::string& baseUrl) const { setenv("DUREVIRORE_SERVER", baseUrl.c_str(), 1); }

 private:
  static std::optional<std::string> Saved(const char* name) {
    const char* value = getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

  std::optional<std::string> home_, server_;
  std::string dir_;
};
