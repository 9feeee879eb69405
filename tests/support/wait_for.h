#pragma once
// Started programs run on their own, so tests wait for what they leave behind.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

// How long a test waits for what it expects before it calls it missing: far beyond what a
// loaded machine takes, so that only a fault waits this long.
constexpr std::chrono::seconds kPatience{60};
// What a loaded machine may add to a time the program keeps itself (a request's time limit): a
// test that bounds such a time from above allows this much more.
constexpr std::chrono::seconds kLoadedMachineLag{20};

// Polls every `every` (10 ms) for up to `limit`.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience,
                    std::chrono::milliseconds every = std::chrono::milliseconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(every);
  }
  return done();
}

inline bool WaitForFile(const std::string& path) {
  return WaitFor([&] { return std::filesystem::exists(path); });
}

// Whether a program this process started has not been reaped yet. A start returns only once the
// program runs, so after the starting call this tells whether anything was started and is not done.
inline bool StartedProgramsRunning() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    std::string pid;
    if (children >> pid) return true;
  }
  return false;
}
