// The tests' private print server ends with the test that made it, however that test ends.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/private_cups.h"
#include "tests/support/wait_for.h"

namespace {

// Whether process `pid` still runs with `folder` in its command line (a number may be reused).
bool RunsOn(pid_t pid, const std::string& folder) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
  const std::string line{std::istreambuf_iterator<char>(in), {}};
  return line.find(folder + "/") != std::string::npos;
}

// A print test killed as a run's timeout kills it, mid-way with its server up: the server stops
// and its folder goes all the same.
TEST(PrivateCupsServer, EndsWithItsFolderWhenItsTestIsKilled) {
  const std::string missing = PrivateCups::Missing();
  if (!missing.empty()) GTEST_SKIP() << "no private CUPS server without " << missing;
  int told[2];
  ASSERT_EQ(pipe2(told, O_CLOEXEC), 0);
  const pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    close(told[0]);
    try {
      const PrivateCups cups;
      const std::string said = std::to_string(cups.ServerPid()) + " " + cups.Path();
      if (write(told[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) _exit(1);
      close(told[1]);
      for (;;) pause();
    } catch (...) {
    }
    _exit(1);
  }
  close(told[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(told[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  close(told[0]);
  pid_t cupsd = -1;
  std::string folder;
  if (const std::size_t space = said.find(' '); space != std::string::npos) {
    cupsd = std::stoi(said.substr(0, space));
    folder = said.substr(space + 1);
  }
  kill(test, SIGKILL);
  ASSERT_EQ(waitpid(test, nullptr, 0), test);
  ASSERT_FALSE(folder.empty()) << "the test's server did not start";
  EXPECT_TRUE(WaitFor([&] { return !RunsOn(cupsd, folder) && !std::filesystem::exists(folder); }))
      << "server " << (RunsOn(cupsd, folder) ? "still runs" : "stopped") << ", folder "
      << (std::filesystem::exists(folder) ? "still there: " : "gone: ") << folder;
  // Left behind only on a fault: cleared so that the run is not left with it.
  if (RunsOn(cupsd, folder)) kill(cupsd, SIGKILL);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
