#include "main/down.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "main/analiz.h"
#include "main/install_lock.h"
#include "main/table_check.h"
#include "main/table_update.h"
#include "main/update_failure.h"
#include "main/update_server.h"
#include "main/zuvana.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/sysutils/aside.h"
#include "platform/ui/form_building.h"
#include "shared/draw_record.h"

namespace {

constexpr int kFirstLayoutWidth = 690;
constexpr int kRestartLayoutWidth = 380;
// A table file may be as large as the largest table, far more than a slow line brings in any
// time worth waiting: a server that sends less than this in any such window is given up on
// instead. Low enough for the slowest line still working to bring the real table in.
constexpr std::int64_t kLeastTableBytes = 4096;
constexpr auto kLeastTableWindow = std::chrono::seconds(10);
// Progress is shown this often at most: every block it came in was a new title for the window
// manager to handle.
constexpr auto kProgressPace = std::chrono::milliseconds(250);

TButton* NewButton(TForm3* form, const char* name, int left, int width, const char* caption, bool visible) {
  auto* button = NewControl<TButton>(form, form, name, left, 8, width, 25);
  button->Caption = caption;
  SetFont(button, "Arial", -13, clWindowText, fsBold, TURKISH_CHARSET);
  button->Visible = visible;
  return button;
}

TLabel* NewLabel(TForm3* form, const char* name, const char* fontName, int charset = DEFAULT_CHARSET) {
  auto* label = NewControl<TLabel>(form, form, name, 0, 0, 0, 0);
  SetFont(label, fontName, -11, clWindowText, fsBold, charset);
  return label;
}

int Int32(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

std::string OwnBinary() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? os::ProgramDir() + "/zuvmarprodemo" : self.string();
}

}  // namespace

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner), RestartProgram(OwnBinary()) {
  Name = "Form3";
  Caption = "Çekiliş Güncelleme";
  BorderStyle = bsDialog;
  SetClientSize(684, 102);
  Color = clBtnFace;
  Position = poDesktopCenter;
  SetFont(this, "Tahoma", -11, clWindowText, 0);
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject*) { CancelRequests(); };
  CreateControls();

  IdHTTP1 = std::make_unique<TIdHTTP>();
  IdHTTP1->MinSpeedBytes = kLeastTableBytes;
  IdHTTP1->MinSpeedWindow = kLeastTableWindow;
  IdHTTP1->OnWorkBegin = [this](TWorkMode mode, std::int64_t size) { IdHTTP1WorkBegin(nullptr, mode, size); };
  IdHTTP1->OnWork = [this](TWorkMode mode, std::int64_t count) { IdHTTP1Work(nullptr, mode, count); };
  IdHTTP1->OnWorkEnd = [this](TWorkMode mode, std::int64_t count) { IdHTTP1WorkEnd(nullptr, mode, count); };
  IdHTTP2 = std::make_unique<TIdHTTP>();
}

void TForm3::CreateControls() {
  Button1 = NewButton(this, "Button1", 192, 280, "Güncellemeyi Başlat", true);
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };

  ProgressBar1 = NewControl<TProgressBar>(this, this, "ProgressBar1", 8, 39, 665, 26);

  Button2 = NewButton(this, "Button2", 488, 75, "Evet", false);
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Button3 = NewButton(this, "Button3", 576, 75, "Hayır", false);
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };
  Button1->TabOrder = 0;
  ProgressBar1->TabOrder = 1;
  Button2->TabOrder = 2;
  Button3->TabOrder = 3;

  Label1 = NewLabel(this, "Label1", "Arial", TURKISH_CHARSET);
  Label1->AutoSize = false;
  Label1->SetBounds(8, 80, 522, 14);
  Label1->Caption = "L1";
  Label2 = NewLabel(this, "Label2", "Tahoma");
  Label2->AutoSize = false;
  Label2->SetBounds(536, 80, 137, 13);
  Label2->Caption = "L2";
  Label3 = NewLabel(this, "Label3", "Tahoma");
  Label3->SetBounds(104, 16, 0, 0);
  Label3->Caption = "L3";  // sized to its text
  Label3->Visible = false;
}

