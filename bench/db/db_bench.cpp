// Opening and walking draw tables. Goals: the 3,622-draw sample opens and loads in under 20 ms,
// 100,000 draws in under 300 ms; a walk of 10,000 records with a listening data source stays well
// under 5 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/db/db.h"
#include "tools/drawtable/draw_table_writer.h"

namespace fs = std::filesystem;

namespace {

// A folder of generated draw tables, made once per run and removed at exit.
class GeneratedTables {
 public:
  static const std::string& Folder(int draws) {
    static GeneratedTables tables;
    auto it = tables.folders_.find(draws);
    if (it == tables.folders_.end()) it = tables.folders_.emplace(draws, tables.Make(draws)).first;
    return it->second;
  }
  ~GeneratedTables() {
    std::error_code ec;
    for (auto& [draws, folder] : folders_) fs::remove_all(folder, ec);
  }

 private:
  std::string Make(int count) {
    std::string pattern = (fs::temp_directory_path() / "dbbench-XXXXXX").string();
    std::string folder = mkdtemp(pattern.data());
    std::vector<drawtable::Draw> draws(count);
    long day = dates::DaysFromCivil(1982, 6, 12);
    unsigned seed = 649;
    for (auto& draw : draws) {
      draw.date = dates::CivilFromDays(day);
      day += 3 + (seed % 2);  // two draws a week
      for (int& n : draw.numbers) n = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 49 + 1;
    }
    drawtable::WriteDrawTable((fs::path(folder) / "sayisal.DB").string(), draws);
    return folder;
  }

  std::map<int, std::string> folders_;
};

// The main window's table with its persistent fields.
void SetUpDrawTable(TTable& table, const std::string& folder) {
  table.DatabaseName = folder;
  table.TableName = "sayisal.db";
  table.CachedUpdates = true;
  for (const char* name : {"R1", "R2", "R3", "R4", "R5", "R6", "SS"}) table.AddField<TSmallintField>(name);
  table.AddField<TDateField>("TARIH");
  table.AddField<TStringField>("ÇEKILIS", 12);
  for (const char* name : {"B66", "B6", "B5", "B55", "B4", "B44", "B3", "B33"}) table.AddField<TStringField>(name, 22);
}

void OpenAndClose(benchmark::State& state, const std::string& folder) {
  TTable table;
  SetUpDrawTable(table, folder);
  for (auto _ : state) {
    table.Open();
    benchmark::DoNotOptimize(table.RecordCount());
    table.Close();
  }
}

void BM_OpenSampleTable(benchmark::State& state) { OpenAndClose(state, ZUV_SAMPLE_TABLE_DIR); }
BENCHMARK(BM_OpenSampleTable)->Unit(benchmark::kMillisecond);

void BM_OpenGeneratedTable(benchmark::State& state) {
  OpenAndClose(state, GeneratedTables::Folder(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OpenGeneratedTable)->Arg(100000)->Unit(benchmark::kMillisecond);

class NoOpLink : public TDataLink {
 public:
  void DataSetChanged() override { benchmark::ClobberMemory(); }
};

// First/Next until Eof over 10,000 records with a data source and a listening link; with
// state.range(0) == 1 each step also reads R1..R6 as the statistics do.
void BM_Walk(benchmark::State& state) {
  TTable table;
  SetUpDrawTable(table, GeneratedTables::Folder(10000));
  TDataSource source;
  NoOpLink link;
  source.AddLink(&link);
  source.DataSet = &table;
  table.Open();
  TField* numbers[6];
  for (int i = 0; i < 6; ++i) numbers[i] = table.FieldByName("R" + std::to_string(i + 1));
  bool read = state.range(0) == 1;
  for (auto _ : state) {
    long sum = 0;
    for (table.First(); !table.Eof(); table.Next())
      if (read)
        for (TField* field : numbers) sum += field->AsInteger;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * table.RecordCount());
}
BENCHMARK(BM_Walk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
