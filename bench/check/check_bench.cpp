// "Kupon Tara" over a sheet of 160 complete columns and "Çekiliş Tara" over the sample draw table
// (3,622 draws), each as one click through the headless backend's routing and repaint; the draw
// scan's grids repaint once, over the counts it stored.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "main/zuvana.h"
#include "tests/support/program_windows.h"

namespace {

struct Window : ProgramWindows {
  Window() {
    for (int n : {4, 9, 15, 23, 38, 41}) ui->Click(Form1->CheckLabel(n));
  }
};

// Every column complete, with 0 to 6 of the check numbers, so every look is set.
void CouponScanOverFullSheet(benchmark::State& state) {
  Window window;
  const std::int16_t check[6] = {4, 9, 15, 23, 38, 41}, others[6] = {1, 2, 3, 5, 6, 7};
  for (int k = 0; k < kCoupons; ++k) {
    for (int c = 0; c < kColumns; ++c) {
      const int hits = (k + c) % 7;
      for (int i = 0; i < kPlaces; ++i) CouponColumns[k][c][i] = i < hits ? check[i] : others[i];
      CouponPickCount[k][c] = 6;
    }
  }
  for (auto _ : state) {
    // Hidden again, as a change of the check numbers leaves them, so every scan repaints 160 cells.
    state.PauseTiming();
    Form1->ClearAllHitCells();
    window.ui->Flush();
    state.ResumeTiming();
    window.ui->Click(Form1->Label[511]);
  }
  if (Form1->HitCell(20, 7)->Caption.get().empty()) state.SkipWithError("no count was shown");
}

void DrawScanOverSampleTable(benchmark::State& state) {
  Window window;
  for (auto _ : state) window.ui->Click(Form1->Label[512]);
  if (Form1->Table1->RecNo() != Form1->Table1->RecordCount()) state.SkipWithError("the scan stopped early");
  state.counters["draws"] = Form1->Table1->RecordCount();
}

BENCHMARK(CouponScanOverFullSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawScanOverSampleTable)->Unit(benchmark::kMillisecond);

}  // namespace
