#include "main/startup.h"

#include "main/analiz.h"
#include "main/bilgi.h"
#include "main/down.h"
#include "main/giris.h"
#include "main/install_lock.h"
#include "main/table_update.h"
#include "main/zuvana.h"
#include "platform/os/paths.h"
#include "shared/start_guard.h"

namespace {

// Before any window opens the table: an update killed while it installed leaves the live files
// mixed until this finishes or undoes it, and a killed download leaves its files to clear.
// Another run installing meanwhile is waited for: its files move until it lets the lock go.
void ClearEndedUpdatesOrStop() {
  const InstallLock lock = WaitForInstallLock(os::InstallDir(), kInstallLockWait);
  if (lock.state() == InstallLock::State::kBusy)
    throw Exception(
        "Programın açık olan başka bir kopyası çekiliş dosyalarını güncelliyor ve " +
        IntToStr(static_cast<long long>(kInstallLockWait.count() / 60)) +
        " dakikadır bitirmedi; çekiliş dosyaları açılmadı. Onun işini bitirmesini bekleyip programı yeniden "
        "başlatınız.");
  const std::string stuck = ClearEndedUpdates(os::InstallDir());
  if (!stuck.empty())
    throw Exception(
        "Yarım kalmış bir çekiliş güncellemesi tamamlanamadı ve geri alınamadı; çekiliş dosyaları açılmadı. "
        "Kurulum klasörüne yazılabildiğinden emin olup programı yeniden başlatınız.\nAyrıntı: " +
        stuck);
}

}  // namespace

void CreateWindows() {
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Application->CreateForm(Form4);
}

bool StartUp() {
  return Guarded([] {
    Form5 = new TForm5(Application);
    Form5->DoCreate();
    Form5->Show();
    Application->ProcessMessages();  // paints the splash before the long steps
    ClearEndedUpdatesOrStop();
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    CreateWindows();
    Form5->Hide();
    Form5->Close();
  });
}

int WinMain() {
  if (StartUp()) Guarded([] { Application->Run(); });
  return 0;
}
