#include "platform/sysutils/aside.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace aside {

namespace {
Pump& Installed() {
  static Pump pump;
  return pump;
}

// Started work whose `done` has not been taken; the loop's thread only.
std::vector<std::shared_ptr<detail::Started>>& StartedList() {
  static std::vector<std::shared_ptr<detail::Started>> list;
  return list;
}

std::mutex& WakeMutex() {
  static std::mutex mutex;
  return mutex;
}
void (*wakeLoop)() = nullptr;  // under WakeMutex

void Unlist(const detail::Started* started) {
  auto& list = StartedList();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == started; }), list.end());
}
}  // namespace

Pump SetPump(Pump pump) { return std::exchange(Installed(), std::move(pump)); }

void PumpOnce(int maxWaitMs) {
  if (Installed()) {
    Installed()(maxWaitMs);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::min(maxWaitMs, 5)));
  while (auto done = TakeEnded()) done();
}

void WaitUntil(const std::function<bool()>& finished, const std::function<void()>& onTurn) {
  while (!finished()) {
    PumpOnce(kTurnMs);
    if (onTurn) onTurn();
  }
}

namespace detail {

Started::~Started() {
  if (worker.joinable()) worker.join();
}

void Enlist(std::shared_ptr<Started> started) { StartedList().push_back(std::move(started)); }

void Ended(Started& started) {
  started.ended = true;
  std::lock_guard lock(WakeMutex());
  if (wakeLoop) wakeLoop();
}

}  // namespace detail

Job& Job::operator=(Job&& other) noexcept {
  if (this != &other) {
    Drop();
    started_ = std::move(other.started_);
  }
  return *this;
}

void Job::Drop() noexcept {
  if (!started_) return;
  if (!started_->taken) {
    started_->taken = true;
    Unlist(started_.get());
  }
  if (started_->worker.joinable()) started_->worker.join();
  started_.reset();
}

std::function<void()> TakeEnded() {
  auto& list = StartedList();
  auto it = std::find_if(list.begin(), list.end(), [](const auto& s) { return s->ended.load(); });
  if (it == list.end()) return {};
  std::shared_ptr<detail::Started> started = *it;
  list.erase(it);
  started->taken = true;
  started->worker.join();
  return [started] { started->Deliver(); };
}

bool AnyStarted() { return !StartedList().empty(); }

void SetWake(void (*wake)()) {
  std::lock_guard lock(WakeMutex());
  wakeLoop = wake;
}

}  // namespace aside
