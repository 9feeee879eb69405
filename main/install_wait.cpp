#include "main/install_wait.h"

#include "main/install_lock.h"
#include "platform/ui/form_building.h"

TInstallWaitForm::TInstallWaitForm(TComponent* AOwner) : TForm(AOwner) {
  Name = "InstallWaitForm";
  Caption = "Başka bir güncellemenin bitmesi bekleniyor";
  BorderStyle = bsDialog;
  FormStyle = fsStayOnTop;  // above the splash it shares the middle of the screen with
  SetClientSize(420, 100);
  Position = poDesktopCenter;
  SetFont(this, "Tahoma", -11, clWindowText, 0);

  Label1 = NewControl<TLabel>(this, this, "Label1", 12, 12, 396, 44);
  Label1->AutoSize = false;
  Label1->WordWrap = true;
  Label1->Caption = "Programın açık olan başka bir kopyası çekiliş dosyalarını güncelliyor; program, güncelleme "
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
