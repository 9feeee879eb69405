// The printing window's heavier steps, through the headless backend's routing and repaint as a
// user's clicks would go: building the window (400 marks, a whole layout applied), the factory
// reset (the layout applied again), a block shift (200 marks moved) and a change of coupon
// (400 marks hidden, then one coupon's shown).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ui/headless/headless.h"
#include "printing/startup.h"
#include "printing/yaz.h"
#include "tests/support/temp_home.h"

namespace {

struct Window {
  Window() {
    ResetApplication();
    ResetProgramState();
    ui = std::make_unique<HeadlessBackend>();
    CreateWindows();
    Form1->Show();
    ui->Flush();
  }
  ~Window() {
    ResetApplication();
    ResetProgramState();
  }
  TempHome home;  // no files: the factory layout and empty coupons
  std::unique_ptr<HeadlessBackend> ui;
};

void BuildWindow(benchmark::State& state) {
  for (auto _ : state) Window window;
}
BENCHMARK(BuildWindow)->Unit(benchmark::kMillisecond);

void FactoryReset(benchmark::State& state) {
  Window window;
  for (auto _ : state) window.ui->Click(Form1->Button[6]);
}
BENCHMARK(FactoryReset)->Unit(benchmark::kMicrosecond);

void ShiftRightBlocks(benchmark::State& state) {
  Window window;
  window.ui->ClickTab(Form1->PageControl1, 2);
  bool right = true;
  for (auto _ : state) {
    window.ui->ClickUpDown(Form1->UpDown[3], right ? btNext : btPrev);
    right = !right;
  }
}
BENCHMARK(ShiftRightBlocks)->Unit(benchmark::kMicrosecond);

void ChangeCoupon(benchmark::State& state) {
  Window window;
  bool test = false;
  for (auto _ : state) {
    window.ui->Click(Form1->RadioButton[test ? 21 : 1]);
    test = !test;
  }
}
BENCHMARK(ChangeCoupon)->Unit(benchmark::kMicrosecond);

}  // namespace
