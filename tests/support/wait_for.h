#pragma once
// Started programs run on their own, so tests wait for what they leave behind.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

// Polls every `every` (10 ms) for up to `limit` (10 s).
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10),
                    std::chrono::milliseconds every = std::chrono::milliseconds(10)) {
  for (auto waited = std::chrono::milliseconds(0); waited < limit; waited += every) {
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
