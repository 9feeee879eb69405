/*
 * Makes a unique folder under the system temp directory and deletes it, with everything in it,
 * when the object is destroyed. Path, Write, Read and EntryCount all resolve names against that
 * folder.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvtest.XXXXXX").string();
    // mkdtemp fills in the six X's in place, which is why the pattern is a mutable string. A null
    // result leaves path_ empty.
    const char* made = mkdtemp(pattern.data());
    path_ = made ? made : "";
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // With no name this is the folder itself, otherwise folder/name. Names are not checked, so "a/b"
  // reaches into a subfolder.
  std::string Path(const std::string& name = "") const { return name.empty() ? path_ : path_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Counts only the folder's direct entries, not those inside subfolders.
  size_t EntryCount() const {
    auto it = std::filesystem::directory_iterator(path_);
    return static_cast<size_t>(std::distance(it, std::filesystem::directory_iterator()));
  }

 private:
  std::string path_;
};
