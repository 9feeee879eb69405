// The statistics window on the headless backend: building it from the draw table, and the
// companion chart, which scans the main window's table with both windows' grids bound to it.
#include <benchmark/benchmark.h>

#include "bench/shell/draw_tables.h"
#include "main/analiz.h"
#include "main/startup.h"
#include "main/zuvana.h"
#include "platform/ui/headless/headless.h"

namespace {

// An install folder with `draws` draws (-1: the sample table) and the main window built on it.
class Install {
 public:
  explicit Install(int draws) : install_(draws) {
    ResetProgramState();
    Application->CreateForm(Form1);
  }
  ~Install() {
    ResetApplication();
    ResetProgramState();
  }

 private:
  DrawInstall install_;
  HeadlessSession session_;
};

void BM_BuildStatisticsWindow(benchmark::State& state) {
  Install install(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ResetStatisticsState();
    auto* window = new TForm2(Application);
    benchmark::DoNotOptimize(window->DrawCount);
    state.PauseTiming();
    delete window;
    state.ResumeTiming();
  }
}
// -1: the sample table of 3622 draws.
BENCHMARK(BM_BuildStatisticsWindow)->Arg(-1)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CompanionChart(benchmark::State& state) {
  Install install(static_cast<int>(state.range(0)));
  Application->CreateForm(Form2);
  Form2->Label250Click(nullptr);
  int n = 0;
  for (auto _ : state) {
    Form2->ShowCompanionChart(static_cast<std::int16_t>(1 + n++ % 49));  // a fresh image most times
    benchmark::DoNotOptimize(CompanionCount[0]);
  }
}
BENCHMARK(BM_CompanionChart)->Arg(-1)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
