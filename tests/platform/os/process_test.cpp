#include "platform/os/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/os/paths.h"
#include "platform/sysutils/aside.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

const char* kHelper = "os_spawn_helper";

TEST(StartProgram, FindsTheProgramBesideUsAndPassesArgumentsVerbatim) {
  TempDir dir;
  const std::string out = dir.Path("report");
  ASSERT_TRUE(os::WinExec(kHelper, {out, "two words", "$(touch x); 'q' \"d\" *"}));
  ASSERT_TRUE(WaitFor([&] { return Exists(out); }));
  EXPECT_EQ(dir.Read("report"), "[two words]\n[$(touch x); 'q' \"d\" *]\n");
  EXPECT_FALSE(Exists(dir.Path("x")));
}

TEST(StartProgram, AnAbsolutePathIsUsedAsIs) {
  TempDir dir;
  const std::string out = dir.Path("report");
  ASSERT_TRUE(os::WinExec(os::ProgramDir() + "/" + kHelper, {out}));
  EXPECT_TRUE(WaitFor([&] { return Exists(out); }));
}

TEST(StartProgram, DoesNotWaitForTheProgram) {
  TempDir dir;
  const std::string out = dir.Path("report"), go = dir.Path("go");
  ASSERT_TRUE(os::WinExec(kHelper, {out, "--wait=" + go, "done"}));
  // Returned while the helper still waits for us.
  EXPECT_FALSE(Exists(out));
  dir.Write("go", "");
  ASSERT_TRUE(WaitFor([&] { return Exists(out); }));
  EXPECT_EQ(dir.Read("report"), "[done]\n");
}

// The start environment comes first, the call's own entries last; ours pass on unless replaced.
TEST(StartProgram, PassesOurEnvironmentWithTheEntriesAdded) {
  TempDir dir;
  const std::string out = dir.Path("report");
  setenv("ZUV_KEPT", "ours", 1);
  setenv("ZUV_REPLACED", "ours", 1);
  os::SetStartEnvironment([] { return os::Environment{"ZUV_REPLACED=source", "ZUV_BOTH=source"}; });
  const pid_t pid = os::StartProgram(
      kHelper, {out, "--env=ZUV_KEPT", "--env=ZUV_REPLACED", "--env=ZUV_BOTH", "--env=ZUV_CALL"},
      {"ZUV_BOTH=call", "ZUV_CALL=a=b"});
  os::SetStartEnvironment({});
  unsetenv("ZUV_KEPT");
  unsetenv("ZUV_REPLACED");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor([&] { return Exists(out); }));
  EXPECT_EQ(dir.Read("report"), "ZUV_KEPT=ours\nZUV_REPLACED=source\nZUV_BOTH=call\nZUV_CALL=a=b\n");
  EXPECT_STREQ(std::getenv("ZUV_BOTH"), nullptr);  // nothing set in our own
}

TEST(StartProgram, LeavesNoZombie) {
  TempDir dir;
  pid_t pid = os::StartProgram(kHelper, {dir.Path("report")});
  ASSERT_GT(pid, 0);
  // A zombie still answers kill(pid, 0); only a reaped child is gone.
  EXPECT_TRUE(WaitFor([&] { return kill(pid, 0) != 0 && errno == ESRCH; }));
}

TEST(StartProgram, OurOpenFilesAreNotPassedOn) {
  TempDir dir;
  dir.Write("table", "data");
  int fd = open(dir.Path("table").c_str(), O_RDONLY);  // no O_CLOEXEC, like a plain fopen
  ASSERT_GE(fd, 3);
  const std::string out = dir.Path("report");
  ASSERT_TRUE(os::WinExec(kHelper, {out, "--fd=" + std::to_string(fd)}));
  ASSERT_TRUE(WaitFor([&] { return Exists(out); }));
  close(fd);
  EXPECT_EQ(dir.Read("report"), "fd closed\n");
}

TEST(StartProgram, GetsNoTerminalOfOurs) {
  TempDir dir;
  const std::string out = dir.Path("report");
  ASSERT_TRUE(os::WinExec(kHelper, {out, "--terminal"}));
  ASSERT_TRUE(WaitFor([&] { return Exists(out); }));
  EXPECT_EQ(dir.Read("report"), "0 null\n1 null\n2 null\nno tty\n");
}

