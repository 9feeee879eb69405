// The statistics the window computes once, while it is built, from its own view of the draw
// table: draw count, draws since each number was last seen, frequencies, the overall chart, the
// mean and the scores.
#include "main/analiz.h"
#include "main/number_chart.h"

void TForm2::ComputeStartupStatistics() {
  const std::vector<DrawNumbers> draws = ReadOwnTable();
  DrawCountReal = CountRealDraws(draws);
  DrawCount = DrawCountOf(DrawCountReal);
  AddDrawsSinceSeen(draws, DrawsSinceSeen);
  CountFrequencies(draws, NumberFrequency);
  DrawNumberChart(*Image[1]->Canvas.get(), "Çekiliş Analizi", 500, ChartCounts(NumberFrequency.data() + 1, kNumbers), 0);
  for (int n = 1; n <= kNumbers; ++n) FrequencyReal[n] = NumberFrequency[n];
  MeanFrequency = MeanOf(FrequencyReal);
  ShowStartupStatistics();
}

// Every record in the table's order; the table is left past its last record.
std::vector<DrawNumbers> TForm2::ReadOwnTable() {
  Table1->Open();
  Table1->First();
  const DrawColumns columns = ReadDrawColumns();
  std::vector<DrawNumbers> draws(columns.size());
  for (std::size_t record = 0; record < columns.size(); ++record) draws[record] = columns[record];
  Table1->Last();
  return draws;
}

void TForm2::ShowStartupStatistics() {
  for (int n = 1; n <= kNumbers; ++n) {
    DrawsSinceLabel(n)->Caption = FloatToStr(DrawsSinceSeen[n]);
    FrequencyLabel(n)->Caption = IntToStr(NumberFrequency[n]);
  }
  Label[466]->Caption = FormatFloat("0.0", MeanFrequency);
  for (int n = 1; n <= kNumbers; ++n) {
    YipScore = YipScoreOf(FrequencyReal[n], DrawsSinceSeen[n], DrawCountReal, MeanFrequency);
    ScoreLabel(n)->Caption = FormatFloat("0.000", YipScore);
    SetLook(ScoreLabel(n), YipScoreLook(YipScore));
  }
}
