/*
 * Builds the main window in code. The constructor opens the draw table and its data source,
 * creates every control group, sets the start state, and only then binds handlers, so the setup
 * fires no events. Controls sit in the Label, Panel, Button, CheckBox and SpeedButton arrays under
 * fixed numbers. The header's accessors (GridNumber, CouponBase, HitCell and the rest) find them
 * by the same arithmetic the Create methods use to number them. A numbering changed in one place
 * must be changed in the other.
 */
#include "main/zuvana.h"

#include "main/draw_table.h"
#include "platform/os/paths.h"
#include "platform/ui/form_building.h"
#include "shared/window_size.h"

namespace {

const char* const kColumnCaptions[kColumns] = {"A Kolonu", "B Kolonu", "C Kolonu", "D Kolonu",
                                               "E Kolonu", "F Kolonu", "G Kolonu", "H Kolonu"};

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  Name = "Form1";
  Caption = "Zuvmar Pro 1.00";
  Width = 1009;
  Height = 655;
  Position = poDesktopCenter;
  BorderStyle = bsSizeable;
  AutoScroll = true;
  HorzScrollBar->Tracking = true;
  VertScrollBar->Tracking = true;
  Color = clBtnFace;
  SetFont(this, "Tahoma", -11, clWindowText, 0);

  // Must come before CreateDrawGrid, which binds DBGrid1 to DataSource1.
  CreateDrawTable();
  CreateTopRow();
  CreatePickingGrids();
  CreateRandomSwitches();
  CreateDrawGrid();
  CreateBankoPanel();
  CreateCheckPanel();
  CreateCouponPanels();
  CreateLetters();
  // Written straight into controls while no handler is bound yet, so no click logic runs.
  ShowStartState();
  BindHandlers();
  // Runs last, once every control exists, with the window and SavedWidth/SavedHeight passed to it.
  ReadWindowSize(os::InstallPath("zuvmar1.dll"), *this, SavedWidth, SavedHeight);
}

// Opens with the window, as its definition is loaded; a table that does not open ends the start.
void TForm1::CreateDrawTable() {
  Table1 = std::make_unique<TTable>();
  Table1->Name = "Table1";
  PointAtDrawTable(*Table1);
  // Set before Open, like the field declarations that follow, which a table takes only while
  // closed.
  Table1->CachedUpdates = true;
  DeclareDrawRecord(*Table1);
  FindDrawNumberFields(*Table1);
  Table1SS = DeclaredField<TSmallintField>(*Table1, kDrawHitField);
  Table1TARIH = DeclaredField<TDateField>(*Table1, kDrawDateField);
  Table1EKILIS = DeclaredField<TStringField>(*Table1, kDrawNumberField);
  Table1B66 = DeclaredField<TStringField>(*Table1, "B66");
  Table1B6 = DeclaredField<TStringField>(*Table1, "B6");
  Table1B5 = DeclaredField<TStringField>(*Table1, "B5");
  Table1B55 = DeclaredField<TStringField>(*Table1, "B55");
  Table1B4 = DeclaredField<TStringField>(*Table1, "B4");
  Table1B44 = DeclaredField<TStringField>(*Table1, "B44");
  Table1B3 = DeclaredField<TStringField>(*Table1, "B3");
  Table1B33 = DeclaredField<TStringField>(*Table1, "B33");
  DataSource1 = std::make_unique<TDataSource>();
  DataSource1->Name = "DataSource1";
  DataSource1->DataSet = Table1.get();
  // Opened only after all fields are declared; a failure here leaves the constructor by exception.
  Table1->Open();
  // Created with the table but left unconfigured; the version fetch sets its limits per request.
  IdHTTP1 = std::make_unique<TIdHTTP>();
}

void TForm1::CreateTopRow() {
  const char* captions[] = {"Aç", "Kaydet", "Rasgele", "Yazdır", "Güncelle",
                            "İstatistik", "Kombinasyon", "Hakkında", "Yardım"};
  for (int i = 1; i <= 9; ++i) {
    // Buttons 1..9 sit 80 px apart: Button 5 starts at 5 + 80 * 4 = 325.
    TButton* button = NewNumbered<TButton>(Button, "Button", i, this, 5 + 80 * (i - 1), 4, 75, 17);
    button->Caption = captions[i - 1];
    SetFont(button, "Tahoma", -9, clWindowText);
  }

  TLabel* status = NewNumbered<TLabel>(Label, "Label", 1799, this, 725, 4, 7, 15);
  SetFont(status, "Times New Roman", -13, clBlack, 0);
  status->Color = clBtnFace;
  status->Layout = tlCenter;
  status->Caption = "_";  // sized to its text

  Timer1 = NewComponent<TTimer>(this, "Timer1");
  Timer1->Interval = 2000;
  Timer2 = NewComponent<TTimer>(this, "Timer2");
  Timer2->Interval = 1000;
  OpenDialog1 = NewComponent<TOpenDialog>(this, "OpenDialog1");
  SaveDialog1 = NewComponent<TSaveDialog>(this, "SaveDialog1");
  // Needs OpenDialog1 and SaveDialog1, created just above.
  SetUpCouponDialogs();
}

