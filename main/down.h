#pragma once
// The draw-data update window: compares the local draw count with the server's newest draw,
// downloads the four table files when the server is ahead and the user agrees, and offers to
// restart the program so the statistics are built from the new table.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "main/install_lock.h"
#include "main/program_state.h"
#include "main/table_check.h"
#include "main/update_failure.h"
#include "platform/net/idhttp.h"
#include "platform/ui/vcl.h"

class StagedDrawTable;

class TForm3 : public TForm {
 public:
  explicit TForm3(TComponent* AOwner);

  TButton* Button1 = nullptr;  // "Güncellemeyi Başlat"
  TProgressBar* ProgressBar1 = nullptr;
  TButton* Button2 = nullptr;  // "Evet"
  TButton* Button3 = nullptr;  // "Hayır"
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  std::unique_ptr<TIdHTTP> IdHTTP1;  // the table files, with progress
  std::unique_ptr<TIdHTTP> IdHTTP2;  // the version file
  // What "Evet" starts: this very program's binary; tests point it elsewhere.
  std::string RestartProgram;
  // What a new set of table files may take, alone and together; tests make them small.
  DownloadLimits Limits;
  // How long an update waits for another run's install to end; tests make it short.
  std::chrono::steady_clock::duration InstallLockWait = kInstallLockWait;

  void FormActivate(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void IdHTTP1WorkBegin(TObject* Sender, TWorkMode AWorkMode, std::int64_t AWorkCountMax);
  void IdHTTP1Work(TObject* Sender, TWorkMode AWorkMode, std::int64_t AWorkCount);
  void IdHTTP1WorkEnd(TObject* Sender, TWorkMode AWorkMode, std::int64_t AWorkCount);
  // Closing the window (or the main window) stops the check under way: the request pending ends,
  // nothing more is fetched, whatever was staged goes and the old table opens again.
  void CancelRequests();

 private:
  void CreateControls();
  void RunCheck();
  void CountLocalDraws();
  void CloseDrawTables();
  void ReopenDrawTables();
  void DownloadUpdate(int announcedDraws);
  UpdateFailure DownloadTableFiles(StagedDrawTable& staging);
  UpdateFailure InstallCheckedSet(StagedDrawTable& staging, int announcedDraws, std::optional<std::string>& stuck);
  InstallLock WaitForInstallLock(const TableHome& home);
  UpdateFailure DownloadTableFile(const StagedDrawTable& staging, std::size_t index);
  void ShowRestartLayout();
  void EndCancelledCheck();
  void EndStuckInstall(const std::string& detail, const TableHome& home);

  std::int64_t announced_ = 0;  // size the server announced for the running download, 0 if none
  std::int64_t received_ = 0;
  std::chrono::steady_clock::time_point progressShown_;
  bool busy_ = false;       // a check runs
  bool cancelled_ = false;  // ... and the window was closed meanwhile
  bool setMixed_ = false;   // an install stuck half done: the live files are opened no more
};
