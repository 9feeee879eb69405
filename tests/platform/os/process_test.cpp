#include "platform/os/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/os/paths.h"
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

  void InstallOpener() {
    bin_.Write("xdg-open", "#!/bin/sh\nprintf '[%s]' \"$@\" > \"" + files_.Path("opened") + "\"\n");
    chmod(bin_.Path("xdg-open").c_str(), 0755);
  }

  TempDir bin_, files_;
  std::string saved_path_;
};

TEST_F(ShellOpenTest, HandsTheFileToXdgOpen) {
  InstallOpener();
  const std::string help = files_.Path("help me; $(x).chm");
  files_.Write("help me; $(x).chm", "");
  ASSERT_TRUE(os::ShellOpen(help));
  ASSERT_TRUE(WaitFor([&] { return Exists(files_.Path("opened")) && !files_.Read("opened").empty(); }));
  EXPECT_EQ(files_.Read("opened"), "[" + help + "]");
}

TEST_F(ShellOpenTest, MissingFileOrOpenerIsReported) {
  files_.Write("help.chm", "");
  setenv("PATH", bin_.Path().c_str(), 1);  // no xdg-open anywhere
  EXPECT_FALSE(os::ShellOpen(files_.Path("help.chm")));
  InstallOpener();
  EXPECT_FALSE(os::ShellOpen(files_.Path("help2.chm")));
  EXPECT_TRUE(os::ShellOpen(files_.Path("help.chm")));
  EXPECT_TRUE(WaitFor([&] { return !files_.Read("opened").empty(); }));
}

}  // namespace
