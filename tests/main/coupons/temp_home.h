/*
 * Gives each test its own new folder under the system temp directory. The folder is made by
 * mkdtemp and is removed with everything in it on destruction. TempHome also points
 * DUREVIRORE_HOME at that folder, and on destruction it puts back the earlier value or unsets the
 * variable if it had none.
 */
#pragma once
// A fresh folder for one test, removed afterwards; TempHome also makes it the install folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvcoupons.XXXXXX").string();
    // mkdtemp overwrites the XXXXXX inside pattern's own buffer, so pattern.data() must be
    // writable and must end in those six characters.
    const char* made = mkdtemp(pattern.data());
    // If mkdtemp fails, path_ is left empty instead of an exception being thrown.
    path_ = made ? made : "";
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path(const std::string& name = "") const { return name.empty() ? path_ : path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::string path_;
};

class TempHome : public TempDir {
 public:
  TempHome() {
    const char* old = std::getenv("DUREVIRORE_HOME");
    // hadOld_ tells an unset variable apart from one set to an empty string, so the destructor
    // unsets only in the first case.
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