// Fixed-size text on a coloured ground in Arial bold: headers, "Temizle", modes, scans, cells.
TLabel* TForm1::NewMarkLabel(int number, TWinControl* parent, int left, int top, int width, int height,
                             const std::string& caption, const Look& look) {
  TLabel* label = NewLabel(number, parent, left, top, width, height, caption);
  label->Alignment = taCenter;
  SetFont(label, "Arial", -11, look.text, fsBold, TURKISH_CHARSET);
  label->Color = look.background;
  return label;
}

// The numbers 1..49 as Label(first + n) in the free look, nine to a line, and at the end of
// the last line the block's red label (a column header or "Temizle") as Label(lastNumber).
void TForm1::CreateNumberBlock(TPanel* block, int first, int lastNumber, const std::string& lastCaption) {
  for (int n = 1; n <= kNumbers; ++n)
    NewMarkLabel(first + n, block, 2 + 16 * ((n - 1) % 9), 2 + 16 * ((n - 1) / 9), 14, 14, IntToStr(n), FreeLook);
  // Placed at 82, 82, just after 49 (left 50, width 14), so it fills the rest of the last row.
  NewMarkLabel(lastNumber, block, 82, 82, 62, 14, lastCaption, Look{clRed, clWhite});
}

TPanel* TForm1::NewSidePanel(int number, int top, int height, const std::string& caption) {
  // The outer panel takes `number` and its white inner panel `number + 1`; callers reach the inner
  // one as Panel[11] or Panel[13].
  TPanel* panel = NewPanel(number, this, 817, top, 154, height);
  panel->Caption = caption;
  panel->VerticalAlignment = taAlignTop;
  panel->Color = 0x383838;
  SetFont(panel, "Tahoma", -11, clWhite);
  TPanel* numbers = NewPanel(number + 1, panel, 4, 18, 147, 100);
  numbers->Color = clWhite;
  return panel;
}

void TForm1::CreatePickingGrids() {
  TPanel* frame = NewPanel(1, this, 4, 24, 598, 206);
  frame->Color = FreeNumberColor;
  for (int c = 0; c < kColumns; ++c) {
    // Columns go in stacked pairs: c = 5 sits at left 2 + 149 * 2 = 300, top 2 + 102 = 104.
    TPanel* grid = NewPanel(2 + c, frame, 2 + 149 * (c / 2), 2 + 102 * (c % 2), 147, 100);
    grid->Color = clWhite;
    // Column c gets Label 50c+1..50c+49, matching GridNumber, with its header at 501 + c.
    CreateNumberBlock(grid, 50 * c, 501 + c, kColumnCaptions[c]);
    Label[501 + c]->Layout = tlCenter;
    // Label 50c + 50 is the column's green "R", at left 66 before the header's 82.
    NewMarkLabel(50 * c + 50, grid, 66, 82, 14, 14, "R", Look{clGreen, clWhite});
  }
}

void TForm1::CreateRandomSwitches() {
  TPanel* panel = NewPanel(14, this, 604, 24, 66, 206);
  panel->Caption = "Rasgele";
  panel->VerticalAlignment = taAlignTop;
  panel->Color = 0xDDDFFF;
  SetFont(panel, "Tahoma", -11, clRed);

  for (int c = 0; c < kColumns; ++c) {
    TCheckBox* box = NewNumbered<TCheckBox>(CheckBox, "CheckBox", c + 1, panel, 2, 20 + 22 * c, 65, 17);
    box->Caption = kColumnCaptions[c];
    box->Checked = true;  // before OnClick is bound: loading fires nothing
    box->TabOrder = c;
    SetFont(box, "Tahoma", -9, clRed);
  }
}

