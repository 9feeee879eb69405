#include "main/zuvana.h"

// Filled in with its own change; empty so the window builds and runs meanwhile.
void TForm1::Label519Click(int, int) {}
void TForm1::StoreGridToCoupon() {}
void TForm1::LoadCouponToGrid() {}
void TForm1::ShowGridState() {}
void TForm1::CopyColumnToCoupon(int) {}