void TForm3::FormActivate(TObject*) {
  if (Form1) Form1->FormStyle = fsNormal;
}

// --- The check

void TForm3::Button1Click(TObject*) {
  // The windows answer while a request is pending, this button too: one check at a time. The
  // button stays enabled, and keeps the focus, until the downloads begin.
  if (busy_) return;
  busy_ = true;
  cancelled_ = false;
  struct Done {
    TForm3& form;
    ~Done() { form.busy_ = false; }
  } done{*this};
  try {
    RunCheck();
  } catch (...) {
    // Whatever went wrong, the other windows get their table and their input back.
    try {
      ReopenDrawTables();
    } catch (...) {
    }
    throw;
  }
}

void TForm3::RunCheck() {
  Label1->Caption = "";
  Label2->Caption = "";
  ProgressBar1->Position = 0;
  CountLocalDraws();
  CloseDrawTables();

  const int local = LocalDrawCount;
  int remote = 0;
  try {
    remote = FetchDrawNumber(*IdHTTP2);
  } catch (const EIdCancelled&) {
    EndCancelledCheck();
    return;
  } catch (const Exception&) {
    ShowMessage("İnternet Bağlantınızı Kontrol Ediniz...");
    ReopenDrawTables();
    Close();
    return;  // nothing to compare with
  }

  if (local > remote && remote > 0) {
    ShowMessage("Sayısal Zezi Çekiliş Rakamları Güncellenmekte. Lütfen Daha Sonra Tekrar Deneyiniz.");
    ReopenDrawTables();
    Close();
  }
  if (local < remote) {
    const std::string question =
        "Sayısal Zezi'nun " + IntToStr(remote) + ". Çekilişi hazır. Bunu şimdi yüklemek ister misiniz?";
    if (MessageDlg(question, mtConfirmation, mbYes | mbNo, 0) == mrYes) {
      DownloadUpdate(remote);
    } else {
      ShowMessage("İşlemi İptal Ettiniz. Güncel Dosya Yüklenemedi.");
      ReopenDrawTables();
    }
  }
  if (local == remote) {
    ShowMessage("Güncel Veri Bulunmamaktadır...");
    ReopenDrawTables();
    Close();
  }
  if (local > remote && remote <= 0) ReopenDrawTables();
}

// Every record counts here, also one whose R1 holds 55.
void TForm3::CountLocalDraws() {
  LocalDrawCount = 0;
  TTable& table = *Form1->Table1;
  table.Open();
  table.First();
  while (!table.Eof()) {
    ++LocalDrawCount;
    table.Next();
  }
}

// The other windows take no input while their table is closed: their handlers would open it.
void TForm3::CloseDrawTables() {
  Form1->Enabled = false;
  Form2->Enabled = false;
  Form1->Table1->SetActive(false);
  Form1->Table1->DatabaseName = "";
  Form2->Table1->SetActive(false);
  Form2->Table1->DatabaseName = "";
}

void TForm3::ReopenDrawTables() {
  if (setMixed_) return;
  Form1->Enabled = true;
  Form2->Enabled = true;
  for (TTable* table : {Form1->Table1.get(), Form2->Table1.get()}) {
    table->DatabaseName = os::InstallDir();
    table->TableName = kDrawTableFile;
    table->SetActive(true);
  }
}

// --- The download

