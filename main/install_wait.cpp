/*
 * Builds the always-on-top notice shown while another run installs, and places it under the
 * splash. The label names who updates and the longest wait in whole minutes, taken from
 * kInstallLockWait. The button and the close box both set the same stopped flag, which the waiting
 * code reads through Stopped().
 */
#include "main/install_wait.h"

#include <algorithm>

#include "main/install_lock.h"
#include "platform/ui/form_building.h"

TInstallWaitForm::TInstallWaitForm(TComponent* AOwner, const std::string& who) : TForm(AOwner) {
  Name = "InstallWaitForm";
  Caption = "Başka bir güncellemenin bitmesi bekleniyor";
  BorderStyle = bsDialog;
  FormStyle = fsStayOnTop;  // never lost behind the splash
  SetClientSize(420, 100);
  SetFont(this, "Tahoma", -11, clWindowText, 0);

  Label1 = NewControl<TLabel>(this, this, "Label1", 12, 12, 396, 44);
  Label1->AutoSize = false;
  Label1->WordWrap = true;
  Label1->Caption = who + " çekiliş dosyalarını güncelliyor; program, güncelleme "
                    "bitince açılacak (en çok " +
                    IntToStr(static_cast<long long>(kInstallLockWait.count() / 60)) +
                    " dakika beklenir). Beklemek istemiyorsanız programı kapatabilirsiniz: çekiliş dosyalarına "
                    "dokunulmaz.";

  Button1 = NewControl<TButton>(this, this, "Button1", 150, 64, 120, 25);
  Button1->Caption = "Programı kapat";
  Button1->OnClick = [this](TObject*) { stopped_ = true; };
  OnClose = [this](TObject*) { stopped_ = true; };
  SetActiveControl(Button1);
}

void TInstallWaitForm::ShowBelow(const TForm& above) {
  Left = std::max(0, above.Left + (above.Width - Width) / 2);
  // The window sits 8 pixels plus a frame height below the splash. It is pulled up so that its
  // whole height stays on screen, but never above the top edge at 0.
  Top = std::min(above.Top + above.Height + FrameHeight() + 8, std::max(0, Screen->Height() - Height));
  Show();
}
