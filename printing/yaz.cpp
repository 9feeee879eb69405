/*
 * Builds and runs the printing window: the coupon area with its 400 marks, the side panel of
 * buttons, the coupon table, the coupon choice and four calibration pages whose up-downs come from
 * the kCalibration table. The constructor builds every control, arranges the side panel, reads the
 * coupon hand-off and the fixed printer profile, runs ApplyLayout, and then reads the saved window
 * size. Numbered controls land in arrays such as UpDown, Button, Label, Animate and RadioButton by
 * their number, and later code finds them there. Handlers are bound last, after the initial check
 * states have been set.
 */
#include "printing/yaz.h"

#include <filesystem>

#include "platform/os/paths.h"
#include "platform/ui/form_building.h"
#include "printing/piknok.h"
#include "shared/coupon_handoff.h"
#include "shared/help_page.h"
#include "shared/window_size.h"

namespace {

// Read by the constructor and written by Timer1Timer, both through InstallPath.
constexpr const char* kSizeFile = "zuvmar2.dll";
constexpr const char* kHelpFile = "help1.html";  // a page the desktop can show
constexpr TColor kSidePanelColor = 0xC2D9FE;
constexpr TColor kSettingsPanelColor = 0xDFE9FD;
constexpr TColor kTileColor = 0xBFBFFF;  // light red


}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  // ArrangeSidePanel indexes the labels, buttons and radio buttons made here, and ApplyLayout runs
  // only after both files have been read.
  CreateWindowParts();
  ArrangeSidePanel();
  ReadCouponHandoff();
  ReadFixedProfile();
  ApplyLayout();
  // WindowWidth and WindowHeight are shared with Timer1Timer, which saves through them.
  ReadWindowSize(os::InstallPath(kSizeFile), *this, WindowWidth, WindowHeight);
}

void TForm1::CreateWindowParts() {
  Name = "Form1";
  Caption = "Tavrida 1.00";
  Width = 1026;
  Height = 662;
  Position = poDesktopCenter;
  Color = clWhite;
  SetFont(this, "Tahoma", -11, clWindowText, 0);
  // The window is 1026 wide while the side panel reaches x = 1011, so a smaller window scrolls.
  AutoScroll = true;
  HorzScrollBar->Tracking = true;
  VertScrollBar->Tracking = true;

  CreateCouponArea();
  CreateSidePanel();
  CreateCouponTable();
  CreateCouponChoice();
  CreateCalibrationPages();
  // UpDown1..24 exist only once the pages are built, and BindHandlers needs every button, up-down
  // and radio button, so these steps keep this order.
  ConfigureUpDowns();
  CreateDialogs();
  Timer1 = NewComponent<TTimer>(this, "Timer1");
  Timer1->Interval = 2000;
  BindHandlers();
}

// Bold blue text that sizes itself: the headings and arrow captions of the settings pages.
TLabel* TForm1::NewCaption(int number, TWinControl* parent, int left, int top, const std::string& caption) {
  // Width and height 0 are replaced by AutoSize.
  TLabel* label = NewLabel(number, parent, left, top, 0, 0, caption);
  SetFont(label, "Tahoma", -11, clBlue);
  label->Transparent = true;
  label->AutoSize = true;
  return label;
}

TLabel* TForm1::NewReadout(int number, TWinControl* parent, int left, int top) {
  // Starts empty; its text is written later, and AutoSize then sizes it.
  TLabel* label = NewLabel(number, parent, left, top, 0, 0, "");
  SetFont(label, "Tahoma", -11, clBlack);
  label->Transparent = true;
  label->AutoSize = true;
  return label;
}

// A letter or number of the settings pages' coupon pictures: bold red, centred on light red.
TLabel* TForm1::NewTile(int number, TWinControl* parent, int left, int top, int width, int height,
                        const std::string& caption, const char* fontName, int fontHeight) {
  // The size is fixed, so Alignment and Layout centre the caption in that box.
  TLabel* tile = NewLabel(number, parent, left, top, width, height, caption);
  SetFont(tile, fontName, fontHeight, clRed);
  tile->Color = kTileColor;
  tile->Alignment = taCenter;
  tile->Layout = tlCenter;
  return tile;
}

// Placed by ArrangeSidePanel.
TButton* TForm1::NewButton(int number, TWinControl* parent, const std::string& caption) {
  // Built at 0,0 with no size; ArrangeSidePanel sets buttons 1..6 and CreateDotPitchPage sets
  // button 7.
  TButton* button = NewNumbered<TButton>(Button, "Button", number, parent, 0, 0, 0, 0);
  button->Caption = caption;
  return button;
}

