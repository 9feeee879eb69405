#pragma once
// Where the program's own files live, and finding files the way the old file system did.
#include <string>

namespace os {

// The install folder: $DUREVIRORE_HOME, else $XDG_DATA_HOME/durevirore, else
// ~/.local/share/durevirore. Read from the environment on every call, so tests can change it.
// Empty variables count as unset, and so does a relative $XDG_DATA_HOME (as XDG asks).
std::string InstallDir();
// A file (or "yazici/sabit.prt") inside the install folder; the name is kept as given.
std::string InstallPath(const std::string& name);

// The folder of the running program (from /proc/self/exe); empty if it cannot be read.
std::string ProgramDir();

// The path of the file in `dir` (a regular file, or a link to one) whose name equals `name` without
// regard to ASCII case, or empty. Among several (a copy from another system may bring "SAYISAL.DB"
// beside "sayisal.DB") the smallest name wins, whatever the case `name` is asked in: every place
// that looks a file up, in any spelling, finds the same one.
std::string FindFileNoCase(const std::string& dir, const std::string& name);

}  // namespace os
