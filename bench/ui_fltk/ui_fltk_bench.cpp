// Painting the main window's 1,800 labels on a real X server (run it under xvfb-run): one full
// repaint must stay under a frame (16 ms), and redrawing the twenty coupon panels well under.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/fltk/fltk_backend.h"
#include "platform/ui/vcl.h"

namespace {

// Builds a copy of the main window's layout on the FLTK backend and times two things on a live X
// display: a forced repaint of the whole form, and a rewrite of the 960 coupon cells followed by
// painting only what is pending. Every control is made through Add and Cell, and MainWindow keeps
// the coupon number cells that the redraw loop walks. Session installs the backend before any
// control exists. Each benchmark checks for a display first and skips with an error when none is
// set.
constexpr TColor kFreeNumber = 0xF4CEFD;

// The form is the owner of every control, so each one is counted by ComponentCount; the parent can
// be the form itself or a panel.
template <class T>
T* Add(TForm* form, TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new T(form);
  control->Parent = parent;
  control->SetBounds(left, top, width, height);
  return control;
}

// AutoSize is switched off so that the given width and height stay fixed whatever the caption
// says.
TLabel* Cell(TForm* form, TWinControl* parent, int left, int top, int width, int height, const std::string& text,
             TColor color, TColor textColor) {
  auto* label = Add<TLabel>(form, parent, left, top, width, height);
  label->AutoSize = false;
  label->Alignment = taCenter;
  label->Font->Name = "Arial";
  label->Font->Height = -11;
  label->Font->Style = fsBold;
  label->Font->Color = textColor;
  label->Color = color;
  label->Caption = text;
  return label;
}

// The main window's shape: eight picking grids, the banko and check panels, twenty coupon
// panels in a scroll box.
struct MainWindow {
  // Labels built here: 8 grids of 50, 2 panels of 50 and 20 coupons of 64 make 1,780. The other 31
  // components are 8 grids, 2 panels, the scroll box and 20 coupon panels, so the padding loop
  // adds 20 labels.
  MainWindow() {
    form = new TForm(Application);
    form->Width = 1009;
    form->Height = 655;
    for (int c = 0; c < 8; ++c) {
      // Grids sit two to a column: c runs over 0..7, giving x of 6, 155, 304 or 453 and y of 26 or
      // 128.
      auto* grid = Add<TPanel>(form, form, 6 + 149 * (c / 2), 26 + 102 * (c % 2), 147, 100);
      grid->Color = clWhite;
      // Numbers go seven to a row, so n = 8 starts the second row at x 2, y 28.
      for (int n = 1; n <= 50; ++n)
        Cell(form, grid, 2 + 21 * ((n - 1) % 7), 16 + 12 * ((n - 1) / 7), 20, 11, std::to_string(n), kFreeNumber, clRed);
    }
    for (int p = 0; p < 2; ++p) {
      auto* panel = Add<TPanel>(form, form, 817, 232 + 142 * p, 154, 140);
      panel->Color = 0x383838;
      for (int n = 1; n <= 50; ++n)
        Cell(form, panel, 4 + 21 * ((n - 1) % 7), 18 + 12 * ((n - 1) / 7), 20, 11, std::to_string(n), kFreeNumber, clRed);
    }
    auto* box = Add<TScrollBox>(form, form, 4, 232, 812, 310);
    box->Color = 0xB5FBF8;
    for (int k = 0; k < 20; ++k) {
      auto* panel = Add<TPanel>(form, box, 2 + 158 * (k % 5), 2 + 154 * (k / 5), 156, 152);
      panel->Caption = std::to_string(k + 1) + ". Kupon";
      panel->VerticalAlignment = taAlignTop;
      panel->Color = clSkyBlue;
      // Each of the eight rows has a letter cell, six number cells and a trailing cell, so 6 × 8 ×
      // 20 = 960 cells are collected.
      for (int c = 0; c < 8; ++c) {
        Cell(form, panel, 4, 20 + 16 * c, 16, 14, std::string(1, char('A' + c)), clWhite, clRed);
        for (int i = 0; i < 6; ++i)
          cells.push_back(Cell(form, panel, 24 + 18 * i, 20 + 16 * c, 16, 14, "", clWhite, clBlack));
        Cell(form, panel, 134, 20 + 16 * c, 16, 14, "", clBlack, clWhite);
      }
    }
    while (form->ComponentCount() < 1800 + 31) Cell(form, form, 700, 30, 10, 10, "_", clBtnFace, clBlack);
    form->Left = 0;
    form->Top = 0;
    form->Show();
  }
  TForm* form;
  std::vector<TLabel*> cells;  // 20 coupons x 48 number cells
};

// The benchmarks declare Session before MainWindow, so the backend is set before any control is
// created.
struct Session {
  Session() {
    ResetApplication();
    SetBackend(&ui);
  }
  ~Session() { ResetApplication(); }
  FltkBackend ui;
};

// Only checks that DISPLAY is set; if it is not, the loop never runs.
bool HaveDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("needs an X display (xvfb-run)");
  return false;
}

void FullRepaintOfMainWindow(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  Session session;
  MainWindow window;
  // Pending messages are processed before timing starts, so showing the window is not counted in
  // the timed loop.
  for (int i = 0; i < 5; ++i) session.ui.ProcessMessages();
  for (auto _ : state) session.ui.RepaintNow(window.form);
  // This is a fixed figure, the label count the constructor pads to; it is not read back from the
  // backend.
  state.counters["labels"] = 1800;
}
BENCHMARK(FullRepaintOfMainWindow)->Unit(benchmark::kMillisecond);

void RedrawCouponCells(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  Session session;
  MainWindow window;
  for (int i = 0; i < 5; ++i) session.ui.ProcessMessages();
  int round = 0;
  for (auto _ : state) {
    ++round;
    int i = 0;
    for (TLabel* cell : window.cells) {
      // Every caption changes each round: cell i shows 1 + (i + round) % 49, so in round 1 cell 0
      // shows 2 and cell 48 shows 1.
      cell->Caption = std::to_string(1 + (i++ + round) % 49);
      cell->Color = (round & 1) ? clRed : clWhite;
    }
    // Each timed round includes one paint of the pending changes, made after all 960 cells have
    // been set.
    session.ui.PaintPending();
  }
}
BENCHMARK(RedrawCouponCells)->Unit(benchmark::kMillisecond);

}  // namespace
