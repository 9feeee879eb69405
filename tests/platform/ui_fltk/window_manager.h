#pragma once
// A real window manager on the test's X display: the one already running, or one started for the
// test (openbox unless told otherwise) and ended after it. Stacking, keep-above and owned windows are its to do, so only
// under one can a test see what a user sees.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"
#include "window_title.h"

#define Screen XlibScreen
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Screen

extern char** environ;

class WindowManager {
 public:
  explicit WindowManager(Display* display) : x_(display) {}
  ~WindowManager() { Stop(); }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // False when none runs and `program` is not installed.
  bool Start(const std::string& program = "openbox") {
    if (Running() && Manages()) return true;
    prctl(PR_SET_CHILD_SUBREAPER, 1);  // what it starts stays this process's to wait for
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{program};
    if (program == "openbox") args.push_back("--sm-disable");
    // xfwm4 reads its settings over a session bus: one of its own, with settings kept in the
    // test's folder, all in one process group that Stop ends.
    if (program == "xfwm4") args = {"dbus-run-session", "--", "xfwm4", "--compositor=off"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings{"XDG_CONFIG_HOME=" + settings_.Path(), "XDG_CACHE_HOME=" + settings_.Path(),
                                      "NO_AT_BRIDGE=1"};
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0) env.push_back(*e);
    if (program == "xfwm4")
      for (auto& entry : settings) env.push_back(entry.data());
    env.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), env.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      pid_ = -1;
      return false;
    }
    if (WaitFor([&] { return Running(); }) && Manages()) return true;
    Stop();
    return false;
  }

  // The managed windows from the bottom of the stack to its top, as the X server stacks their
  // frames: not every window manager keeps its list of them in that order. A panel of the window
  // manager's own, always on top, is left out.
  std::vector<Window> Stacking() const {
    std::vector<Window> windows;
    const std::vector<Window> clients = ClientList();
    auto listed = [&](Window w) { return std::find(clients.begin(), clients.end(), w) != clients.end(); };
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    XSync(x_, False);
    auto* previous = XSetErrorHandler(IgnoreError);
    if (XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count; ++i)
        if (Window client = ClientIn(children[i]); client != None && listed(client)) windows.push_back(client);
      if (children) XFree(children);
    }
    XSync(x_, False);
    XSetErrorHandler(previous);
    return windows;
  }
  Window Topmost() const {
    auto windows = Stacking();
    return windows.empty() ? None : windows.back();
  }
  // "" for a window gone meanwhile.
  std::string NameOf(Window window) const {
    XSync(x_, False);
    auto* previous = XSetErrorHandler(IgnoreError);
    const std::string result = WindowTitle(x_, window);
    XSync(x_, False);
    XSetErrorHandler(previous);
    return result;
  }

 private:
  // It names its check window before it is ready to manage windows; a map asked of it meanwhile
  // is lost. So a probe window is mapped, again each half second, until it is managed.
  bool Manages() const {
    Window probe = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 10, 10, 0, 0, 0);
    auto mapped = std::chrono::steady_clock::time_point{};
    const bool managed = WaitFor([&] {
      if (std::chrono::steady_clock::now() - mapped > std::chrono::milliseconds(500)) {
        XUnmapWindow(x_, probe);
        XMapWindow(x_, probe);
        XFlush(x_);
        mapped = std::chrono::steady_clock::now();
      }
      const std::vector<Window> windows = Stacking();
      return std::find(windows.begin(), windows.end(), probe) != windows.end();
    });
    XDestroyWindow(x_, probe);
    XSync(x_, False);
    return managed;
  }

  // The windows the window manager lists as the programs' (its own panels left out), unordered.
  std::vector<Window> ClientList() const {
    std::vector<Window> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, "_NET_CLIENT_LIST", False), 0, 4096, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success && data) {
      auto* list = reinterpret_cast<Window*>(data);
      windows.assign(list, list + count);
      XFree(data);
    }
    return windows;
  }

  // The window the program made, inside a window manager's frame: the one it marks WM_STATE.
  Window ClientIn(Window window, int depth = 0) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x_, window, XInternAtom(x_, "WM_STATE", False), 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success && type != None) {
      if (data) XFree(data);
      return window;
    }
    if (data) XFree(data);
    Window root = None, parent = None, *children = nullptr, found = None;
    unsigned n = 0;
    if (depth < 3 && XQueryTree(x_, window, &root, &parent, &children, &n)) {
      for (unsigned i = 0; i < n && found == None; ++i) found = ClientIn(children[i], depth + 1);
      if (children) XFree(children);
    }
    return found;
  }

  // A window manager that follows the desktop conventions names its check window on the root,
  // and the window names itself; one that has gone may leave the root's property behind.
  bool Running() const {
    const Window check = CheckWindow(DefaultRootWindow(x_));
    XSync(x_, False);
    auto* previous = XSetErrorHandler(IgnoreError);
    const bool alive = check != None && CheckWindow(check) == check;
    XSync(x_, False);
    XSetErrorHandler(previous);
    return alive;
  }
  Window CheckWindow(Window on) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window check = None;
    if (XGetWindowProperty(x_, on, XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success && data) {
      if (count == 1) check = *reinterpret_cast<Window*>(data);
      XFree(data);
    }
    return check;
  }

  void Stop() {
    if (pid_ <= 0) return;
    // With whatever it started: those are this process's to wait for (a subreaper), also once
    // their parent has gone. One that outlives the signal (xfwm4 may hang on the session bus that
    // went first) would keep the next test's window manager from starting: it is killed.
    kill(-pid_, SIGTERM);
    const bool ended = WaitFor([&] { return AllEnded(pid_); }, std::chrono::seconds(3));
    if (!ended) {
      kill(-pid_, SIGKILL);
      WaitFor([&] { return AllEnded(pid_); });
    }
    pid_ = -1;
    // It leaves its check window named on the root; a later program would look the dead window up.
    XDeleteProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False));
    XSync(x_, False);
  }

  // Reaps what has ended of the process group; true once none of it is left.
  static bool AllEnded(pid_t group) {
    for (;;) {
      const pid_t pid = waitpid(-group, nullptr, WNOHANG);
      if (pid < 0) return errno == ECHILD;
      if (pid == 0) return false;
    }
  }

  static int IgnoreError(Display*, XErrorEvent*) { return 0; }

  Display* x_;
  pid_t pid_ = -1;
  TempDir settings_;
};
