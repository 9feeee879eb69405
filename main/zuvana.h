#pragma once
// The main window: picking grids, banko panel, check panel, twenty coupon panels, draw list and
// command buttons. Its state lives in the looks of its labels and in the coupon sheet.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "main/coupon_logic.h"
#include "main/coupon_sheet.h"
#include "main/draw_table.h"
#include "main/program_state.h"
#include "platform/db/db.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/net/idhttp.h"
#include "platform/ui/form_building.h"
#include "platform/ui/vcl.h"

class TForm1 : public TForm, public DrawNumberFields, public NumberedControls<TForm1> {
 public:
  explicit TForm1(TComponent* AOwner);

  // Controls by their resource numbers; index 0 and unused numbers stay null.
  std::array<TLabel*, 1809> Label{};
  std::array<TPanel*, 36> Panel{};
  std::array<TButton*, 10> Button{};
  std::array<TCheckBox*, 9> CheckBox{};
  std::array<TSpeedButton*, 21> SpeedButton{};
  TScrollBox* ScrollBox1 = nullptr;
  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;

  // The draw table as this window reads it; DataSource1 shares its current record with the
  // statistics window. Edits (the hit counts in SS) stay in memory.
  std::unique_ptr<TTable> Table1;
  std::unique_ptr<TDataSource> DataSource1;
  // The draw list on DataSource1; its "SS" column shows the draw scan's counts.
  TDBGrid* DBGrid1 = nullptr;
  // Persistent fields (Table1R1 .. Table1R6 from DrawNumberFields).
  TSmallintField* Table1SS = nullptr;
  TDateField* Table1TARIH = nullptr;
  TStringField* Table1EKILIS = nullptr;
  TStringField* Table1B66 = nullptr;
  TStringField* Table1B6 = nullptr;
  TStringField* Table1B5 = nullptr;
  TStringField* Table1B55 = nullptr;
  TStringField* Table1B4 = nullptr;
  TStringField* Table1B44 = nullptr;
  TStringField* Table1B3 = nullptr;
  TStringField* Table1B33 = nullptr;
  // The version check's client.
  std::unique_ptr<TIdHTTP> IdHTTP1;
  // The printing program "Yazdır" starts, found beside this program; tests point it elsewhere.
  std::string PrintingProgram = "zuvproyazdemo";

  // Controls found by rule: column c = 0 (A) .. 7 (H), number n = 1..49, coupon k = 1..20.
  TLabel* GridNumber(int c, int n) const { return Label[50 * c + n]; }
  TLabel* BankoNumber(int n) const { return Label[400 + n]; }
  TLabel* CheckLabel(int n) const { return Label[450 + n]; }
  TPanel* CouponPanel(int k) const { return Panel[14 + k]; }
  static int CouponBase(int k) { return 519 + 64 * (k - 1); }
  TLabel* ColumnLetter(int k, int c) const { return Label[CouponBase(k) + c]; }
  TLabel* NumberCell(int k, int c, int i) const { return Label[CouponBase(k) + 8 + 6 * c + i]; }
  TLabel* HitCell(int k, int c) const { return Label[CouponBase(k) + 56 + c]; }