// The new set replaces the old table only when it holds at least the draws of both the old table
// and the server's announcement.
void TForm3::DownloadUpdate(int announcedDraws) {
  Button1->Enabled = false;
  struct Enable {  // however the downloads end
    TButton* button;
    ~Enable() { button->Enabled = true; }
  } enable{Button1};
  UpdateFailure failure;
  std::optional<std::string> stuck;  // why the install could be neither finished nor undone
  // Where the set lives is decided once, here: every step and message of this update uses it.
  const TableHome home = FindTableHome(os::InstallDir());
  // What keeps every install of this user's out is told before anything is fetched. The lock's
  // place is only looked at, so a start waiting for a running install sees nothing.
  if (const std::string refused = UpdateRefusal(home); !refused.empty()) failure = LiveFileFailure(refused);
  if (!failure.Failed()) {
    StagedDrawTable staging(home);
    if (!staging.StuckInstall().empty())
      stuck = staging.StuckInstall();  // one another run left, found as this one began
    else
      failure = DownloadTableFiles(staging);
    if (!stuck && !failure.Failed()) failure = InstallCheckedSet(staging, announcedDraws, stuck);
  }
  if (stuck) return EndStuckInstall(*stuck, home);  // the staging folder stays for the next start
  if (cancelled_) return EndCancelledCheck();  // the staging folder went with `staging`
  const bool updated = !failure.Failed();
  if (updated) {
    ShowMessage("Güncelleme Başarılı Bir Şekilde Tamamlandı.");
    ShowMessage("Dikkat!!! İstatistik verilerinin aktifleşmesi için programı kapatıp tekrar açmanız gerekmektedir.");
  } else {
    Caption = "Güncelleme başarısız oldu.";
    Label2->Caption = "Yükleme başarısız.";
    // Told once the staging folder is gone, so the free space shown is what the user has.
    ShowMessage(UpdateFailureMessage(failure, home.folder));
  }
  Button1->Enabled = true;
  ReopenDrawTables();
  if (!updated) return;

  TTable& table = *Form1->Table1;  // the grids follow it to the newest draw
  table.Open();
  table.First();
  while (!table.Eof()) table.Next();
  ShowRestartLayout();
}

// Under the install lock, from the check of the set to the end of its install: no other run
// installs meanwhile, and the set is weighed against the live table as it is then, after what an
// ended run left half done is finished or undone. A close meanwhile is told by the caller, once
// the staging folder is gone; what this returns then is never shown.
UpdateFailure TForm3::InstallCheckedSet(StagedDrawTable& staging, int announcedDraws,
                                        std::optional<std::string>& stuck) {
  const TableHome& home = staging.Home();
  const std::string& installDir = home.installDir;
  const InstallLock lock = WaitForInstallLock(home);
  if (cancelled_) return {};
  if (lock.state() == InstallLock::State::kBusy)
    return LockWaitFailure(std::chrono::duration_cast<std::chrono::seconds>(InstallLockWait),
                           WhoUpdates(home.lockFolders));
  if (!lock.Held()) return LockFailure(home.folder, lock.Failure(), LockInTheWayAdvice(lock));
  // Another run's install left neither finished nor undone: its tables are not opened either.
  if (std::string left = ClearEndedUpdates(home); !left.empty()) {
    stuck = std::move(left);
    return {};
  }
  // The check reads the whole table, which takes seconds for the largest: it runs aside so the
  // windows answer meanwhile, and closing this window meanwhile keeps the set from going live.
  struct Weighed {
    int liveDraws;
    StagedVerdict staged;
  };
  const Weighed weighed = aside::Run([&installDir, &dir = staging.Dir(), announcedDraws] {
    return Weighed{DrawCountOf(installDir), WeighStagedSet(dir, announcedDraws)};
  });
  if (cancelled_) return {};
  if (!weighed.staged.fault.empty()) return BadSetFailure(weighed.staged.fault, staging.Dir());
  if (weighed.staged.draws < weighed.liveDraws) return NewerLiveTableFailure(weighed.liveDraws, weighed.staged.draws);
  std::vector<std::string> names;
  for (const RemoteTableFile& file : kRemoteTableFiles) names.push_back(file.localName);
  if (const std::string refused = LiveSetFault(home.folder, staging.Dir(), names); !refused.empty())
    return LiveFileFailure(refused);
  const InstallResult installed = staging.ReplaceLive(names);
  if (installed.state == SetState::kStuck)
    stuck = installed.detail;
  else if (installed.state != SetState::kNewSet)
    return InstallFailure(home.folder, installed.detail);
  return {};
}

