#include "main/zuvana.h"

// Filled in with its own change; empty so the window builds and runs meanwhile.
void TForm1::FormActivate(TObject*) {}
void TForm1::Button4Click(TObject*) {}
void TForm1::Button5Click(TObject*) {}
void TForm1::Button6Click(TObject*) {}
void TForm1::Button7Click(TObject*) {}
void TForm1::Button8Click(TObject*) {}
void TForm1::Button9Click(TObject*) {}
void TForm1::Timer1Timer(TObject*) {}
void TForm1::Timer2Timer(TObject*) {}