  // --- Application shell (zuvana_shell.cpp) ---
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender);
  void Button4Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void Button6Click(TObject* Sender);
  void Button7Click(TObject* Sender);
  void Button8Click(TObject* Sender);
  void Button9Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Timer2Timer(TObject* Sender);
  void TakeVersionAnswer(std::future<int> answer);
  void ShowVersionState();

  // --- Number picking (zuvana_picking.cpp) ---
  // Families of handlers are one method each, named after their first member.
  void Label1Click(int c, int n);    // grid number n of column c
  void Label501Click(int c);         // column header
  void Label401Click(int n);         // banko-panel number n
  void Label450Click(TObject* Sender);  // "Temizle" of the banko panel
  void Label509Click(TObject* Sender);  // "Banko" mode
  void Label510Click(TObject* Sender);  // "Çıkart" mode
  void ClearBankoPanel();
  void CountBankoAndExcluded();
  void SyncBankoPanelVisibility();
  void CountColumnPicks(int c);
  void LimitColumnPicks(int c);
  void ApplyBankoToColumn(int c);
  void ClearColumn(int c);

  // --- Coupon storage (zuvana_storage.cpp) ---
  void Label519Click(int k, int c);  // column letter c of coupon k
  void StoreGridToCoupon();
  void LoadCouponToGrid();
  void ShowGridState();
  void CopyColumnToCoupon(int c);
  // The selected coupon is the one whose panel shows clMoneyGreen; no variable holds it.
  bool CouponSelected(int k) const { return CouponPanel(k)->Color == SelectedCouponLook.background; }

  // --- Coupon panels (zuvana_panels.cpp) ---
  void RefreshCouponPanels();
  void MarkDuplicateColumn(int k, int c);

  // --- Coupon selection, random fill, coupon files (zuvana_coupons.cpp) ---
  void Panel15Click(int k);
  void SpeedButton1Click(int k);
  void CheckBox1Click(int c);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void SelectCoupon(int k);
  void ShowRandomFlags();
  void ClearSelectedCoupon();
  void RandomFill();
  bool FillRandomColumn(int c);  // false: too few numbers left to draw, column left as it was
  void SaveCouponFile();
  void OpenCouponFile();
  void RebuildAfterOpen();
  // Whole seconds that seed each random fill; tests put a fixed clock here.
  std::function<std::int64_t()> SeedClock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };

  // --- Check panel, scans and hit marks (zuvana_check.cpp) ---
  TLabel* CheckResultCell(int i) const { return Label[513 + i]; }
  void Label451Click(int n);            // check-panel number n
  void Label500Click(TObject* Sender);  // "Temizle" of the check panel
  void Label511Click(TObject* Sender);  // "Kupon Tara"
  void Label512Click(TObject* Sender);  // "Çekiliş Tara"
  void ResetCheckPanel();
  void CollectCheckNumbers();
  void CountCheckHits();
  void ScanCouponHits();
  void ScanDrawHits();
  void DBGrid1DrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State);
  void DBGrid1DblClick(TObject* Sender);
  void ClearColumnHitCell(int c);
  void ClearIncompleteColumnHits();
  void ClearSelectedCouponHits();
  void ClearAllHitCells();

 private:
  // Coupon selection and coupon files, in zuvana_coupons.cpp.
  void SelectionSteps(int k, bool setClearButtons);
  void ShowColumnSwitch(int k, int c);
  void SetUpCouponDialogs();
  bool RunCouponDialog(TOpenDialog* dialog);

  // Construction, in zuvana.cpp.
  void CreateDrawTable();
  void CreateTopRow();
  void CreatePickingGrids();
  void CreateRandomSwitches();
  void CreateDrawGrid();
  void CreateBankoPanel();
  void CreateCheckPanel();
  void CreateCouponPanels();
  void CreateLetters();
  void ShowStartState();
  void BindHandlers();
  TLabel* NewMarkLabel(int number, TWinControl* parent, int left, int top, int width, int height,
                       const std::string& caption, const Look& look);
  TPanel* NewSidePanel(int number, int top, int height, const std::string& caption);
  void CreateNumberBlock(TPanel* block, int first, int lastNumber, const std::string& lastCaption);

  // Number picking.
  void RunNumberChain(int c);
  void RunHeaderChain(int c);
  void MarkBanko(int n);
  void MarkExcluded(int n);
  void RunBankoPanelChain();
  // Coupon panels.
  void DrawNumberCells(int k, int c, const std::int16_t words[kPlaces]);
  // Hit marks and the check panel.
  void HideHitCell(int k, int c);
  void ShowHitCount(int k, int c);
  bool SixCheckNumbersOrSay();
};