// Another run installing: the window says so and answers while it waits, and closing it ends the
// wait as it ends a request.
InstallLock TForm3::WaitForInstallLock(const TableHome& home) {
  const std::string caption = Caption, shown = Label1->Caption;
  bool waited = false;
  InstallLock lock = ::WaitForInstallLock(
      home.lockFolders, InstallLockWait, [this] { return cancelled_; },
      [this, &waited, &home] {
        waited = true;
        Caption = "Başka bir güncellemenin bitmesi bekleniyor.";
        Label1->Caption = WhoUpdates(home.lockFolders) + " çekiliş dosyalarını güncelliyor; bitmesi bekleniyor...";
      });
  if (waited) {
    Caption = caption;
    Label1->Caption = shown;
  }
  return lock;
}

// Stops at the first file that does not arrive whole or finds no room.
UpdateFailure TForm3::DownloadTableFiles(StagedDrawTable& staging) {
  if (!staging.Ready()) return StagingFailure(staging.Home().folder);
  for (std::size_t index = 0; index < std::size(kRemoteTableFiles); ++index) {
    if (cancelled_) return {"İptal edildi.", {}, 0};  // never shown
    UpdateFailure failure = DownloadTableFile(staging, index);
    if (failure.Failed()) return failure;
  }
  return {};
}

UpdateFailure TForm3::DownloadTableFile(const StagedDrawTable& staging, std::size_t index) {
  const RemoteTableFile& file = kRemoteTableFiles[index];
  const auto noRoom = [&](const DownloadRoom& room, std::int64_t wanted) {
    return NoRoomFailure(index, room, wanted, Limits, staging.Home().folder);
  };
  // A failed write with the disk below its reserve ran out of room; anything else is the folder's.
  const auto unwritten = [&] {
    const DownloadRoom room = RoomFor(staging.Dir(), file.localName, Limits);
    if (room.bound == RoomBound::kDisk && room.bytes == 0) return noRoom(room, std::max(announced_, received_ + 1));
    return WriteFailure(file, staging.Home().folder);
  };
  const DownloadRoom room = RoomFor(staging.Dir(), file.localName, Limits);
  if (room.bytes <= 0) return noRoom(room, 0);  // a body limit of 0 would be none
  std::ofstream body(staging.PathOf(file.localName), std::ios::binary | std::ios::trunc);
  if (!body) return unwritten();
  announced_ = 0;
  received_ = 0;
  IdHTTP1->MaxBodySize = room.bytes;
  try {
    IdHTTP1->Get(UpdateServerUrl(file.remotePath), body);
    body.close();
  } catch (const EIdBodyTooLarge& e) {
    return noRoom(room, e.Announced() > 0 ? e.Announced() : room.bytes + 1);
  } catch (const Exception& e) {
    if (!body.good()) return unwritten();
    return RequestFailure(file, e);
  }
  if (!body.good()) return unwritten();
  if (IdHTTP1->ResponseCode() != 200) return UnexpectedAnswerFailure(file, IdHTTP1->ResponseCode());
  if (announced_ > 0 && received_ != announced_) return ShortFileFailure(file, received_, announced_);
  return {};
}

// --- Progress

void TForm3::IdHTTP1WorkBegin(TObject*, TWorkMode, std::int64_t AWorkCountMax) {
  announced_ = AWorkCountMax;
  progressShown_ = {};
  const int size = Int32(AWorkCountMax);
  Label2->Caption = "";
  ProgressBar1->Visible = true;
  ProgressBar1->Position = 0;
  ProgressBar1->Max = size;
  if (size > 0) Caption = IntToStr(size) + " boyutundaki veriler indiriliyor.";
  Label1->Caption = IntToStr(size) + " boyutundaki veriler indiriliyor. Lütfen bekleyiniz...";
}

