#include "platform/sysutils/aside.h"

#include <algorithm>
#include <chrono>

namespace aside {

namespace {
Pump& Installed() {
  static Pump pump;
  return pump;
}
}  // namespace

Pump SetPump(Pump pump) { return std::exchange(Installed(), std::move(pump)); }

void PumpOnce(int maxWaitMs) {
  if (Installed())
    Installed()(maxWaitMs);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(maxWaitMs, 5)));
}

void WaitUntil(const std::function<bool()>& finished, const std::function<void()>& onTurn) {
  while (!finished()) {
    PumpOnce(kTurnMs);
    if (onTurn) onTurn();
  }
}

}  // namespace aside
