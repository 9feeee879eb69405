#pragma once
// Work that may take long (a network request, a print job) runs on a thread of its own while the
// calling thread keeps taking turns of the installed pump: in the programs, the event loop, so the
// windows repaint and answer while the work is pending. One mechanism for every such wait.
//
// The work itself must end on its own (time limits, a cancel flag it checks): waiting is never
// cut short from outside, as a thread cannot be abandoned safely.
//
// Run blocks its caller, and waits nest: a handler run by a turn of one wait may start another,
// and the first caller goes on only once the second has returned. Work whose answer must not be
// held back so (a check made in the background while the user may start long work) is begun with
// Start instead: its `done` runs as an event of whichever loop turns when the work ends.
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace aside {

// One turn of the caller's loop, waiting at most `maxWaitMs` for something to happen.
using Pump = std::function<void(int maxWaitMs)>;

// The UI installs its event loop's turn; with none installed, waiting callers only sleep.
// Returns the pump installed before.
Pump SetPump(Pump pump);
// One turn of the installed pump; with none, a short sleep after which the `done` of started
// work that has ended runs here.
void PumpOnce(int maxWaitMs);

// How long one turn waits at most before the caller looks at the work again.
constexpr int kTurnMs = 20;

// Waits until `finished` holds, taking turns of the pump; `onTurn` (if any) runs on the calling
// thread after every turn, for progress shown there or a cancel decided there.
void WaitUntil(const std::function<bool()>& finished, const std::function<void()>& onTurn = {});

// Runs `work` on a thread of its own and waits for it as WaitUntil does; returns its result or
// rethrows what it threw, on the calling thread. For the first `quietMs` the caller only waits,
// taking no turn: work that ends that soon never lets the windows paint a state the caller is in
// only while it runs (a form laid out for printing).
template <class F>
auto Run(F&& work, const std::function<void()>& onTurn = {}, int quietMs = 0) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  std::packaged_task<R()> task(std::forward<F>(work));
  std::future<R> result = task.get_future();
  std::thread worker(std::move(task));
  if (quietMs > 0) result.wait_for(std::chrono::milliseconds(quietMs));
  try {
    WaitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, onTurn);
  } catch (...) {
    // An exception from onTurn: the work still has to end before its thread may go.
    worker.join();
    throw;
  }
  worker.join();
  return result.get();
}

// --- Started work: the caller goes on at once and hears of the outcome later.

namespace detail {
// Shared by a Job and the loop thread's list until its `done` has been taken or the Job dropped it.
class Started {
 public:
  virtual ~Started();
  virtual void Deliver() = 0;  // hands the outcome to `done`; loop thread, once
  std::thread worker;
  std::atomic<bool> ended{false};  // set on the worker's thread
  bool taken = false;              // loop thread only: delivered, being delivered, or dropped
};

template <class R, class Done>
class StartedWork final : public Started {
 public:
  StartedWork(std::future<R> result, Done done) : result_(std::move(result)), done_(std::move(done)) {}
  void Deliver() override { done_(std::move(result_)); }

 private:
  std::future<R> result_;
  Done done_;
};

void Enlist(std::shared_ptr<Started> started);
void Ended(Started& started);  // on the worker's thread, as its last act
}  // namespace detail

// The handle of started work. Going (or being assigned over) before `done` ran, it waits for the
// work to end, so its owner tells the work to stop first, and `done` never runs.
class Job {
 public:
  Job() = default;
  explicit Job(std::shared_ptr<detail::Started> started) : started_(std::move(started)) {}
  Job(Job&& other) noexcept = default;
  Job& operator=(Job&& other) noexcept;
  ~Job() { Drop(); }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Started, and its `done` has not run yet.
  bool Pending() const { return started_ && !started_->taken; }

 private:
  void Drop() noexcept;
  std::shared_ptr<detail::Started> started_;
};

// Runs `work` on a thread of its own and returns at once. Once it has ended, `done` gets its
// outcome as a std::future (get() returns the result or rethrows what the work threw) on the loop's
// thread, from a turn of whichever loop is turning then: the event loop, a dialog's, a wait's.
// Call on the loop's thread.
template <class F, class Done>
[[nodiscard]] Job Start(F&& work, Done&& done) {
  using R = std::invoke_result_t<F&>;
  std::packaged_task<R()> task(std::forward<F>(work));
  auto started = std::make_shared<detail::StartedWork<R, std::decay_t<Done>>>(task.get_future(),
                                                                              std::forward<Done>(done));
  detail::Started* own = started.get();  // outlives the thread: every owner joins it first
  started->worker = std::thread([task = std::move(task), own]() mutable {
    task();
    detail::Ended(*own);
  });
  detail::Enlist(started);
  return Job(std::move(started));
}

// For the loop: the `done` of one started work that has ended, its thread already gone, ready to
// run as an event; an empty function when none has ended. Oldest first.
std::function<void()> TakeEnded();
// Whether some started work has not had its `done` taken yet: the loop has something to wait for.
bool AnyStarted();
// Called on the worker's thread whenever started work ends, so a loop asleep until its next event
// wakes and takes it. Must be safe to call from any thread; none: the loop finds it at its next
// turn. Once SetWake returns, the wake it replaced is no longer being called.
void SetWake(void (*wake)());

}  // namespace aside
