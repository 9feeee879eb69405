// Moving between coupons, the random-fill switches, "Sil", "Rasgele" and the coupon files.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "main/coupon_file.h"
#include "main/random_fill.h"
#include "main/zuvana.h"
#include "platform/os/paths.h"
#include "platform/ui/form_building.h"

namespace {

constexpr const char* kColumnLetters = "ABCDEFGH";

std::string OpenFailureText(const CouponFileStatus& status, const std::string& path) {
  std::string why;
  switch (status.kind) {
    case CouponFileStatus::kCannotRead: why = "Kupon dosyası açılamadı."; break;
    case CouponFileStatus::kTooShort: why = "Bu dosya bir kupon dosyası değil: boyu 4680 bayttan kısa."; break;
    case CouponFileStatus::kBadValue:
      why = "Kupon dosyası bozuk: " + std::to_string(status.coupon) + ". Kupon geçersiz bir değer taşıyor.";
      break;
    case CouponFileStatus::kOk: break;
  }
  return why + "\n" + path + "\nKuponlar değiştirilmedi.";
}

}  // namespace

// --- Handlers

void TForm1::Panel15Click(int k) { SelectCoupon(k); }

// Only the selected coupon's button is enabled, so whichever was clicked clears that coupon.
void TForm1::SpeedButton1Click(int) { ClearSelectedCoupon(); }

void TForm1::CheckBox1Click(int c) {
  const bool on = CheckBox[c + 1]->Checked;
  for (int k = 1; k <= kCoupons; ++k) {
    if (!CouponSelected(k)) continue;
    CouponRandomOn[k - 1][c] = on ? 1 : 0;
    Label[50 * c + 50]->Visible = on;
  }
}

void TForm1::Button1Click(TObject*) { OpenCouponFile(); }
void TForm1::Button2Click(TObject*) { SaveCouponFile(); }
void TForm1::Button3Click(TObject*) { RandomFill(); }

// --- Selection

void TForm1::SelectCoupon(int k) { SelectionSteps(k, true); }

// The selection as a user's click runs it; the rebuild after opening a file leaves the "Sil"
// buttons to itself. Later steps find the selected coupon by the panel colours, so the looks
// come first and the loading after them.
void TForm1::SelectionSteps(int k, bool setClearButtons) {
  SetLook(CouponPanel(k), SelectedCouponLook);
  for (int c = 0; c < kColumns; ++c) ColumnOn[c] = CouponColumnOn[k - 1][c];

  ClearBankoPanel();
  for (int c = 0; c < kColumns; ++c) ClearColumn(c);
  for (int c = 0; c < kColumns; ++c) ShowColumnSwitch(k, c);

  for (int j = 1; j <= kCoupons; ++j)
    if (j != k) SetLook(CouponPanel(j), UnselectedCouponLook);
  for (int j = 1; j <= kCoupons; ++j)
    for (int c = 0; c < kColumns; ++c) ColumnLetter(j, c)->Enabled = (j == k);
  if (setClearButtons) {
    for (int j = 1; j <= kCoupons; ++j) {
      if (CouponPanel(j)->Color == SelectedCouponLook.background) SpeedButton[j]->Enabled = true;
      else if (CouponPanel(j)->Color == UnselectedCouponLook.background) SpeedButton[j]->Enabled = false;
    }
  }

  ShowRandomFlags();
  LoadCouponToGrid();
  ShowGridState();
  CountBankoAndExcluded();
  for (int c = 0; c < kColumns; ++c) {
    CountColumnPicks(c);
    LimitColumnPicks(c);
  }
  SyncBankoPanelVisibility();
}

// A switch other than 0 or 1 leaves the looks as they were.
void TForm1::ShowColumnSwitch(int k, int c) {
  if (ColumnOn[c] == 1) {
    SetLook(ColumnLetter(k, c), ColumnOnLook);
    Panel[2 + c]->Color = ColumnOnGridColor;
  } else if (ColumnOn[c] == 0) {
    SetLook(ColumnLetter(k, c), ColumnOffLook);
    Panel[2 + c]->Color = ColumnOffGridColor;
  }
}

// Setting a box to a new state runs its handler, which writes back the value just read.
void TForm1::ShowRandomFlags() {
  for (int k = 1; k <= kCoupons; ++k) {
    if (!CouponSelected(k)) continue;
    for (int c = 0; c < kColumns; ++c) {
      const std::int16_t on = CouponRandomOn[k - 1][c];
      if (on != 0 && on != 1) continue;
      CheckBox[c + 1]->Checked = (on == 1);
      Label[50 * c + 50]->Visible = (on == 1);
    }
  }
}

// --- "Sil": picks go, banko numbers, exclusions and switches stay.

void TForm1::ClearSelectedCoupon() {
  for (int c = 0; c < kColumns; ++c) {
    for (int n = 1; n <= kNumbers; ++n) {
      TLabel* number = GridNumber(c, n);
      if (number->Color == PickedLook.background) SetLook(number, FreeLook);
    }
  }
  for (int c = 0; c < kColumns; ++c) {
    CountColumnPicks(c);
    LimitColumnPicks(c);
  }
  for (int c = 0; c < kColumns; ++c) CopyColumnToCoupon(c);
  SyncBankoPanelVisibility();
  RefreshCouponPanels();
  for (int c = 0; c < kColumns; ++c) ClearColumnHitCell(c);
}

