#include "main/zuvana.h"

// Filled in with its own change; empty so the window builds and runs meanwhile.
void TForm1::Label451Click(int) {}
void TForm1::Label500Click(TObject*) {}
void TForm1::Label511Click(TObject*) {}
void TForm1::Label512Click(TObject*) {}
void TForm1::ClearColumnHitCell(int) {}
void TForm1::ClearIncompleteColumnHits() {}
void TForm1::ClearSelectedCouponHits() {}
void TForm1::ClearAllHitCells() {}
