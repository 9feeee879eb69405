// Redrawing the twenty coupon panels touches 960 cells of a form holding 1,800 labels: the
// model side of that (setters, repaint bookkeeping, one coalesced repaint) must stay well
// under a millisecond.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/vcl.h"

namespace {

struct CouponForm {
  explicit CouponForm(bool autoSize) {
    form = new TForm(Application);
    form->SetClientSize(1000, 600);
    auto* box = new TScrollBox(form);
    box->Parent = form;
    box->SetBounds(4, 232, 812, 310);
    for (int k = 0; k < 20; ++k) {
      auto* panel = new TPanel(form);
      panel->Parent = box;
      panel->SetBounds(2 + 158 * (k % 5), 2 + 154 * (k / 5), 156, 152);
      for (int i = 0; i < 64; ++i) {
        auto* label = new TLabel(form);
        label->Name = "Label" + std::to_string(519 + 64 * k + i);
        label->Parent = panel;
        label->AutoSize = autoSize;
        label->SetBounds(24 + 18 * (i % 6), 20 + 16 * (i / 6), 16, 14);
        if (i >= 8 && i < 56) cells.push_back(label);
      }
    }
    while (form->ComponentCount() < 1800 + 21) {  // the rest of the window's labels
      auto* label = new TLabel(form);
      label->Parent = form;
    }
    form->Show();
  }
  TForm* form;
  std::vector<TLabel*> cells;  // 20 coupons x 48 number cells = 960
};

void RedrawCouponCells(benchmark::State& state) {
  HeadlessSession session;
  CouponForm window(state.range(0) != 0);
  std::vector<std::string> captions;
  for (int n = 1; n <= 49; ++n) captions.push_back(std::to_string(n));
  session.ui.Flush();
  int round = 0;
  for (auto _ : state) {
    ++round;
    int i = 0;
    for (TLabel* cell : window.cells) {
      cell->Caption = captions[(i + round) % 49];
      cell->Color = (round & 1) ? clRed : clWhite;
      cell->Font->Color = (round & 1) ? clYellow : clBlack;
      ++i;
    }
    session.ui.Flush();
  }
  state.counters["painted"] = session.ui.LastRepaintSize();
}
BENCHMARK(RedrawCouponCells)->Arg(0)->Arg(1)->ArgName("autosize")->Unit(benchmark::kMicrosecond);

}  // namespace
