#pragma once
// The about window: the product line on cream.
#include "platform/ui/vcl.h"

class TForm4 : public TForm {
 public:
  explicit TForm4(TComponent* AOwner);
  TLabel* Label2 = nullptr;
};

extern TForm4*& Form4;  // in the main program's state (program_state.h)
