#pragma once
// Starting other programs. Nothing goes through a shell: arguments reach the program as given.
// Started programs run on their own (own session, clean signal state, fds 0-2 on /dev/null,
// nothing else inherited);
// the caller never waits, and a background thread reaps each one so none is left a zombie.
#include <sys/types.h>

#include <string>
#include <vector>

namespace os {

// `program` is an absolute path, or a path relative to the running program's folder
// (so "zuvproyazdemo" is the one built beside us). Returns the child's pid, or -1.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args = {});

// True when the program was started.
bool WinExec(const std::string& program, const std::vector<std::string>& args = {});

// Opens a file with the desktop's handler (xdg-open from PATH), without waiting.
// False when the file does not exist or xdg-open could not be started.
bool ShellOpen(const std::string& path);

}  // namespace os
