// The start-up's own work on the headless backend: splash, the four windows (both draw-table
// components open, the draw count), splash gone, main window shown.
#include <benchmark/benchmark.h>

#include "bench/shell/draw_tables.h"
#include "main/startup.h"
#include "main/zuvana.h"
#include "platform/ui/headless/headless.h"

namespace {

void BM_StartUp(benchmark::State& state) {
  const DrawInstall install(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ResetProgramState();
    HeadlessSession session;
    if (!StartUp()) state.SkipWithError("start-up failed");
    Form1->Show();
  }
  ResetProgramState();
}
// -1: the sample table of 3622 draws.
BENCHMARK(BM_StartUp)->Arg(-1)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
