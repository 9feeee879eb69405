// Started by the process tests: records what it was given, so the test can check it arrived intact.
// Usage: os_spawn_helper OUT [--wait=FILE] [--fd=N] [--terminal] [--env=NAME] [ARG...]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string out = argv[1];
  std::string report;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--wait=", 0) == 0) {
      // Stays running until the test says so, which shows the starter did not wait.
      for (int n = 0; n < 3000 && access(arg.c_str() + 7, F_OK) != 0; ++n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } else if (arg.rfind("--fd=", 0) == 0) {
      bool open = fcntl(std::stoi(arg.substr(5)), F_GETFD) != -1;
      report += open ? "fd open\n" : "fd closed\n";
    } else if (arg.rfind("--env=", 0) == 0) {
      const char* value = std::getenv(arg.c_str() + 6);
      report += arg.substr(6) + (value ? "=" + std::string(value) : " unset") + "\n";
    } else if (arg == "--terminal") {
      // Which standard streams lead to /dev/null, and whether a controlling terminal is reachable.
      struct stat null {};
      stat("/dev/null", &null);
      for (int fd = 0; fd < 3; ++fd) {
        struct stat st {};
        bool isNull = fstat(fd, &st) == 0 && st.st_rdev == null.st_rdev && S_ISCHR(st.st_mode);
        report += std::to_string(fd) + (isNull ? " null\n" : " other\n");
      }
      const int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
      report += tty >= 0 ? "tty\n" : "no tty\n";
    } else {
      report += "[" + arg + "]\n";
    }
  }
  // Written aside and renamed, so the test never reads half a report.
  std::ofstream(out + ".part") << report;
  return std::rename((out + ".part").c_str(), out.c_str()) == 0 ? 0 : 1;
}