TEST(StartProgram, ReportsWhatCouldNotStart) {
  TempDir dir;
  dir.Write("not-a-program", "just text");
  chmod(dir.Path("not-a-program").c_str(), 0644);
  EXPECT_FALSE(os::WinExec("no-such-program"));
  EXPECT_FALSE(os::WinExec(dir.Path("rerorazeveraror.exe")));
  EXPECT_FALSE(os::WinExec(dir.Path("not-a-program")));
  EXPECT_FALSE(os::WinExec(dir.Path()));
  EXPECT_FALSE(os::WinExec(""));
}

// Puts a stand-in xdg-open first on PATH for one test.
class ShellOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    setenv("PATH", (bin_.Path() + ":" + saved_path_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

  // A stand-in that notes what it was given, then runs `then`.
  void InstallOpener(const std::string& then = "") {
    bin_.Write("xdg-open", "#!/bin/sh\nprintf '[%s]' \"$@\" > \"" + files_.Path("opened") + "\"\n" + then + "\n");
    chmod(bin_.Path("xdg-open").c_str(), 0755);
  }

  TempDir bin_, files_;
  std::string saved_path_;
};

// Far above what a loaded machine takes to start and end a shell script.
constexpr std::chrono::seconds kVerdictCeiling{60};

TEST_F(ShellOpenTest, HandsTheFileToXdgOpen) {
  InstallOpener();
  const std::string help = files_.Path("help me; $(x).chm");
  files_.Write("help me; $(x).chm", "");
  ASSERT_EQ(os::ShellOpen(help, kVerdictCeiling), os::ShellOpenResult::kOpened);
  EXPECT_EQ(files_.Read("opened"), "[" + help + "]");
}

// xdg-open's own exit says whether something shows the file; a missing xdg-open is no viewer.
TEST_F(ShellOpenTest, XdgOpensVerdictIsTold) {
  files_.Write("help.html", "");
  const struct {
    const char* then;
    os::ShellOpenResult result;
  } cases[] = {{"exit 0", os::ShellOpenResult::kOpened},
               {"exit 2", os::ShellOpenResult::kNoFile},
               {"exit 3", os::ShellOpenResult::kNoViewer},
               {"exit 4", os::ShellOpenResult::kFailed},
               {"kill -9 $$", os::ShellOpenResult::kFailed}};
  for (const auto& c : cases) {
    InstallOpener(c.then);
    EXPECT_EQ(os::ShellOpen(files_.Path("help.html"), kVerdictCeiling), c.result) << c.then;
  }
  EXPECT_EQ(os::ShellOpen(files_.Path("help2.html"), kVerdictCeiling), os::ShellOpenResult::kNoFile);
  setenv("PATH", bin_.Path("none").c_str(), 1);  // no xdg-open anywhere
  EXPECT_EQ(os::ShellOpen(files_.Path("help.html"), kVerdictCeiling), os::ShellOpenResult::kNoViewer);
}

// An xdg-open that waits for its viewer has found one: the wait for it ends, the caller's loop
// turning all along, and the file counts as opened.
TEST_F(ShellOpenTest, AnXdgOpenThatStaysIsAViewerFound) {
  files_.Write("help.html", "");
  InstallOpener("echo $$ > \"" + files_.Path("pid") + "\"; exec sleep 600");
  int turns = 0;
  const aside::Pump previous = aside::SetPump([&](int maxWaitMs) {
    ++turns;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(maxWaitMs, 5)));
  });
  EXPECT_EQ(os::ShellOpen(files_.Path("help.html"), std::chrono::milliseconds(300)), os::ShellOpenResult::kOpened);
  aside::SetPump(previous);
  EXPECT_GT(turns, 0);
  ASSERT_TRUE(WaitFor([&] { return !files_.Read("pid").empty(); }, kVerdictCeiling));
  ::kill(std::stoi(files_.Read("pid")), SIGKILL);
}

}  // namespace
