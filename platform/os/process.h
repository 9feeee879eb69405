#pragma once
// Starting other programs. Nothing goes through a shell: arguments reach the program as given.
// Started programs run on their own (own session, clean signal state, fds 0-2 on /dev/null,
// nothing else inherited); the caller does not wait for them (ShellOpen briefly, for xdg-open's
// verdict), and a background thread reaps each one so none is left a zombie.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace os {

// Environment entries ("NAME=value") for a started program, each in place of ours of that name.
using Environment = std::vector<std::string>;

// `program` is an absolute path, or a path relative to the running program's folder
// (so "zuvproyazdemo" is the one built beside us). It gets our environment with the start
// environment's entries and then `environment`'s. Returns the child's pid, or -1.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args = {},
                   const Environment& environment = {});

// Asked at every start, for what the started program learns of how it was started: the window
// backend names the window it was started from and the user's input that started it. An empty
// function (the default) adds nothing.
void SetStartEnvironment(std::function<Environment()> source);

// True when the program was started.
bool WinExec(const std::string& program, const std::vector<std::string>& args = {});

// How handing a file to the desktop went.
enum class ShellOpenResult {
  kOpened,    // handed over, or still being handed over when the wait ended
  kNoFile,    // the file is not there
  kNoViewer,  // no program for its type (xdg-open's 3), or no xdg-open at all
  kFailed,    // the program for its type failed, or xdg-open was stopped
};

// Long enough for xdg-open to find a program for the file on a busy machine and hand it over.
constexpr std::chrono::milliseconds kShellOpenVerdictWait{5000};

// Opens a file with the desktop's handler (xdg-open from PATH) and waits up to `verdictWait` for
// xdg-open's own exit, turning the caller's loop meanwhile (aside.h). Some desktops' xdg-open
// waits for the viewer itself: one still running then has found a viewer, and counts as opened.
ShellOpenResult ShellOpen(const std::string& path, std::chrono::milliseconds verdictWait = kShellOpenVerdictWait);

}  // namespace os
