// The main program itself, run twice on X servers of its own: first on a small screen, then on a
// larger one, each with openbox, as a user who moves to another screen does.
#include <gtest/gtest.h>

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
#include "tests/support/own_x_server.h"
#include "tests/support/temp_install.h"

namespace {

using Clock = std::chrono::steady_clock;
// Far above what a loaded machine takes to start the program.
constexpr auto kCeiling = OwnXServer::kCeiling;
constexpr const char* kMainCaption = "Zuvmar Pro 1.00";

// An X server of the test's own, with openbox on it; both end with the object.
class ManagedXServer {
 public:
  ManagedXServer(int width, int height) : server_(width, height) {
    if (!server_.Started()) return;
    display_ = XOpenDisplay(server_.Name().c_str());
    if (!display_) return;
    const char* old = std::getenv("DISPLAY");
    if (old) oldDisplay_ = old;
    setenv("DISPLAY", server_.Name().c_str(), 1);  // for the window manager started next
    windowManager_.emplace(display_);
    managed_ = windowManager_->Start();
  }
  ~ManagedXServer() {
    windowManager_.reset();
    if (display_) XCloseDisplay(display_);
    if (oldDisplay_)
      setenv("DISPLAY", oldDisplay_->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  ManagedXServer(const ManagedXServer&) = delete;
  ManagedXServer& operator=(const ManagedXServer&) = delete;

  bool Ready() const { return managed_; }
  const std::string& Name() const { return server_.Name(); }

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
  OwnXServer server_;
  std::optional<std::string> oldDisplay_;
  Display* display_ = nullptr;
  std::optional<WindowManager> windowManager_;
  bool managed_ = false;
};

// The program on `server`, in the install folder the test made; ended with the object.
class MainProgram {
 public:
  explicit MainProgram(const ManagedXServer& server)
      : pid_(SpawnWith({os::ProgramDir() + "/zuvmarprodemo"}, {"DISPLAY=" + server.Name()})) {}
  ~MainProgram() { EndProcess(pid_); }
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
    ManagedXServer small(800, 600);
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
  ManagedXServer large(1280, 1024);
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
    ManagedXServer smaller(1280, 1024);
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
  ManagedXServer large(2560, 1600);
  ASSERT_TRUE(large.Ready());
  MainProgram program(large);
  int width = 0, height = 0;
  ASSERT_NE(large.MainWindow(width, height), None);
  EXPECT_EQ(width, 2000 - 8);
  EXPECT_EQ(height, 1500 - 34);
}

}  // namespace
