#pragma once
// The splash window: two yellow lines on black inside red, white and red rings, shown while the
// other windows are built.
#include "main/program_state.h"
#include "platform/ui/vcl.h"

class TForm5 : public TForm {
 public:
  explicit TForm5(TComponent* AOwner);
  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TPanel* Panel3 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
};