// The event loop keeps turning while the download is pending; this only shows where it stands,
// at kProgressPace at most, and always the last block of an announced size.
void TForm3::IdHTTP1Work(TObject*, TWorkMode, std::int64_t AWorkCount) {
  received_ = AWorkCount;
  const auto now = std::chrono::steady_clock::now();
  const bool last = announced_ > 0 && AWorkCount >= announced_;
  if (!last && now - progressShown_ < kProgressPace) return;
  progressShown_ = now;
  const int count = Int32(AWorkCount);
  if (ProgressBar1->Max <= 0) {
    Caption = IntToStr(count) + " Byte'lık Veri İndirildi.";
  } else {
    Caption = "Güncel veriler yükleniyor:" + IntToStr(count) + "/" + IntToStr(ProgressBar1->Max);
    ProgressBar1->Position = count;
  }
  Label1->Caption = IntToStr(count) + " Byte'lık veri indirildi, işlem devam ediyor. Lütfen bekleyiniz...";
}

void TForm3::IdHTTP1WorkEnd(TObject*, TWorkMode, std::int64_t AWorkCount) {
  received_ = AWorkCount;
  const int shown = ProgressBar1->Max > 0 ? ProgressBar1->Max.get() : Int32(AWorkCount);
  Caption = "Güncelleme Tamamlandı.";
  ProgressBar1->Visible = true;
  Label2->Caption = "Yükleme tamamlandı.";
  Label1->Caption = IntToStr(shown) + " Byte'lık veri indirildi.";
}

// --- Cancel

void TForm3::CancelRequests() {
  if (!busy_) return;
  cancelled_ = true;
  IdHTTP1->Cancel();
  IdHTTP2->Cancel();
}

// The user closed the window: nothing to tell, the window comes back as it was before the check.
void TForm3::EndCancelledCheck() {
  Caption = "Çekiliş Güncelleme";
  Label1->Caption = "";
  Label2->Caption = "";
  ProgressBar1->Position = 0;
  ReopenDrawTables();
}

// The live files may be old and new side by side: like the start, this run opens none of them
// and ends, and the next start finishes or undoes the install before any table opens.
void TForm3::EndStuckInstall(const std::string& detail, const TableHome& home) {
  setMixed_ = true;
  Caption = "Güncelleme yarıda kaldı.";
  Label2->Caption = "Yükleme yarıda kaldı.";
  const std::string others = AnotherUsersInstall(home);
  ShowMessage(others.empty() ? StuckInstallMessage(detail, home.folder) : others);
  Close();
  Form1->Close();
}

// --- Restart

void TForm3::ShowRestartLayout() {
  Button2->Visible = true;
  Button2->Left = 100;
  Button2->Top = 50;
  Button3->Visible = true;
  Button3->Left = 200;
  Button3->Top = 50;
  Label3->Visible = true;
  Label3->Left = 70;
  Label3->Top = 20;
  Button1->Visible = false;
  Label3->Caption = "Programı yeniden başlatmak istiyor musunuz?";
  ProgressBar1->Visible = false;
  Width = kRestartLayoutWidth;
  Label1->Visible = false;
  Label2->Visible = false;
  Position = poDesktopCenter;
  CenterOnDesktop();
}

// "Evet": this instance ends only once the new one is on its way.
void TForm3::Button2Click(TObject*) {
  Close();
  if (os::WinExec(RestartProgram))
    Form1->Close();
  else
    ShowMessage("Program yeniden başlatılamadı. Lütfen programı kapatıp yeniden açınız.");
}

// "Hayır": back to the first layout; the window keeps the place the restart layout gave it.
void TForm3::Button3Click(TObject*) {
  Button2->Visible = false;
  Button3->Visible = false;
  Label3->Visible = false;
  Button1->Visible = true;
  ProgressBar1->Visible = true;
  Width = kFirstLayoutWidth;
  Label1->Visible = true;
  Label2->Visible = true;
  Close();
}