TUpDown* TForm1::NewUpDown(int number, TWinControl* parent, int left, int top, int width, int height) {
  return NewNumbered<TUpDown>(UpDown, "UpDown", number, parent, left, top, width, height);
}

// Vertical places and sizes step by -1, so each arrow moves its object, or the edge it changes,
// in the arrow's own direction; the dot pitch's upper arrow raises it.
void TForm1::ConfigureUpDowns() {
  // Each row covers up-downs first..last: {4, 6} is UpDown4..6 (block rows 2..4), {7, 11} the five
  // number columns. Mark sizes (23, 24) never go below 1, and the dot pitch reaches 1000
  // thousandths, i.e. 1 mm.
  const struct {
    int first, last;
    TUDOrientation orientation;
    int min, max, increment;
  } ranges[] = {
      {1, 1, udVertical, 0, 100, -1},    {2, 2, udHorizontal, 0, 500, 1},   {3, 3, udHorizontal, 0, 400, 1},
      {4, 6, udVertical, 0, 500, -1},    {7, 11, udHorizontal, 0, 150, 1},  {12, 19, udVertical, 0, 200, -1},
      {20, 20, udVertical, 0, 700, -1},  {21, 21, udHorizontal, 0, 500, 1}, {22, 22, udVertical, 0, 1000, 1},
      {23, 23, udVertical, 1, 25, -1},   {24, 24, udHorizontal, 1, 25, 1},
  };
  for (const auto& r : ranges)
    for (int n = r.first; n <= r.last; ++n) {
      UpDown[n]->Orientation = r.orientation;
      UpDown[n]->Min = r.min;
      UpDown[n]->Max = r.max;
      UpDown[n]->Increment = r.increment;
      // Every up-down starts at its minimum.
      UpDown[n]->Position = r.min;
    }
}

TTabSheet* TForm1::NewPage(int number, const std::string& caption) {
  // A page is placed by its page control, not by a parent.
  auto* page = NewComponent<TTabSheet>(this, "TabSheet" + IntToStr(number));
  page->PageControl = PageControl1;
  page->Caption = caption;
  TabSheet[number] = page;
  return page;
}

void TForm1::CreateCouponArea() {
  // 220, 31, 325 by 560 match the factory CouponLeft, CouponTop, CouponWidth and CouponHeight; the
  // marks' 12 by 5 match BoxWidth and BoxHeight.
  TPanel* area = NewPanel(1, this, 220, 31, 325, 560, kCouponAreaColor);
  area->BevelOuter = bvNone;
  TLabel* label = NewLabel(26, area, 117, 540, 90, 16, "Test Kuponu");
  SetFont(label, "Tahoma", -13, clBlack);
  label->Alignment = taCenter;
  label->Transparent = true;
  // Marks are Animate1..400, created at 0,0 and placed later.
  for (int m = 1; m <= kMarks; ++m) NewNumbered<TAnimate>(Animate, "Animate", m, area, 0, 0, 12, 5)->Color = clBlack;
}

void TForm1::CreateSidePanel() {
  NewPanel(2, this, 650, 4, 361, 617, kSidePanelColor);
  // Creation order 1, 5, 3, 4, 6, 2 is also the top-down order used by ArrangeSidePanel.
  NewButton(1, Panel[2], "Kupon Yazdır");
  NewButton(5, Panel[2], "Yazıcı Seç");
  NewButton(3, Panel[2], "Sabit Kaydet");
  NewButton(4, Panel[2], "Farklı Kaydet");
  NewButton(6, Panel[2], "Orjinal Ayarlara\nGeri Dön");  // two lines, as the button is drawn
  NewButton(2, Panel[2], "Yardım");
}

void TForm1::CreateCouponTable() {
  TPanel* table = NewPanel(5, Panel[2], 103, 4, 137, 152, clSkyBlue);
  table->Caption = "Test  Kuponu";
  table->VerticalAlignment = taAlignTop;
  SetFont(table, "Tahoma", -11, clBlue);
  const char* letters = "ABCDEFGH";
  for (int c = 0; c < kColumns; ++c) {
    // Letters are Label35..42; a cell is Label 43 + 6c + s, so column B, slot 0 is Label49.
    TLabel* letter = NewLabel(35 + c, table, 4, 20 + 16 * c, 16, 14, std::string(1, letters[c]));
    SetFont(letter, "Tahoma", -11, clWhite);
    letter->Color = clBlue;
    letter->Alignment = taCenter;
    for (int s = 0; s < kPlaces; ++s) {
      TLabel* cell = NewLabel(43 + 6 * c + s, table, 24 + 18 * s, 20 + 16 * c, 16, 14, "");
      SetFont(cell, "Arial", -11, clBlack);
      cell->Color = clWhite;
      cell->Alignment = taCenter;
    }
  }
}

