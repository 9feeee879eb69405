// The scans at scale, each beside the bare loop on the same draws in the same run: "Çekiliş Tara"
// (one click through the headless backend's routing, repaint included), a companion chart and a
// month's counts (a month button clicked the same way), on the sample table (-1), 100,000 and
// 1,000,000 draws. Each benchmark reports the bare loop's time
// (bare_ms, a mean over repeated runs) and its own time over it (ratio). Goal: ratio within 3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/scale/bare_draws.h"
#include "bench/shell/draw_tables.h"
#include "shared/draw_record.h"
#include "tests/support/program_windows.h"

namespace {

const std::int16_t kCheck[6] = {4, 9, 15, 23, 38, 41};

// The program's windows on an install folder of `draws` draws, and the same table read bare.
class Install {
 public:
  explicit Install(int draws) : install_(draws), ui_(StartHeadless()) {
    BuildProgramWindows();
    bare = ReadBareDraws(install_.Path(kDrawTableFile));
  }
  ~Install() { DestroyProgramWindows(ui_); }
  HeadlessBackend& ui() { return *ui_; }

  BareDraws bare;

 private:
  DrawInstall install_;
  std::unique_ptr<HeadlessBackend> ui_;
};

template <class Loop>
double MeanMs(Loop loop) {
  using Clock = std::chrono::steady_clock;
  int runs = 0;
  const Clock::time_point start = Clock::now();
  do {
    loop();
    ++runs;
  } while (Clock::now() - start < std::chrono::milliseconds(300) || runs < 5);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / runs;
}

void Report(benchmark::State& state, double programMs, double bareMs) {
  state.counters["bare_ms"] = bareMs;
  state.counters["ratio"] = programMs / bareMs;
}

double IterationMs(benchmark::State& state, std::chrono::steady_clock::duration spent) {
  return std::chrono::duration<double, std::milli>(spent).count() / static_cast<double>(state.iterations());
}

void BM_DrawScan(benchmark::State& state) {
  Install install(static_cast<int>(state.range(0)));
  for (int n : kCheck) install.ui().Click(Form1->CheckLabel(n));
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) install.ui().Click(Form1->Label[512]);
  const double programMs = IterationMs(state, std::chrono::steady_clock::now() - start);
  if (Form1->Table1->RecNo() != Form1->Table1->RecordCount()) state.SkipWithError("the scan stopped early");
  std::vector<std::int16_t> hits;
  Report(state, programMs, MeanMs([&] {
           BareDrawScan(install.bare, kCheck, hits);
           benchmark::DoNotOptimize(hits.data());
         }));
}

void BM_CompanionChart(benchmark::State& state) {
  Install install(static_cast<int>(state.range(0)));
  Application->CreateForm(Form2);
  Form2->Label250Click(nullptr);
  int n = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Form2->ShowCompanionChart(static_cast<std::int16_t>(1 + n++ % 49));
    benchmark::DoNotOptimize(CompanionCount[0]);
  }
  const double programMs = IterationMs(state, std::chrono::steady_clock::now() - start);
  int counts[49];
  int m = 0;
  Report(state, programMs, MeanMs([&] {
           BareCompanions(install.bare, 1 + m++ % 49, counts);
           benchmark::DoNotOptimize(counts);
         }));
}

void BM_MonthCount(benchmark::State& state) {
  Install install(static_cast<int>(state.range(0)));
  Form2->Show();
  int m = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) install.ui().Click(Form2->MonthLabel(1 + m++ % 12));
  const double programMs = IterationMs(state, std::chrono::steady_clock::now() - start);
  const std::vector<std::int32_t> days = ReadBareDays(install.bare);
  int counts[49];
  int b = 0;
  Report(state, programMs, MeanMs([&] {
           BareMonthCount(install.bare, days, 1 + b++ % 12, counts);
           benchmark::DoNotOptimize(counts);
         }));
}

BENCHMARK(BM_DrawScan)->Arg(-1)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompanionChart)->Arg(-1)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthCount)->Arg(-1)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