// No titles, no indicator, no editing; every column in bold Tahoma, "SS" white on black.
void TForm1::CreateDrawGrid() {
  DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1", 671, 24, 319, 206);
  DBGrid1->Color = 0xCEFDFB;
  DBGrid1->FixedColor = 0xCEFDFB;
  DBGrid1->TabStop = false;
  DBGrid1->Options = dgColLines | dgRowLines | dgRowSelect | dgConfirmDelete | dgCancelOnExit;

  AddDrawListColumns(*DBGrid1, -11,
                     {{kDrawNumberField, taRightJustify, 80, clBlue}, {kDrawDateField, taRightJustify, 70, clGreen}});
  // Columns land in order: the draw number, the date, the number columns, then the SS column added
  // just below.
  AddDrawNumberColumns(*DBGrid1, -11);
  AddDrawListColumns(*DBGrid1, -11, {{kDrawHitField, taCenter, 20, clWhite}});
  // Index 8 is the ninth column, the SS column when AddDrawNumberColumns adds six; its cells turn
  // black.
  DBGrid1->Columns->Items(8)->Color = clBlack;
  DBGrid1->DataSource = DataSource1.get();
}

void TForm1::CreateBankoPanel() {
  // Panel 10 and its inner Panel 11; banko numbers are Label 401..449 with "Temizle" at 450,
  // matching BankoNumber.
  TPanel* panel = NewSidePanel(10, 232, 140, "Rakam Banko - Çıkart");
  CreateNumberBlock(Panel[11], 400, 450, "Temizle");
  const char* modes[] = {"Banko", "Çıkart"};
  for (int i = 0; i < 2; ++i)
    NewMarkLabel(509 + i, panel, 6 + 74 * i, 120, 66, 16, modes[i], ModeOffLook)->Layout = tlCenter;
}

void TForm1::CreateCheckPanel() {
  // Panel 12 and inner Panel 13 take the check numbers as Label 451..499, matching CheckLabel,
  // with "Temizle" at 500.
  TPanel* panel = NewSidePanel(12, 374, 168, "Kupon - Çekiliş Kontrol");
  SetFont(Panel[13], "Tahoma", -9, clBlack);
  CreateNumberBlock(Panel[13], 450, 500, "Temizle");
  const char* scans[] = {"Kupon Tara", "Çekiliş Tara"};
  for (int i = 0; i < 2; ++i)
    NewMarkLabel(511 + i, panel, 4 + 74 * i, 146, 72, 16, scans[i], Look{clRed, clWhite})->Layout = tlCenter;
  for (int j = 0; j < kPlaces; ++j) {
    // Result cells start at 513, where CheckResultCell looks.
    TLabel* cell = NewMarkLabel(513 + j, panel, 7 + 24 * j, 122, 20, 18, "", Look{clBlack, clYellow});
    cell->Layout = tlCenter;
    cell->Font->Height = -13;
  }
}

void TForm1::CreateCouponPanels() {
  ScrollBox1 = NewControl<TScrollBox>(this, this, "ScrollBox1", 4, 232, 812, 310);
  ScrollBox1->Color = 0xB5FBF8;
  ScrollBox1->HorzScrollBar->Tracking = true;
  ScrollBox1->VertScrollBar->Tracking = true;

  const char* letters = "ABCDEFGH";
  for (int k = 1; k <= kCoupons; ++k) {
    // Five panels to a row: coupon 7 sits at left 2 + 158 = 160, top 2 + 154 = 156. The panels are
    // Panel 15..34, as CouponPanel expects.
    TPanel* panel = NewPanel(14 + k, ScrollBox1, 2 + 158 * ((k - 1) % 5), 2 + 154 * ((k - 1) / 5), 156, 152);
    panel->Caption = IntToStr(k) + ". Kupon";
    panel->VerticalAlignment = taAlignTop;
    SetFont(panel, "Tahoma", -11, clWindowText);

    TSpeedButton* clear = NewNumbered<TSpeedButton>(SpeedButton, "SpeedButton", k, panel, 2, 2, 21, 16);
    clear->Caption = "Sil";
    SetFont(clear, "Arial", -11, clBlack);
    // Every "Sil" starts disabled; ShowStartState then enables only coupon 1's.
    clear->Enabled = false;

    // Each coupon owns 64 labels from its base: letters at b + c, number cells at b + 8 + 6c + i,
    // and hit cells at b + 56 + c. Coupon 20's base is 519 + 64 * 19 = 1735, so its last hit cell
    // is 1798, just below the status label at 1799.
    const int b = CouponBase(k);
    for (int c = 0; c < kColumns; ++c) {
      const int top = 20 + 16 * c;
      NewMarkLabel(b + c, panel, 4, top, 16, 14, std::string(1, letters[c]), ColumnOnLook);
      for (int i = 0; i < kPlaces; ++i)
        NewMarkLabel(b + 8 + 6 * c + i, panel, 24 + 18 * i, top, 16, 14, "", Look{clWhite, clBlack});
      NewMarkLabel(b + 56 + c, panel, 134, top, 16, 14, "", Look{clBlack, clWhite});
    }
  }
}

