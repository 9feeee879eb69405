#pragma once
// The statistics window. Built once at start-up, hidden until "İstatistik" shows it; its
// start-up statistics come from its own view of the draw table and are never computed again in a
// run. The companion charts and the group analysis scan the main window's table at each click,
// the monthly counts this window's own.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/draw_table.h"
#include "main/program_state.h"
#include "main/stats_logic.h"
#include "platform/db/db.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/ui/form_building.h"
#include "platform/ui/vcl.h"

class TForm2 : public TForm, public DrawNumberFields, public NumberedControls<TForm2> {
 public:
  explicit TForm2(TComponent* AOwner);

  // Controls by their resource numbers; index 0 stays null.
  std::array<TLabel*, 482> Label{};
  std::array<TPanel*, 8> Panel{};
  std::array<TDBText*, 17> DBText{};
  // Image1 the overall chart, Image(n + 1) the companion chart of n.
  std::array<TImage*, 51> Image{};
  TDBGrid* DBGrid1 = nullptr;
  TTimer* Timer1 = nullptr;

  // Its own view of the draw table, apart from the main window's; no control shows it.
  std::unique_ptr<TTable> Table1;  // Table1R1 .. Table1R6 from DrawNumberFields
  TDateField* Table1TARIH = nullptr;

  // Draws whose R1 is not 55, counted while the window is built; the version check compares it.
  DrawTally DrawCount = 0;

  // Controls found by rule: number n = 1..49, list row r = 1..49, month m = 1..12, place i = 0..5.
  TLabel* NumberLabel(int n) const { return Label[n]; }
  TLabel* FrequencyLabel(int n) const { return Label[50 + n]; }      // KKG
  TLabel* DrawsSinceLabel(int n) const { return Label[366 + n]; }    // KHÖG
  TLabel* ScoreLabel(int n) const { return Label[415 + n]; }         // YİP
  TLabel* MonthCountLabel(int n) const { return Label[317 + n]; }    // AYP
  TLabel* NumberSelector(int n) const { return Label[200 + n]; }
  TLabel* GroupSelector(int n) const { return Label[250 + n]; }
  TLabel* ListNumberLabel(int r) const { return Label[100 + r]; }
  TLabel* ListCountLabel(int r) const { return Label[150 + r]; }
  TLabel* ResultBox(int i) const { return Label[302 + i]; }
  TLabel* MonthLabel(int m) const { return Label[m == 1 ? 316 : m == 2 ? 317 : 464 + m]; }

  // --- Window (analiz.cpp)
  void FormActivate(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Label315Click(TObject* Sender);  // "Yardım"

  // --- Chart views and companion charts (analiz_charts.cpp)
  void Label250Click(TObject* Sender);  // "Rakam Analizi"
  void Label301Click(TObject* Sender);  // "Çekiliş Analizi"
  void HideAllCharts();
  void ResetNumberSelectors();
  // Families of handlers are one method each, named after their first member.
  void Label201Click(int n);  // number selector n
  void ShowCompanionChart(std::int16_t N);

  // --- Frequency list, group analysis, monthly counts (analiz_lists.cpp)
  void Label200Click(TObject* Sender);  // "En Çok Gelen"
  void Label150Click(TObject* Sender);  // "En Az Gelen"
  void PlaceListRow();
  void Label251Click(int n);            // group selector n
  void Label50Click(TObject* Sender);   // "Temizle"
  void Label300Click(TObject* Sender);  // "Grup Analizi"
  void CollectGroupPicks();
  void CountGroupMatches();
  void Label316Click(int m);  // month label m
  void ResetMonthLabels();
  void ClearMonthCounts();
  void CountMonthNumbers();

 private:
  // Construction, in analiz.cpp.
  void CreateTable();
  void CreateDrawGrid();
  void CreateNumberTable();
  void CreateFrequencyList();
  void CreateCommandPanel();
  void CreateDrawPanel();
  void CreateChartArea();
  void BindHandlers();
  TDBText* NewDBText(int number, const char* field, int left, int top, int width, int height);
  void CreateSelectors(TPanel* panel, int base, bool enabled);

  // Start-up statistics, in analiz_startup.cpp.
  void ComputeStartupStatistics();
  std::vector<DrawNumbers> ReadOwnTable();
  void ShowStartupStatistics();

  void ListByFrequency(bool mostFirst);
  // R1..R6 of every record of the main window's table.
  DrawColumns MainTableDraws() const;
};