void TForm1::CreateCouponChoice() {
  ScrollBox1 = NewControl<TScrollBox>(this, Panel[2], "ScrollBox1", 0, 0, 0, 0);  // placed by ArrangeSidePanel
  ScrollBox1->Color = clWhite;
  auto newButton = [&](int number, const std::string& caption) {
    // Every button starts at 2,4 and is spread out by ArrangeSidePanel.
    NewNumbered<TRadioButton>(RadioButton, "RadioButton", number, ScrollBox1, 2, 4, 85, 17)->Caption = caption;
  };
  newButton(21, "Test Kuponu");
  for (int k = 1; k <= kCoupons; ++k) newButton(k, IntToStr(k) + ". Kupon");
  RadioButton[21]->Checked = true;  // before OnClick is bound: loading fires nothing
}

void TForm1::CreateCalibrationPages() {
  // The pages are created before the page builders below, which index TabSheet[1..4].
  TPanel* box = NewPanel(4, Panel[2], 4, 166, 353, 448, kSettingsPanelColor);
  NewCaption(4, box, 100, 6, "Kupon Koordinat Ayarları");
  PageControl1 = NewControl<TPageControl>(this, box, "PageControl1", 4, 25, 346, 418);
  PageControl1->MultiLine = true;
  SetFont(PageControl1, "Tahoma", -11, clWindowText);
  NewPage(1, "Monitör Nokta Aralığı ve Kodlama Kutucuk Ayarı");
  NewPage(2, "Kupon Ayarı");
  NewPage(3, "Kolon Ayarı");
  NewPage(4, "Satır ve Sütun Ayarı");
  PageControl1->ActivePage = TabSheet[1];
  CreateDotPitchPage();
  CreateCouponPage();
  CreateBlockPage();
  CreateRowColumnPage();
}

// Dot pitch and mark size.
void TForm1::CreateDotPitchPage() {
  TTabSheet* page = TabSheet[1];
  TPanel* pitch = NewPanel(6, page, 4, 8, 330, 110, kCouponAreaColor);
  pitch->BevelWidth = 4;
  TLabel* title = NewCaption(154, pitch, 15, 5, "Monitör Nokta Aralığı (Pixel Büyüklüğü) (mm)");
  title->AutoSize = false;
  title->SetBounds(15, 5, 300, 23);
  title->Alignment = taCenter;
  // Creates only UpDown22 here; its readouts are skipped by CreateCalibrationControls.
  CreateCalibrationControls(CalibrationPlace::kDotPitchPanel, pitch);
  // The dot pitch is shown large, in the place of the table's millimetre readout.
  const CalibrationLabel& shown = CalibrationOf(kDotPitchUpDown).mm;
  // Label155 takes the table's millimetre spot but a fixed 130 by 45 box and a larger font.
  TLabel* readout = NewLabel(shown.number, pitch, shown.left, shown.top, 130, 45, "");
  SetFont(readout, "Times New Roman", -27, clRed);
  readout->Transparent = true;
  TButton* learn = NewButton(7, pitch, "Monitör Nokta\nAralığını Öğren");  // wrapped to fit
  learn->SetBounds(200, 45, 105, 40);

  TPanel* size = NewPanel(7, page, 4, 120, 330, 250, kCouponAreaColor);
  size->BevelWidth = 4;
  TLabel* sizeTitle = NewCaption(161, size, 15, 10, "Kupon Rakamlarının Kodlama Kutusu Ölçüleri");
  sizeTitle->AutoSize = false;
  sizeTitle->SetBounds(15, 10, 300, 23);
  sizeTitle->Alignment = taCenter;
  CreateCalibrationControls(CalibrationPlace::kMarkSizePanel, size);
  // Animate401 sits beyond the 400 coupon marks.
  NewNumbered<TAnimate>(Animate, "Animate", 401, size, 100, 100, 120, 50)->Color = clBlack;
}

