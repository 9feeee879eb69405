#include "platform/db/table_path.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace paradox {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

std::string TableFilePath(const std::string& folder, const std::string& tableName) {
  fs::path name(tableName);
  if (!name.has_extension()) name += ".db";
  return (folder.empty() ? name : fs::path(folder) / name).string();
}

std::optional<std::string> FindTableFile(const std::string& folder, const std::string& tableName) {
  fs::path path(TableFilePath(folder, tableName));
  if (IsRegularFile(path)) return path.string();
  fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string wanted = path.filename().string();
  std::vector<std::string> matches;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameIgnoringCase(it->path().filename().string(), wanted) && IsRegularFile(it->path()))
      matches.push_back(it->path().string());
  }
  if (matches.empty()) return std::nullopt;
  std::sort(matches.begin(), matches.end());  // the same choice every time
  return matches.front();
}

}  // namespace paradox