void TForm1::CreateLetters() {
  // Panel 35 is the red strip at the right edge, beside the side panels.
  TPanel* panel = NewPanel(35, this, 972, 232, 18, 310);
  panel->Color = clRed;

  struct Letter {
    const char* text;
    int left, top;
  };
  const Letter letters[] = {{"Z", 4, 10},  {"U", 2, 40},  {"V", 2, 70},  {"M", 3, 100}, {"A", 1, 130},
                            {"R", 2, 160}, {"P", 3, 210}, {"R", 2, 240}, {"O", 1, 270}};
  for (int i = 0; i < 9; ++i) {
    // Labels 1800..1808, the top of the Label array, are created with zero size and sized by their
    // captions.
    TLabel* label = NewNumbered<TLabel>(Label, "Label", 1800 + i, panel, letters[i].left, letters[i].top, 0, 0);
    SetFont(label, "Times New Roman", -19, clWhite);
    label->Caption = letters[i].text;  // sized to its letter
  }
}

// Coupon 1 selected, all its columns on, written straight into the controls.
void TForm1::ShowStartState() {
  SetLook(CouponPanel(1), SelectedCouponLook);
  // Coupon 1 is row 0 of the coupon sheet's column switches.
  for (int c = 0; c < kColumns; ++c) ColumnOn[c] = CouponColumnOn[0][c];
  SpeedButton[1]->Enabled = true;
  for (int c = 0; c < kColumns; ++c) {
    SetLook(ColumnLetter(1, c), ColumnOnLook);
    Panel[2 + c]->Color = ColumnOnGridColor;
  }
  for (int k = 2; k <= kCoupons; ++k) SetLook(CouponPanel(k), UnselectedCouponLook);
  for (int k = 1; k <= kCoupons; ++k)
    for (int c = 0; c < kColumns; ++c) ColumnLetter(k, c)->Enabled = (k == 1);
}

void TForm1::BindHandlers() {
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject* s) { FormClose(s); };
  Button[1]->OnClick = [this](TObject* s) { Button1Click(s); };
  Button[2]->OnClick = [this](TObject* s) { Button2Click(s); };
  Button[3]->OnClick = [this](TObject* s) { Button3Click(s); };
  Button[4]->OnClick = [this](TObject* s) { Button4Click(s); };
  Button[5]->OnClick = [this](TObject* s) { Button5Click(s); };
  Button[6]->OnClick = [this](TObject* s) { Button6Click(s); };
  Button[7]->OnClick = [this](TObject* s) { Button7Click(s); };
  Button[8]->OnClick = [this](TObject* s) { Button8Click(s); };
  Button[9]->OnClick = [this](TObject* s) { Button9Click(s); };
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  Timer2->OnTimer = [this](TObject* s) { Timer2Timer(s); };
  DBGrid1->OnDrawColumnCell = [this](TObject* s, const TRect& r, int i, TColumn* column, TGridDrawState state) {
    DBGrid1DrawColumnCell(s, r, i, column, state);
  };
  DBGrid1->OnDblClick = [this](TObject* s) { DBGrid1DblClick(s); };

  for (int c = 0; c < kColumns; ++c) {
    // c and n are captured by value, so each of the 8 × 49 labels calls the shared handler with
    // its own position.
    for (int n = 1; n <= kNumbers; ++n) GridNumber(c, n)->OnClick = [this, c, n](TObject*) { Label1Click(c, n); };
    Label[501 + c]->OnClick = [this, c](TObject*) { Label501Click(c); };
    CheckBox[c + 1]->OnClick = [this, c](TObject*) { CheckBox1Click(c); };
  }
  for (int n = 1; n <= kNumbers; ++n) {
    BankoNumber(n)->OnClick = [this, n](TObject*) { Label401Click(n); };
    CheckLabel(n)->OnClick = [this, n](TObject*) { Label451Click(n); };
  }
  Label[450]->OnClick = [this](TObject* s) { Label450Click(s); };
  Label[509]->OnClick = [this](TObject* s) { Label509Click(s); };
  Label[510]->OnClick = [this](TObject* s) { Label510Click(s); };
  Label[500]->OnClick = [this](TObject* s) { Label500Click(s); };
  Label[511]->OnClick = [this](TObject* s) { Label511Click(s); };
  Label[512]->OnClick = [this](TObject* s) { Label512Click(s); };

  for (int k = 1; k <= kCoupons; ++k) {
    CouponPanel(k)->OnClick = [this, k](TObject*) { Panel15Click(k); };
    SpeedButton[k]->OnClick = [this, k](TObject*) { SpeedButton1Click(k); };
    // Each coupon's eight letters share Label519Click, told apart by the captured k and c.
    for (int c = 0; c < kColumns; ++c) ColumnLetter(k, c)->OnClick = [this, k, c](TObject*) { Label519Click(k, c); };
  }
}
