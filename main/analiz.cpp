#include "main/analiz.h"

#include "main/draw_table.h"
#include "main/zuvana.h"
#include "platform/os/paths.h"
#include "shared/window_size.h"

TForm2* Form2 = nullptr;
std::int32_t StatsSavedWidth = 0;
std::int32_t StatsSavedHeight = 0;

namespace {
constexpr const char* kSizeFile = "zuvmar4.dll";
}

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {
  Name = "Form2";
  Caption = "İstatistik ve Grafik Analizi";
  Width = 1091;
  Height = 662;
  Position = poDesktopCenter;
  Color = clBtnFace;
  Font->Name = "Tahoma";
  Font->Height = -11;
  AutoScroll = true;
  HorzScrollBar->Tracking = true;
  VertScrollBar->Tracking = true;
  OnActivate = [this](TObject* s) { FormActivate(s); };

  Timer1 = new TTimer(this);
  Timer1->Name = "Timer1";
  Timer1->Interval = 3000;
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

  CreateTable();
  CountDraws();
  ReadWindowSize(os::InstallPath(kSizeFile), *this, StatsSavedWidth, StatsSavedHeight);
}

void TForm2::CreateTable() {
  Table1 = std::make_unique<TTable>();
  Table1->Name = "Table1";
  PointAtDrawTable(*Table1);
  DeclareStatsFields(*Table1);
  Table1R1 = DeclaredField<TSmallintField>(*Table1, "R1");
  Table1R2 = DeclaredField<TSmallintField>(*Table1, "R2");
  Table1R3 = DeclaredField<TSmallintField>(*Table1, "R3");
  Table1R4 = DeclaredField<TSmallintField>(*Table1, "R4");
  Table1R5 = DeclaredField<TSmallintField>(*Table1, "R5");
  Table1R6 = DeclaredField<TSmallintField>(*Table1, "R6");
  Table1TARIH = DeclaredField<TDateField>(*Table1, "TARIH");
  Table1->Open();
}

void TForm2::CountDraws() {
  double count = 0;
  Table1->Open();
  Table1->First();
  while (!Table1->Eof()) {
    if (Table1R1->AsInteger != 55) count += 1;
    Table1->Next();
  }
  DrawCount = static_cast<std::int16_t>(static_cast<std::int32_t>(count));  // kept to 16 bits, as stored
}

// Whichever of the two windows was activated last stays above the other.
void TForm2::FormActivate(TObject*) {
  FormStyle = fsStayOnTop;
  if (Form1) Form1->FormStyle = fsNormal;
}

void TForm2::Timer1Timer(TObject*) {
  SaveWindowSize(os::InstallPath(kSizeFile), *this, StatsSavedWidth, StatsSavedHeight);
}
