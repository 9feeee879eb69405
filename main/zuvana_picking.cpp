#include "main/zuvana.h"

// Filled in with its own change; empty so the window builds and runs meanwhile.
void TForm1::Label1Click(int, int) {}
void TForm1::Label501Click(int) {}
void TForm1::Label401Click(int) {}
void TForm1::Label450Click(TObject*) {}
void TForm1::Label509Click(TObject*) {}
void TForm1::Label510Click(TObject*) {}
void TForm1::ClearBankoPanel() {}
void TForm1::CountBankoAndExcluded() {}
void TForm1::SyncBankoPanelVisibility() {}
void TForm1::CountColumnPicks(int) {}
void TForm1::LimitColumnPicks(int) {}
void TForm1::ApplyBankoToColumn(int) {}
void TForm1::ClearColumn(int) {}
