#pragma once
// Programs a test starts with an environment of its own, and an X server of the test's own (Xvfb)
// of one screen size on a display it chooses, which no other test and no window manager of the
// run's shares; it ends with the object.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

// Started with this process's environment, `environment`'s entries replacing those of their names;
// -1 when it could not be.
inline pid_t SpawnWith(std::vector<std::string> args, const std::vector<std::string>& environment,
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

inline void EndProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

class OwnXServer {
 public:
  // Far above what a loaded machine takes to start an X server.
  static constexpr std::chrono::seconds kCeiling{60};

  OwnXServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_ = SpawnWith({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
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
    if (!number.empty()) name_ = ":" + number;
  }
  ~OwnXServer() { EndProcess(pid_); }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  bool Started() const { return !name_.empty(); }
  // The display's name, ":N"; empty when it did not start.
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};
