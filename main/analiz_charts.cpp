// The chart area: the overall chart and the companion chart of each number, one image each, all
// in one place; the two view buttons decide which may show and whether the number selectors
// take clicks.
#include "main/analiz.h"
#include "main/number_chart.h"
#include "main/zuvana.h"

namespace {
constexpr int kChartImages = 50;
}  // namespace

// Stacked in this order, Image50 on top; an image without a picture shows what lies below.
void TForm2::CreateChartArea() {
  TPanel* panel = NewPanel(5, this, 2, 2, 1078, 256, clWhite);
  for (int i = 1; i <= kChartImages; ++i) NewNumbered<TImage>(Image, "Image", i, panel, 10, 7, 1052, 240);
}

void TForm2::HideAllCharts() {
  for (int i = 1; i <= kChartImages; ++i) Image[i]->Visible = false;
}

void TForm2::ResetNumberSelectors() {
  for (int n = 1; n <= kNumbers; ++n) NumberSelector(n)->Font->Color = clRed;
  for (int n = 1; n <= kNumbers; ++n) NumberSelector(n)->Color = FreeNumberColor;
}

// "Rakam Analizi": the overall chart goes, a companion chart on show stays, the selectors open.
void TForm2::Label250Click(TObject*) {
  ResetNumberSelectors();
  Label[250]->Color = clRed;
  Label[250]->Font->Color = clWhite;
  Label[301]->Font->Color = clWhite;
  Label[301]->Color = clGreen;
  Image[1]->Visible = false;
  for (int n = 1; n <= kNumbers; ++n) NumberSelector(n)->Enabled = true;
}

// "Çekiliş Analizi": only the overall chart, and no selector takes a click.
void TForm2::Label301Click(TObject*) {
  ResetNumberSelectors();
  Label[250]->Color = clGreen;
  Label[301]->Color = clRed;
  Label[250]->Font->Color = clWhite;
  Label[301]->Font->Color = clWhite;
  HideAllCharts();
  Image[1]->Visible = true;
  for (int n = 1; n <= kNumbers; ++n) NumberSelector(n)->Enabled = false;
}

void TForm2::Label201Click(int n) { ShowCompanionChart(static_cast<std::int16_t>(n)); }

// Counts afresh over the main window's table at every click, leaving it on its last record, and
// draws over the image's earlier picture.
void TForm2::ShowCompanionChart(std::int16_t N) {
  ResetNumberSelectors();
  NumberSelector(N)->Color = clRed;
  NumberSelector(N)->Font->Color = clWhite;
  CompanionCount.fill(0);
  HideAllCharts();
  TImage* image = Image[N + 1];
  image->Visible = true;
  TCanvas* canvas = image->Canvas;
  DrawChartFrame(*canvas, IntToStr(N) + " Rakamı ile Gelen Rakamların Analizi", 450);
  TTable& table = *Form1->Table1;
  table.First();
  const DrawColumns draws = MainTableDraws();
  for (std::size_t record = 0; record < draws.size(); ++record)
    if (draws.Holds(record, N)) ::CountCompanions(draws[record], CompanionCount);
  table.Last();
  DrawChartData(*canvas, CompanionCount, N);
}

DrawColumns TForm2::MainTableDraws() const { return Form1->ReadDrawColumns(); }
