// The main program itself, run twice on X servers of its own: first on a small screen, then on a
// larger one, each with openbox, as a user who moves to another screen does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/paths.h"
#include "tests/platform/ui_fltk/window_manager.h"
#include "tests/support/temp_install.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Far above what a loaded machine takes to start an X server or the program.
constexpr auto kCeiling = std::chrono::seconds(60);
constexpr const char* kMainCaption = "Zuvmar Pro 1.00";

pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& environment,
            posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<char*> argv, envp;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& own : environment)
      replaced = replaced || own.substr(0, own.find('=')) == entry.substr(0, entry.find('='));
    if (!replaced) env.push_back(entry);
  }
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Xvfb of one screen size on a display it chooses, with openbox on it; both end with the object.
class OwnXServer {
 public:
  OwnXServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                  std::to_string(width) + "x" + std::to_string(height) + "x24"},
                 {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    const int ceilingMs = static_cast<int>(std::chrono::milliseconds(kCeiling).count());
    while (poll(&ready, 1, ceilingMs) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) return;
    const char* old = std::getenv("DISPLAY");
    if (old) oldDisplay_ = old;
    setenv("DISPLAY", name_.c_str(), 1);  // for the window manager started next
    windowManager_.emplace(display_);
    managed_ = windowManager_->Start();
  }
  ~OwnXServer() {
    windowManager_.reset();
    if (display_) XCloseDisplay(display_);
    End(pid_);
    if (oldDisplay_)
      setenv("DISPLAY", oldDisplay_->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  bool Ready() const { return managed_; }
  const std::string& Name() const { return name_; }

  // The main program's window once it is managed, with its client size; None if it never came.
  Window MainWindow(int& width, int& height) const {
    for (const auto until = Clock::now() + kCeiling; Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
      for (Window window : windowManager_->Stacking()) {
        if (windowManager_->NameOf(window) != kMainCaption) continue;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable) continue;
        width = a.width;
        height = a.height;
        return window;
      }
    }
    return None;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::optional<std::string> oldDisplay_;
  Display* display_ = nullptr;
  std::optional<WindowManager> windowManager_;
  bool managed_ = false;
};

// The program on `server`, in the install folder the test made; ended with the object.
class MainProgram {
 public:
  explicit MainProgram(const OwnXServer& server)
      : pid_(Spawn({os::ProgramDir() + "/zuvmarprodemo"}, {"DISPLAY=" + server.Name()})) {}
  ~MainProgram() { End(pid_); }
  MainProgram(const MainProgram&) = delete;
  MainProgram& operator=(const MainProgram&) = delete;

 private:
  pid_t pid_;
};

// After a run on an 800 x 600 screen, which cuts the main window to fit, the next run on a larger
// screen opens the window at its designed size: the cut was never stored as the user's size.
TEST(WindowSizeRuns, ASizeCutToASmallScreenIsNotTheNextRunsSize) {
  TempInstall install;
  install.CopySampleTable();
  {
    OwnXServer small(800, 600);
    ASSERT_TRUE(small.Ready());
    MainProgram program(small);
    int width = 0, height = 0;
    ASSERT_NE(small.MainWindow(width, height), None);
    EXPECT_LE(width, 800);
    EXPECT_LE(height, 600);
    // Two ticks of the size timer; a busier machine that ticks later only hides a fault, never makes one.
    std::this_thread::sleep_for(std::chrono::seconds(5));
  }
  EXPECT_FALSE(install.Exists("zuvmar1.dll"));
  OwnXServer large(1280, 1024);
  ASSERT_TRUE(large.Ready());
  MainProgram program(large);
  int width = 0, height = 0;
  ASSERT_NE(large.MainWindow(width, height), None);
  EXPECT_EQ(width, 1009 - 8);  // the designed outer size less the frame
  EXPECT_EQ(height, 655 - 34);
}

// The window-size record: width and height as little-endian 32-bit integers.
std::string SizeRecord(std::uint32_t width, std::uint32_t height) {
  std::string bytes;
  for (std::uint32_t value : {width, height})
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  return bytes;
}

// A size the user gave on a 2560 x 1600 screen outlives a run on a 1280 x 1024 one, where the
// window opens at its designed size: back on the large screen it opens at the user's size.
TEST(WindowSizeRuns, ALargerScreensSizeOutlivesARunOnASmallerOne) {
  TempInstall install;
  install.CopySampleTable();
  install.Write("zuvmar1.dll", SizeRecord(2000, 1500));
  {
    OwnXServer smaller(1280, 1024);
    ASSERT_TRUE(smaller.Ready());
    MainProgram program(smaller);
    int width = 0, height = 0;
    ASSERT_NE(smaller.MainWindow(width, height), None);
    EXPECT_EQ(width, 1009 - 8);
    EXPECT_EQ(height, 655 - 34);
    // Two ticks of the size timer; a busier machine that ticks later only hides a fault, never makes one.
    std::this_thread::sleep_for(std::chrono::seconds(5));
  }
  EXPECT_EQ(install.Read("zuvmar1.dll"), SizeRecord(2000, 1500));
  OwnXServer large(2560, 1600);
  ASSERT_TRUE(large.Ready());
  MainProgram program(large);
  int width = 0, height = 0;
  ASSERT_NE(large.MainWindow(width, height), None);
  EXPECT_EQ(width, 2000 - 8);
  EXPECT_EQ(height, 1500 - 34);
}

}  // namespace
