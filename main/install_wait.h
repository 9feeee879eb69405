#pragma once
// The small window a start shows while another run of the program installs a new draw table:
// it says what the start waits for, and its button (or its close box) ends the wait, and with
// it the program, before any file is touched.
#include <string>

#include "platform/ui/vcl.h"

class TInstallWaitForm : public TForm {
 public:
  // `who`: who updates, as WhoUpdates (install_lock.h) says it.
  TInstallWaitForm(TComponent* AOwner, const std::string& who);
  TLabel* Label1 = nullptr;
  TButton* Button1 = nullptr;  // "Programı kapat"
  bool Stopped() const { return stopped_; }
  // Shows the window right under `above` (the splash), so the splash stays in sight.
  void ShowBelow(const TForm& above);

 private:
  bool stopped_ = false;
};