// --- "Rasgele"

void TForm1::RandomFill() {
  ClearSelectedCouponHits();
  SeedRandom(SeedClock());
  std::string skipped;
  for (int c = 0; c < kColumns; ++c) {
    if (!CheckBox[c + 1]->Checked) continue;
    if (!FillRandomColumn(c)) skipped += std::string(skipped.empty() ? "" : ", ") + kColumnLetters[c];
  }
  RefreshCouponPanels();
  if (!skipped.empty())
    ShowMessage("Çıkartılan sayılar çok fazla; şu kolonlar doldurulamadı: " + skipped + ".");
}

bool TForm1::FillRandomColumn(int c) {
  StoreGridToCoupon();
  LoadCouponToGrid();

  // The draw buffer: a switched-on column starts from the banko numbers and avoids the
  // exclusions, a switched-off one starts empty and may take any number.
  std::int16_t d[kPlaces];
  std::int16_t excluded[kNumbers];
  std::copy(std::begin(ColumnPicks[c]), std::end(ColumnPicks[c]), d);
  std::copy(std::begin(ExcludedList), std::end(ExcludedList), excluded);
  if (ColumnOn[c] == 1) {
    std::copy(std::begin(BankoList), std::end(BankoList), d);
    d[4] = d[5] = 0;
  } else if (ColumnOn[c] == 0) {
    std::fill(std::begin(d), std::end(d), 0);
    std::fill(std::begin(excluded), std::end(excluded), 0);
  }
  // With too many exclusions the draw would never end; such a column keeps what it holds.
  if (!CanDrawColumn(d, excluded)) return false;

  ClearColumn(c);
  CountBankoAndExcluded();
  SyncBankoPanelVisibility();
  std::copy(std::begin(d), std::end(d), ColumnPicks[c]);
  std::copy(std::begin(excluded), std::end(excluded), ExcludedList);
  DrawColumn(ColumnPicks[c], ExcludedList);
  for (std::int16_t n : ColumnPicks[c])
    if (n >= 1 && n <= kNumbers) SetLook(GridNumber(c, n), PickedLook);
  ShowGridState();
  LoadCouponToGrid();  // the coupon's own exclusions again, before the next column
  CountColumnPicks(c);
  LimitColumnPicks(c);
  CopyColumnToCoupon(c);
  return true;
}

// --- Coupon files

void TForm1::SetUpCouponDialogs() {
  OpenDialog1->Title = "Aç Penceresi";
  SaveDialog1->Title = "Kayıt Penceresi";
  for (TOpenDialog* dialog : {static_cast<TOpenDialog*>(OpenDialog1), static_cast<TOpenDialog*>(SaveDialog1)}) {
    dialog->DefaultExt = "zuv";
    dialog->FileName = "zuvmaro";
    dialog->Filter = "Data Dosyaları (*.zuv)|*.zuv|Tüm Dosyalar (*.*)|*.*";
    dialog->FilterIndex = 1;
    dialog->Options = ofHideReadOnly | ofEnableSizing;
  }
}

// The dialogs start in the coupon folder, made on first use; the install folder is read anew
// each time.
bool TForm1::RunCouponDialog(TOpenDialog* dialog) {
  const std::string folder = os::InstallPath("zezi");
  std::error_code ignored;  // without the folder the dialog still opens, in its own default place
  std::filesystem::create_directories(folder, ignored);
  dialog->InitialDir = folder;
  return dialog->Execute();
}

void TForm1::SaveCouponFile() {
  if (!RunCouponDialog(SaveDialog1)) return;
  const std::string path = SaveDialog1->FileName;
  const os::SaveResult saved = WriteCouponFile(path, CaptureCouponSheet());
  if (!saved)
    ShowMessage("Kupon dosyası kaydedilemedi.\n" + path + "\n" + saved.failure + "\nVarsa eski dosya olduğu gibi duruyor.");
}

// The whole file is read and checked before the sheet changes, so a refused file leaves the
// sheet and the window as they were.
void TForm1::OpenCouponFile() {
  if (!RunCouponDialog(OpenDialog1)) return;
  const std::string path = OpenDialog1->FileName;
  CouponFileData data;
  const CouponFileStatus status = ReadCouponFile(path, data);
  if (!status.ok()) {
    ShowMessage(OpenFailureText(status, path));
    return;
  }
  RestoreCouponSheet(data);
  RebuildAfterOpen();
}

// Selecting every coupon once derives the pick counts no file holds; going down to coupon 1
// leaves it selected. The panels are redrawn once, after all counts stand.
void TForm1::RebuildAfterOpen() {
  for (int k = kCoupons; k >= 1; --k) SelectionSteps(k, false);
  RefreshCouponPanels();
  ClearAllHitCells();
  SpeedButton[1]->Enabled = true;
  for (int k = 2; k <= kCoupons; ++k) SpeedButton[k]->Enabled = false;
}
