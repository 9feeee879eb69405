/*
 * Builds a table's file path, adding ".db" to a name without extension, and finds the existing
 * file that path names, comparing the file name without regard to case.
 */
#include "platform/db/table_path.h"

#include <filesystem>

#include "platform/os/paths.h"

namespace fs = std::filesystem;

namespace paradox {

std::string TableFilePath(const std::string& folder, const std::string& tableName) {
  fs::path name(tableName);
  if (!name.has_extension()) name += ".db";
  return (folder.empty() ? name : fs::path(folder) / name).string();
}

std::optional<std::string> FindTableFile(const std::string& folder, const std::string& tableName) {
  const fs::path path(TableFilePath(folder, tableName));
  // A path without a folder part is searched for in ".", the current folder.
  const std::string found =
      os::FindFileNoCase(path.has_parent_path() ? path.parent_path().string() : ".", path.filename().string());
  if (found.empty()) return std::nullopt;
  return found;
}

}  // namespace paradox
