// One click on a picking-grid number runs its whole chain: count, sync, limit, copy, store, the
// redraw of all 960 coupon cells with the identical-column pass, and the hit-cell clear. The
// click goes through the headless backend's routing and repaint, as a user's would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>

#include "main/zuvana.h"
#include "tests/support/program_windows.h"

namespace {

using Six = std::array<std::int16_t, 6>;

struct Window : ProgramWindows {
  // Coupon 1 is picked through its grids (the store rewrites it from them); the other coupons
  // are written straight into the sheet as complete columns.
  void FillSheet(const std::function<Six(int column)>& numbers) {
    for (int c = 0; c < kColumns; ++c)
      for (auto n : numbers(c)) Click(Form1->GridNumber(c, n));
    for (int k = 2; k <= kCoupons; ++k) {
      for (int c = 0; c < kColumns; ++c) {
        const Six six = numbers(8 * (k - 1) + c);
        std::copy(six.begin(), six.end(), CouponColumns[k - 1][c]);
        CouponPickCount[k - 1][c] = 6;
      }
    }
  }
};

// Picks and releases number 20 of column B in turn.
void ToggleLoop(benchmark::State& state, Window& window) {
  TLabel* label = Form1->GridNumber(1, 20);
  for (auto _ : state) window.Click(label);
}

void GridClickFewPicks(benchmark::State& state) {
  Window window;
  for (int n : {3, 17, 41}) window.Click(Form1->GridNumber(0, n));
  ToggleLoop(state, window);
}

void GridClickAllColumnsComplete(benchmark::State& state) {
  Window window;
  std::mt19937 random(7);
  std::array<Six, 160> columns;
  for (auto& six : columns) {
    std::array<std::int16_t, 49> all;
    for (int n = 0; n < 49; ++n) all[n] = static_cast<std::int16_t>(n + 1);
    std::shuffle(all.begin(), all.end(), random);
    std::copy_n(all.begin(), 6, six.begin());
  }
  window.FillSheet([&](int column) { return columns[column]; });
  // Column B holds six, so its free numbers are disabled: release and repick one of its own.
  TLabel* label = Form1->GridNumber(1, columns[1][0]);
  for (auto _ : state) window.Click(label);
}

// Worst case of the identical pass: all 160 columns hold the same six numbers.
void GridClickAllColumnsIdentical(benchmark::State& state) {
  Window window;
  window.FillSheet([](int) { return Six{4, 8, 15, 16, 23, 42}; });
  TLabel* label = Form1->GridNumber(1, 42);
  for (auto _ : state) window.Click(label);
}

}  // namespace

BENCHMARK(GridClickFewPicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridClickAllColumnsComplete)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridClickAllColumnsIdentical)->Unit(benchmark::kMicrosecond);