// Place and size of the coupon area, and the coupon number.
void TForm1::CreateCouponPage() {
  TTabSheet* page = TabSheet[2];
  TPanel* miniature = NewPanel(3, page, 80, 60, 163, 238, kTileColor);
  miniature->Caption = "Kupon";
  TLabel* number = NewLabel(160, miniature, 40, 220, 0, 0, "Kupon Numarası");
  SetFont(number, "Tahoma", -11, clRed, 0);
  number->Transparent = true;
  number->AutoSize = true;
  CreateCalibrationControls(CalibrationPlace::kCouponPage, page);

  CheckBox1 = NewControl<TCheckBox>(this, page, "CheckBox1", 12, 345, 285, 17);
  CheckBox1->Caption = "Baskıda kupon üzerine, kupon numarası çıksın.";
  // Checked matches the factory PrintCouponNumber of 1.
  CheckBox1->Checked = true;  // before OnClick is bound
}

// The blocks: right blocks sideways, block rows 2..4 up and down.
void TForm1::CreateBlockPage() {
  TTabSheet* page = TabSheet[3];
  const char* letters = "ABCDEFGH";
  for (int c = 0; c < kColumns; ++c)
    NewTile(91 + c, page, c % 2 == 0 ? 220 : 140, 70 + 70 * (c / 2), 70, 60, std::string(1, letters[c]),
            "Tahoma", -48);
  CreateCalibrationControls(CalibrationPlace::kBlockPage, page);
}

// Number columns and rows: a picture of one column block with a control by each.
void TForm1::CreateRowColumnPage() {
  TTabSheet* page = TabSheet[4];
  for (int n = 1; n <= 49; ++n) {
    const int k = (n - 1) / 9, r = (n - 1) % 9 + 1;
    // Tiles 99..147: x = 280 - 37k puts 1-9 right-most; n = 23 gives k = 2, r = 5 at 206, 201.
    NewTile(98 + n, page, 280 - 37 * k, 61 + 35 * (r - 1), 30, 25, IntToStr(n), "Times New Roman", -24);
  }
  // 95, 306 is the spot of k = 5, r = 8, where SpotOfMark puts the X mark.
  NewTile(148, page, 95, 306, 30, 25, "X", "Times New Roman", -24);
  CreateCalibrationControls(CalibrationPlace::kRowColumnPage, page);
}

// Each up-down of the container with its caption (if any) and its readouts, in the table's order.
void TForm1::CreateCalibrationControls(CalibrationPlace place, TWinControl* parent) {
  // Each call walks the whole table and skips rows of other containers; a caption number of 0
  // means no caption.
  for (const CalibrationControl& control : kCalibration) {
    if (control.place != place) continue;
    if (control.caption.number != 0)
      NewCaption(control.caption.number, parent, control.caption.left, control.caption.top, control.caption.text);
    NewUpDown(control.upDown, parent, control.left, control.top, control.width, control.height);
    // The dot pitch's readout is its own kind of label, built by its page.
    if (control.upDown == kDotPitchUpDown) continue;
    for (const CalibrationLabel* readout : {&control.pixel, &control.mm})
      NewReadout(readout->number, parent, readout->left, readout->top);
  }
}

void TForm1::CreateDialogs() {
  OpenDialog1 = NewComponent<TOpenDialog>(this, "OpenDialog1");
  OpenDialog1->Title = "Aç Penceresi";
  SaveDialog1 = NewComponent<TSaveDialog>(this, "SaveDialog1");
  SaveDialog1->Title = "Kayıt Penceresi";
  // The static_cast only compiles because TSaveDialog is reached through TOpenDialog; both dialogs
  // open in the folder of the fixed profile.
  for (TOpenDialog* dialog : {static_cast<TOpenDialog*>(OpenDialog1), static_cast<TOpenDialog*>(SaveDialog1)}) {
    dialog->DefaultExt = "prt";
    dialog->FileName = "sabit";
    dialog->InitialDir = os::InstallPath(kProfileFolder);
    dialog->FilterIndex = 1;
    dialog->Filter = "Yazıcı Dosyaları (*.prt)|*.prt|Tüm Dosyalar (*.*)|*.*";
    dialog->Options = ofHideReadOnly | ofEnableSizing;
  }
}

