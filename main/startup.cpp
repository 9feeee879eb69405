#include "main/startup.h"

#include <memory>

#include "main/analiz.h"
#include "main/bilgi.h"
#include "main/down.h"
#include "main/giris.h"
#include "main/install_lock.h"
#include "main/install_wait.h"
#include "main/table_update.h"
#include "main/zuvana.h"
#include "platform/os/paths.h"
#include "shared/start_guard.h"

namespace {

// Another run installing meanwhile, this user's or another's into a shared table, is waited for:
// its files move until it lets the lock go. The user sees at once what the start waits for, in a
// small window whose button ends the wait; true when the user ended it so.
bool WaitForOtherInstall(const TableHome& home, InstallLock& lock) {
  std::unique_ptr<TInstallWaitForm> notice;
  lock = WaitForInstallLock(
      home.lockFolders, kInstallLockWait, [&notice] { return notice && notice->Stopped(); },
      [&notice, &home] {
        notice = std::make_unique<TInstallWaitForm>(Application, WhoUpdates(home.lockFolders));
        notice->ShowBelow(*Form5);
      });
  if (!notice) return false;
  notice->Hide();
  return notice->Stopped();
}

// What to do when the table's folder kept a half-done install from being finished or undone,
// and the start of the detail.
std::string MakeWritable(const TableHome& home) {
  return "Çekiliş dosyalarının klasörüne (" + home.folder +
         ") yazılabildiğinden emin olup programı yeniden başlatınız.\nAyrıntı: ";
}

// Before any window opens the table: an update killed while it installed leaves the live files
// mixed until this finishes or undoes it, and a killed download leaves its files to clear. Only
// the holder of the install lock does that; without the lock a start that may find a half-done
// install opens no table. False when the user ended the wait for another run's install.
bool ClearEndedUpdatesOrStop() {
  // Where the set lives is decided once, here: every step and message of the start uses it.
  const TableHome home = FindTableHome(os::InstallDir());
  InstallLock lock;
  if (WaitForOtherInstall(home, lock)) return false;
  if (lock.state() == InstallLock::State::kBusy)
    throw Exception(
        WhoUpdates(home.lockFolders) + " çekiliş dosyalarını güncelliyor ve " +
        IntToStr(static_cast<long long>(kInstallLockWait.count() / 60)) +
        " dakikadır bitirmedi; çekiliş dosyaları açılmadı. Onun işini bitirmesini bekleyip programı yeniden "
        "başlatınız.");
  if (!lock.Held()) {
    if (!MayHoldUnfinishedInstall(home)) return true;  // nothing to clear, nothing cleared
    // Whose install it is says more than why this user's lock could not be taken.
    if (const std::string others = AnotherUsersInstall(home); !others.empty()) throw Exception(others);
    const std::string head =
        "Yarım kalmış bir çekiliş güncellemesi var, ama güncelleme kilidi alınamadığından tamamlanamadı ve geri "
        "alınamadı; çekiliş dosyaları açılmadı. ";
    if (const std::string advice = LockInTheWayAdvice(lock); !advice.empty()) throw Exception(head + advice);
    throw Exception(head + MakeWritable(home) + lock.Failure());
  }
  // Another user's half-done install is that user's to finish or undo.
  if (const std::string others = AnotherUsersInstall(home); !others.empty()) throw Exception(others);
  const std::string stuck = ClearEndedUpdates(home);
  if (!stuck.empty())
    throw Exception(
        "Yarım kalmış bir çekiliş güncellemesi tamamlanamadı ve geri alınamadı; çekiliş dosyaları açılmadı. " +
        MakeWritable(home) + stuck);
  return true;
}

}  // namespace

void CreateWindows() {
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Application->CreateForm(Form4);
}

bool StartUp() {
  bool stopped = false;
  const bool started = Guarded([&stopped] {
    Form5 = new TForm5(Application);
    Form5->DoCreate();
    Form5->Show();
    Application->ProcessMessages();  // paints the splash before the long steps
    if (!ClearEndedUpdatesOrStop()) {
      stopped = true;  // the user's choice: the program ends, nothing to tell
      Form5->Hide();
      return;
    }
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    CreateWindows();
    Form5->Hide();
    Form5->Close();
  });
  return started && !stopped;
}

int WinMain() {
  if (StartUp()) Guarded([] { Application->Run(); });
  return 0;
}
