#pragma once
// The statistics window. Built once at start-up, hidden until "İstatistik" shows it; its
// statistics come from its own view of the draw table and are never computed again in a run.
#include <cstdint>
#include <memory>

#include "platform/db/db.h"
#include "platform/ui/vcl.h"

class TForm2 : public TForm {
 public:
  explicit TForm2(TComponent* AOwner);

  // Its own view of the draw table, apart from the main window's.
  std::unique_ptr<TTable> Table1;
  TSmallintField* Table1R1 = nullptr;
  TSmallintField* Table1R2 = nullptr;
  TSmallintField* Table1R3 = nullptr;
  TSmallintField* Table1R4 = nullptr;
  TSmallintField* Table1R5 = nullptr;
  TSmallintField* Table1R6 = nullptr;
  TDateField* Table1TARIH = nullptr;
  TTimer* Timer1 = nullptr;

  // Draws whose R1 is not 55, counted while the window is built; the version check compares it.
  std::int16_t DrawCount = 0;

  void FormActivate(TObject* Sender);
  void Timer1Timer(TObject* Sender);

 private:
  void CreateTable();
  void CountDraws();
};

extern TForm2* Form2;
// The window's size as last read from or written to "zuvmar4.dll".
extern std::int32_t StatsSavedWidth;
extern std::int32_t StatsSavedHeight;