void TForm1::BindHandlers() {
  Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };
  Button[1]->OnClick = [this](TObject*) { PrintCoupon(); };
  Button[2]->OnClick = [this](TObject* sender) { Button2Click(sender); };
  Button[3]->OnClick = [this](TObject* sender) { Button3Click(sender); };
  Button[4]->OnClick = [this](TObject* sender) { Button4Click(sender); };
  Button[5]->OnClick = [this](TObject* sender) { Button5Click(sender); };
  Button[6]->OnClick = [this](TObject*) { ResetPrinterProfile(); };
  Button[7]->OnClick = [this](TObject* sender) { Button7Click(sender); };
  CheckBox1->OnClick = [this](TObject*) { SetPrintCouponNumber(); };
  // k is captured by value, so each radio button shows its own coupon.
  for (int k = 1; k <= kCoupons; ++k) RadioButton[k]->OnClick = [this, k](TObject*) { ShowCoupon(k); };
  RadioButton[21]->OnClick = [this](TObject*) { ShowTestCoupon(); };

  // The wrapper drops Sender and the button type, so both arrows call the same operation.
  auto bind = [this](int number, auto operation) {
    UpDown[number]->OnClick = [operation](TObject*, TUDBtnType) { operation(); };
  };
  for (int n : {1, 2}) bind(n, [this, n] { MoveCoupon(n); });
  bind(3, [this] { ShiftRightBlocks(); });
  for (int b = 2; b <= 4; ++b) bind(b + 2, [this, b] { ShiftBlockRow(b); });
  // UpDown11..7 drive number columns 0..4, the same order as their gridEntry values in
  // kCalibration.
  for (int i = 0; i <= 4; ++i) bind(11 - i, [this, i] { MoveNumberColumn(i); });
  for (int r = 2; r <= 9; ++r) bind(10 + r, [this, r] { MoveNumberRow(r); });
  for (int n : {20, 21}) bind(n, [this, n] { ResizeCoupon(n); });
  bind(22, [this] { SetDotPitch(); });
  for (int n : {23, 24}) bind(n, [this, n] { ResizeMarks(n); });
}

void TForm1::ArrangeSidePanel() {
  for (int c = 0; c < kColumns; ++c) {
    Label[35 + c]->Left = 4;
    Label[35 + c]->Top = 20 + 16 * c;
    for (int s = 0; s < kPlaces; ++s) {
      // Same formulas as CreateCouponTable.
      TableCell(c, s)->Left = 24 + 18 * s;
      TableCell(c, s)->Top = 20 + 16 * c;
    }
  }
  RadioButton[21]->Left = 2;
  RadioButton[21]->Top = 4;
  for (int k = 1; k <= kCoupons; ++k) {
    RadioButton[k]->Left = 2;
    // The test coupon sits at top 4, and coupon k at 4 + 18k.
    RadioButton[k]->Top = 4 + 18 * k;
  }
  // One column of buttons without gaps, from the top down.
  const struct {
    int button, top, height;
  } buttons[] = {{1, 5, 22}, {5, 27, 22}, {3, 49, 22}, {4, 71, 22}, {6, 93, 41}, {2, 134, 22}};
  for (const auto& b : buttons) Button[b.button]->SetBounds(2, b.top, 100, b.height);
  Panel[5]->SetBounds(103, 4, 137, 152);
  // The table spans x 103..240 and the scroll box starts at 245.
  ScrollBox1->SetBounds(245, 6, 110, 152);
}

// A missing hand-off leaves every coupon empty; the window still serves for calibration.
void TForm1::ReadCouponHandoff() {
  const std::string path = os::InstallPath(kCouponHandoffFile);
  // The leading :: calls the free function, not this member.
  const std::optional<HandoffNumbers> numbers = ::ReadCouponHandoff(path);
  if (!numbers) {
    // An absent file passes silently; only a file that exists but can't be read brings the
    // message.
    if (std::filesystem::exists(path)) ShowMessage("Kupon bilgileri okunamadı (yaz.tmp eksik). Kuponlar boş gösterilecek.");
    return;
  }
  for (int k = 0; k < kCoupons; ++k)
    for (int c = 0; c < kColumns; ++c)
      for (int s = 0; s < kPlaces; ++s) Coupons[k][c][s] = (*numbers)[k][c][s];
}

// Without a usable fixed settings file the window starts from the factory layout; the file itself
// is left as it is until the user saves.
void TForm1::ReadFixedProfile() {
  // The factory layout goes in first, so any failing read leaves it.
  Profile = FactoryPrinterProfile();
  const ProfileFileStatus status = ReadPrinterProfile(os::InstallPath(kFixedProfileFile), Profile);
  // Only kTooShort brings a message; any other failing status keeps the factory layout silently.
  if (status == ProfileFileStatus::kTooShort)
    ShowMessage("Sabit yazıcı ayar dosyası (sabit.prt) eksik. Orjinal ayarlar kullanılacak.");
}

void TForm1::Timer1Timer(TObject*) { SaveWindowSize(os::InstallPath(kSizeFile), *this, WindowWidth, WindowHeight); }

void TForm1::Button2Click(TObject*) { OpenHelpPage(os::InstallPath(kHelpFile)); }

// Form2 was created hidden by CreateWindows and is only shown here.
void TForm1::Button7Click(TObject*) { Form2->Show(); }
