#pragma once
// The about window: the product line on cream.
#include "main/program_state.h"
#include "platform/ui/vcl.h"

class TForm4 : public TForm {
 public:
  explicit TForm4(TComponent* AOwner);
  TLabel* Label2 = nullptr;
};
