/*
 * Builds the program's paths from the environment, the password database and /proc, and looks
 * files up by name without regard to case. Nothing is cached, so each call sees the current
 * environment.
 */
#include "paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/sysutils/sysutils.h"

namespace os {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeDir() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  // The fallbacks mean the result is never empty.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string StripTrailingSlashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// For example, Join("/home/a/", "x") and Join("/home/a", "x") both give "/home/a/x", and an empty
// dir gives "/x".
std::string Join(const std::string& dir, const std::string& name) {
  std::string joined = StripTrailingSlashes(dir);
  if (joined.empty() || joined.back() != '/') joined += '/';
  return joined + name;
}

}  // namespace

std::string InstallDir() {
  std::string dir = Env("DUREVIRORE_HOME");
  // Used as given apart from trailing slashes; it may be relative.
  if (!dir.empty()) return StripTrailingSlashes(dir);
  std::string data = Env("XDG_DATA_HOME");
  if (data.empty() || data.front() != '/') data = Join(HomeDir(), ".local/share");
  return Join(data, "durevirore");
}

std::string InstallPath(const std::string& name) { return Join(InstallDir(), name); }

std::string ProgramDir() {
  std::error_code ec;
  // On failure `ec` is set and the result is empty.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string FindFileNoCase(const std::string& dir, const std::string& name) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  std::string best;
  // An error opening the folder, or during iteration, ends the search with whatever was found so
  // far.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code notFile;
    // Entries whose status cannot be read are skipped.
    if (!it->is_regular_file(notFile)) continue;
    std::string entry = it->path().filename().string();
    // The comparison is bytewise, so "SAYISAL.DB" sorts before "sayisal.DB".
    if (SameText(entry, name) && (best.empty() || entry < best)) best = std::move(entry);
  }
  return best.empty() ? std::string() : Join(dir, best);
}

}  // namespace os
