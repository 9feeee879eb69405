#include "main/zuvana.h"

// Filled in with its own change; empty so the window builds and runs meanwhile.
void TForm1::Panel15Click(int) {}
void TForm1::SpeedButton1Click(int) {}
void TForm1::CheckBox1Click(int) {}
void TForm1::Button1Click(TObject*) {}
void TForm1::Button2Click(TObject*) {}
void TForm1::Button3Click(TObject*) {}
void TForm1::SelectCoupon(int) {}
void TForm1::ShowRandomFlags() {}
void TForm1::ClearSelectedCoupon() {}
void TForm1::RandomFill() {}
