#pragma once
// Work that may take long (a network request, a print job) runs on a thread of its own while the
// calling thread keeps taking turns of the installed pump: in the programs, the event loop, so the
// windows repaint and answer while the work is pending. One mechanism for every such wait.
//
// The work itself must end on its own (time limits, a cancel flag it checks): waiting is never
// cut short from outside, as a thread cannot be abandoned safely.
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

namespace aside {

// One turn of the caller's loop, waiting at most `maxWaitMs` for something to happen.
using Pump = std::function<void(int maxWaitMs)>;

// The UI installs its event loop's turn; with none installed, waiting callers only sleep.
// Returns the pump installed before.
Pump SetPump(Pump pump);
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

}  // namespace aside
