#include "main/zuvana.h"

// Filled in with its own change; empty so the window builds and runs meanwhile.
void TForm1::RefreshCouponPanels() {}
