// Walking a draw table with data-aware controls bound to it. Goal: a walk of 10,000 records with
// a bound draw grid stays under 5 ms; the controls only ask for a repaint on each move and paint
// once afterwards.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/dbctrls/dbctrls.h"
#include "platform/ui/headless/headless.h"
#include "tools/drawtable/draw_table_writer.h"

namespace fs = std::filesystem;

namespace {

class TableFolder {
 public:
  explicit TableFolder(int count) {
    std::string pattern = (fs::temp_directory_path() / "dbctrlsbench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::vector<drawtable::Draw> draws(count);
    long day = dates::DaysFromCivil(1982, 6, 12);
    for (int i = 0; i < count; ++i) {
      draws[i].date = dates::CivilFromDays(day);
      day += 3 + i % 2;
      for (int k = 0; k < 6; ++k) draws[i].numbers[k] = (i * 7 + k * 8) % 49 + 1;
    }
    drawtable::WriteDrawTable((fs::path(path_) / "sayisal.DB").string(), draws);
  }
  ~TableFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TDBGrid* DrawGrid(TForm* form, TDataSource* source) {
  auto* grid = new TDBGrid(form);
  grid->Parent = form;
  grid->SetBounds(10, 10, 319, 206);
  grid->Options = dgColLines | dgRowLines | dgRowSelect;
  for (const char* field : {"ÇEKILIS", "TARIH", "R1", "R2", "R3", "R4", "R5", "R6", "SS"}) {
    TColumn* column = grid->Columns->Add();
    column->FieldName = field;
    column->Width = 20;
    column->Alignment = taCenter;
  }
  grid->DataSource = source;
  return grid;
}

// range(0): 1 = the main window's grid; 2 = also the statistics window's grid and its sixteen
// texts. range(1): 1 = paint once after the walk.
void BM_WalkWithBoundControls(benchmark::State& state) {
  static TableFolder folder(10000);
  HeadlessSession session;
  TTable table;
  table.DatabaseName = folder.Path();
  table.TableName = "sayisal.db";
  TDataSource source;
  source.DataSet = &table;
  table.Open();
  auto* form = new TForm(Application);
  form->SetClientSize(1000, 700);
  TDBGrid* grid = DrawGrid(form, &source);
  if (state.range(0) == 2) {
    DrawGrid(form, &source)->Left = 400;
    const char* fields[] = {"TARIH", "ÇEKILIS", "R1", "R2", "R3", "R4", "R5", "R6",
                            "B6",    "B66",     "B5", "B55", "B4", "B44", "B3", "B33"};
    for (int i = 0; i < 16; ++i) {
      auto* text = new TDBText(form);
      text->Parent = form;
      text->SetBounds(10 + (i % 4) * 100, 300 + (i / 4) * 25, 90, 20);
      text->DataSource = &source;
      text->DataField = fields[i];
    }
  }
  form->Show();
  session.ui.Flush();
  const bool paint = state.range(1) == 1;
  for (auto _ : state) {
    for (table.First(); !table.Eof(); table.Next()) {
    }
    if (paint) session.ui.Flush();
  }
  if (grid->Row() != 9999) state.SkipWithError("the grid did not follow the walk");
  state.SetItemsProcessed(state.iterations() * table.RecordCount());
}
BENCHMARK(BM_WalkWithBoundControls)->Args({1, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMicrosecond);

// One paint of the draw grid: every visible cell through the default drawing.
void BM_PaintDrawGrid(benchmark::State& state) {
  static TableFolder folder(1000);
  HeadlessSession session;
  TTable table;
  table.DatabaseName = folder.Path();
  table.TableName = "sayisal.db";
  TDataSource source;
  source.DataSet = &table;
  table.Open();
  auto* form = new TForm(Application);
  TDBGrid* grid = DrawGrid(form, &source);
  form->Show();
  for (auto _ : state) benchmark::DoNotOptimize(grid->PaintNow().size());
}
BENCHMARK(BM_PaintDrawGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
