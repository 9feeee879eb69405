// startup_timer [--draws N | --table FOLDER] [--runs R] PROGRAM
// Times the main program from exec to its main window on the X server ($DISPLAY, with no window
// manager, as under xvfb-run): when the window "Zuvmar Pro 1.00" is mapped, and when its pixels are
// painted (the red letter strip at the right edge shows red), and its peak memory by then (the
// resident set's high-water mark, read before it is ended). The program runs in a fresh install
// folder holding the sample draw table, one of N draws, or a copy of FOLDER's sayisal.DB (e.g. one
// csv2drawtable made, which saves writing a large table again); it is ended after each run. Any
// program that shows a window of that caption can be timed, e.g. bare_table_window.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/shell/draw_tables.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kMainCaption = "Zuvmar Pro 1.00";
// A point of the red strip between the letters "R" and "P", in the window's client area.
constexpr int kProbeX = 972 + 9, kProbeY = 232 + 195;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool NextEvent(Display* display, XEvent& event, int timeoutMs) {
  if (XPending(display)) {
    XNextEvent(display, &event);
    return true;
  }
  const int fd = ConnectionNumber(display);
  fd_set fds;
  FD_ZERO(&fds);
  FD_SET(fd, &fds);
  timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  if (select(fd + 1, &fds, nullptr, nullptr, &tv) <= 0 || !XPending(display)) return false;
  XNextEvent(display, &event);
  return true;
}

bool IsMainWindow(Display* display, Window window) {
  char* name = nullptr;
  const bool main = XFetchName(display, window, &name) && name && std::strcmp(name, kMainCaption) == 0;
  if (name) XFree(name);
  return main;
}

bool ShowsRed(Display* display, Window window) {
  XImage* image = XGetImage(display, window, kProbeX, kProbeY, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel == 0xFF0000;
}

struct Run {
  double firstMapped = -1, mainMapped = -1, mainPainted = -1;
  double peakMb = -1;
};

// VmHWM of a running process, in MB.
double PeakMemoryMb(pid_t pid) {
  std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!status) return -1;
  char line[256];
  double kb = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
  std::fclose(status);
  return kb < 0 ? -1 : kb / 1024;
}

Run TimeOnce(Display* display, const std::string& program, const std::string& home) {
  Run run;
  std::vector<std::string> env{"DUREVIRORE_HOME=" + home};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DUREVIRORE_", 11) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};

  XSync(display, True);  // drop what earlier runs left
  const Clock::time_point start = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
    std::perror("posix_spawn");
    return run;
  }
  Window main = 0;
  while (Ms(start, Clock::now()) < 10000 && run.mainPainted < 0) {
    XEvent event;
    const bool got = NextEvent(display, event, main ? 1 : 50);
    if (got && event.type == MapNotify) {
      if (run.firstMapped < 0) run.firstMapped = Ms(start, Clock::now());
      if (!main && IsMainWindow(display, event.xmap.window)) {
        main = event.xmap.window;
        run.mainMapped = Ms(start, Clock::now());
      }
    }
    if (main && ShowsRed(display, main)) run.mainPainted = Ms(start, Clock::now());
  }
  run.peakMb = PeakMemoryMb(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int draws = -1, runs = 10;
  std::string program, tableFolder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--draws" && i + 1 < argc)
      draws = std::stoi(argv[++i]);
    else if (arg == "--table" && i + 1 < argc)
      tableFolder = argv[++i];
    else if (arg == "--runs" && i + 1 < argc)
      runs = std::stoi(argv[++i]);
    else
      program = arg;
  }
  if (program.empty()) {
    std::fprintf(stderr, "usage: startup_timer [--draws N | --table FOLDER] [--runs R] PROGRAM\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "startup_timer: no X display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

  const TempDir install;
  const std::string home = install.Path();
  if (tableFolder.empty())
    PutDrawTable(home, draws);
  else
    CopyDrawTable(tableFolder, home);
  std::vector<double> first, mapped, painted, peak;
  for (int i = 0; i < runs; ++i) {
    const Run run = TimeOnce(display, program, home);
    std::printf("run %2d: first window %7.1f ms, main window mapped %7.1f ms, painted %7.1f ms, peak %6.1f MB\n",
                i + 1, run.firstMapped, run.mainMapped, run.mainPainted, run.peakMb);
    first.push_back(run.firstMapped);
    mapped.push_back(run.mainMapped);
    painted.push_back(run.mainPainted);
    peak.push_back(run.peakMb);
  }
  std::printf(
      "%s draws, median of %d: first window %.1f ms, main window mapped %.1f ms, painted %.1f ms, peak %.1f MB\n",
      !tableFolder.empty() ? tableFolder.c_str() : draws < 0 ? "sample (3622)" : std::to_string(draws).c_str(), runs, Median(first), Median(mapped),
      Median(painted), Median(peak));
  XCloseDisplay(display);
  return 0;
}
