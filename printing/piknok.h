#pragma once
// The dot-pitch window: prints a bar exactly 700 window pixels tall, so the user can measure how
// large one window pixel comes out on paper (the length in centimetres divided by 70 is the dot
// pitch in millimetres).
#include <array>

#include "platform/ui/form_building.h"
#include "platform/ui/vcl.h"
#include "printing/program_state.h"

class TForm2 : public TForm, public NumberedControls<TForm2> {
 public:
  explicit TForm2(TComponent* AOwner);

  std::array<TPanel*, 3> Panel{};
  TAnimate* Animate1 = nullptr;  // the measuring bar
  TButton* Button1 = nullptr;
  TLabel* Label1 = nullptr;

  void Button1Click(TObject* Sender);  // "Yazdır"
  void PrintDotPitchBar();
};
