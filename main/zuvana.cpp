#include "main/zuvana.h"

TForm1* Form1 = nullptr;

namespace {

const char* const kColumnCaptions[kColumns] = {"A Kolonu", "B Kolonu", "C Kolonu", "D Kolonu",
                                               "E Kolonu", "F Kolonu", "G Kolonu", "H Kolonu"};

void SetFont(TControl* control, const char* name, int height, TColor color, TFontStyles style = fsBold) {
  control->Font->Name = name;
  control->Font->Height = height;
  control->Font->Color = color;
  control->Font->Style = style;
}

void SetLook(TControl* control, TColor background, TColor text) {
  control->Color = background;
  control->Font->Color = text;
}

// The numbers 1..49 of a grid, the banko panel or the check panel: nine to a line.
void PlaceNumber(TLabel* label, int n) {
  label->SetBounds(2 + 16 * ((n - 1) % 9), 2 + 16 * ((n - 1) / 9), 14, 14);
}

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

  CreateTopRow();
  CreatePickingGrids();
  CreateRandomSwitches();
  CreateBankoPanel();
  CreateCheckPanel();
  CreateCouponPanels();
  CreateLetters();
  ShowStartState();
  BindHandlers();
}

TLabel* TForm1::NewLabel(int number, TWinControl* parent, int left, int top, int width, int height,
                         const std::string& caption) {
  auto* label = new TLabel(this);
  label->Name = "Label" + IntToStr(number);
  label->Parent = parent;
  label->AutoSize = false;
  label->SetBounds(left, top, width, height);
  label->Caption = caption;
  Label[number] = label;
  return label;
}

void TForm1::CreateTopRow() {
  const char* captions[] = {"Aç", "Kaydet", "Rasgele", "Yazdır", "Güncelle",
                            "İstatistik", "Kombinasyon", "Hakkında", "Yardım"};
  for (int i = 1; i <= 9; ++i) {
    auto* button = new TButton(this);
    button->Name = "Button" + IntToStr(i);
    button->Parent = this;
    button->SetBounds(5 + 80 * (i - 1), 4, 75, 17);
    button->Caption = captions[i - 1];
    SetFont(button, "Tahoma", -9, clWindowText);
    Button[i] = button;
  }

  auto* status = new TLabel(this);
  status->Name = "Label1799";
  status->Parent = this;
  SetFont(status, "Times New Roman", -13, clBlack, 0);
  status->Color = clBtnFace;
  status->Layout = tlCenter;
  status->SetBounds(725, 4, 7, 15);
  status->Caption = "_";  // sized to its text
  Label[1799] = status;

  Timer1 = new TTimer(this);
  Timer1->Name = "Timer1";
  Timer1->Interval = 2000;
  Timer2 = new TTimer(this);
  Timer2->Name = "Timer2";
  Timer2->Interval = 1000;
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->Name = "OpenDialog1";
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->Name = "SaveDialog1";
  SetUpCouponDialogs();
}

void TForm1::CreatePickingGrids() {
  auto* frame = new TPanel(this);
  frame->Name = "Panel1";
  frame->Parent = this;
  frame->SetBounds(4, 24, 598, 206);
  frame->Color = FreeNumberColor;
  Panel[1] = frame;

  for (int c = 0; c < kColumns; ++c) {
    auto* grid = new TPanel(this);
    grid->Name = "Panel" + IntToStr(2 + c);
    grid->Parent = frame;
    grid->SetBounds(2 + 149 * (c / 2), 2 + 102 * (c % 2), 147, 100);
    grid->Color = clWhite;
    Panel[2 + c] = grid;

    for (int n = 1; n <= kNumbers; ++n) {
      TLabel* number = NewLabel(50 * c + n, grid, 0, 0, 14, 14, IntToStr(n));
      PlaceNumber(number, n);
      number->Alignment = taCenter;
      SetFont(number, "Arial", -11, clRed);
      number->Font->Charset = TURKISH_CHARSET;
      number->Color = FreeNumberColor;
    }
    TLabel* marker = NewLabel(50 * c + 50, grid, 66, 82, 14, 14, "R");
    marker->Alignment = taCenter;
    SetFont(marker, "Arial", -11, clWhite);
    marker->Color = clGreen;

    TLabel* header = NewLabel(501 + c, grid, 82, 82, 62, 14, kColumnCaptions[c]);
    header->Alignment = taCenter;
    header->Layout = tlCenter;
    SetFont(header, "Arial", -11, clWhite);
    header->Color = clRed;
  }
}

void TForm1::CreateRandomSwitches() {
  auto* panel = new TPanel(this);
  panel->Name = "Panel14";
  panel->Parent = this;
  panel->SetBounds(604, 24, 66, 206);
  panel->Caption = "Rasgele";
  panel->VerticalAlignment = taAlignTop;
  panel->Color = 0xDDDFFF;
  SetFont(panel, "Tahoma", -11, clRed);
  Panel[14] = panel;

  for (int c = 0; c < kColumns; ++c) {
    auto* box = new TCheckBox(this);
    box->Name = "CheckBox" + IntToStr(c + 1);
    box->Parent = panel;
    box->SetBounds(2, 20 + 22 * c, 65, 17);
    box->Caption = kColumnCaptions[c];
    box->Checked = true;  // before OnClick is bound: loading fires nothing
    SetFont(box, "Tahoma", -9, clRed);
    CheckBox[c + 1] = box;
  }
}

void TForm1::CreateBankoPanel() {
  auto* panel = new TPanel(this);
  panel->Name = "Panel10";
  panel->Parent = this;
  panel->SetBounds(817, 232, 154, 140);
  panel->Caption = "Rakam Banko - Çıkart";
  panel->VerticalAlignment = taAlignTop;
  panel->Color = 0x383838;
  SetFont(panel, "Tahoma", -11, clWhite);
  Panel[10] = panel;

  auto* numbers = new TPanel(this);
  numbers->Name = "Panel11";
  numbers->Parent = panel;
  numbers->SetBounds(4, 18, 147, 100);
  numbers->Color = clWhite;
  Panel[11] = numbers;

  for (int n = 1; n <= kNumbers; ++n) {
    TLabel* number = NewLabel(400 + n, numbers, 0, 0, 14, 14, IntToStr(n));
    PlaceNumber(number, n);
    number->Alignment = taCenter;
    SetFont(number, "Arial", -11, clRed);
    number->Font->Charset = TURKISH_CHARSET;
    number->Color = FreeNumberColor;
  }
  TLabel* clear = NewLabel(450, numbers, 82, 82, 62, 14, "Temizle");
  clear->Alignment = taCenter;
  SetFont(clear, "Arial", -11, clWhite);
  clear->Color = clRed;

  const char* modes[] = {"Banko", "Çıkart"};
  for (int i = 0; i < 2; ++i) {
    TLabel* mode = NewLabel(509 + i, panel, 6 + 74 * i, 120, 66, 16, modes[i]);
    mode->Alignment = taCenter;
    mode->Layout = tlCenter;
    SetFont(mode, "Arial", -11, clWhite);
    mode->Color = clRed;
  }
}

void TForm1::CreateCheckPanel() {
  auto* panel = new TPanel(this);
  panel->Name = "Panel12";
  panel->Parent = this;
  panel->SetBounds(817, 374, 154, 168);
  panel->Caption = "Kupon - Çekiliş Kontrol";
  panel->VerticalAlignment = taAlignTop;
  panel->Color = 0x383838;
  SetFont(panel, "Tahoma", -11, clWhite);
  Panel[12] = panel;

  auto* numbers = new TPanel(this);
  numbers->Name = "Panel13";
  numbers->Parent = panel;
  numbers->SetBounds(4, 18, 147, 100);
  numbers->Color = clWhite;
  SetFont(numbers, "Tahoma", -9, clBlack);
  Panel[13] = numbers;

  for (int n = 1; n <= kNumbers; ++n) {
    TLabel* number = NewLabel(450 + n, numbers, 0, 0, 14, 14, IntToStr(n));
    PlaceNumber(number, n);
    number->Alignment = taCenter;
    SetFont(number, "Arial", -11, clRed);
    number->Font->Charset = TURKISH_CHARSET;
    number->Color = FreeNumberColor;
  }
  TLabel* clear = NewLabel(500, numbers, 82, 82, 62, 14, "Temizle");
  clear->Alignment = taCenter;
  SetFont(clear, "Arial", -11, clWhite);
  clear->Color = clRed;

  const char* scans[] = {"Kupon Tara", "Çekiliş Tara"};
  for (int i = 0; i < 2; ++i) {
    TLabel* scan = NewLabel(511 + i, panel, 4 + 74 * i, 146, 72, 16, scans[i]);
    scan->Alignment = taCenter;
    scan->Layout = tlCenter;
    SetFont(scan, "Arial", -11, clWhite);
    scan->Color = clRed;
  }
  for (int j = 0; j < kPlaces; ++j) {
    TLabel* cell = NewLabel(513 + j, panel, 7 + 24 * j, 122, 20, 18, "");
    cell->Alignment = taCenter;
    cell->Layout = tlCenter;
    SetFont(cell, "Arial", -13, clYellow);
    cell->Color = clBlack;
  }
}

void TForm1::CreateCouponPanels() {
  ScrollBox1 = new TScrollBox(this);
  ScrollBox1->Name = "ScrollBox1";
  ScrollBox1->Parent = this;
  ScrollBox1->SetBounds(4, 232, 812, 310);
  ScrollBox1->Color = 0xB5FBF8;
  ScrollBox1->HorzScrollBar->Tracking = true;
  ScrollBox1->VertScrollBar->Tracking = true;

  const char* letters = "ABCDEFGH";
  for (int k = 1; k <= kCoupons; ++k) {
    auto* panel = new TPanel(this);
    panel->Name = "Panel" + IntToStr(14 + k);
    panel->Parent = ScrollBox1;
    panel->SetBounds(2 + 158 * ((k - 1) % 5), 2 + 154 * ((k - 1) / 5), 156, 152);
    panel->Caption = IntToStr(k) + ". Kupon";
    panel->VerticalAlignment = taAlignTop;
    SetFont(panel, "Tahoma", -11, clWindowText);
    Panel[14 + k] = panel;

    auto* clear = new TSpeedButton(this);
    clear->Name = "SpeedButton" + IntToStr(k);
    clear->Parent = panel;
    clear->SetBounds(2, 2, 21, 16);
    clear->Caption = "Sil";
    SetFont(clear, "Arial", -11, clBlack);
    clear->Enabled = false;
    SpeedButton[k] = clear;

    const int b = CouponBase(k);
    for (int c = 0; c < kColumns; ++c) {
      const int top = 20 + 16 * c;
      TLabel* letter = NewLabel(b + c, panel, 4, top, 16, 14, std::string(1, letters[c]));
      letter->Alignment = taCenter;
      SetFont(letter, "Arial", -11, clRed);
      letter->Color = clWhite;
      for (int i = 0; i < kPlaces; ++i) {
        TLabel* cell = NewLabel(b + 8 + 6 * c + i, panel, 24 + 18 * i, top, 16, 14, "");
        cell->Alignment = taCenter;
        SetFont(cell, "Arial", -11, clBlack);
        cell->Color = clWhite;
      }
      TLabel* hit = NewLabel(b + 56 + c, panel, 134, top, 16, 14, "");
      hit->Alignment = taCenter;
      SetFont(hit, "Arial", -11, clWhite);
      hit->Color = clBlack;
    }
  }
}

void TForm1::CreateLetters() {
  auto* panel = new TPanel(this);
  panel->Name = "Panel35";
  panel->Parent = this;
  panel->SetBounds(972, 232, 18, 310);
  panel->Color = clRed;
  Panel[35] = panel;

  struct Letter {
    const char* text;
    int left, top;
  };
  const Letter letters[] = {{"Z", 4, 10},  {"U", 2, 40},  {"V", 2, 70},  {"M", 3, 100}, {"A", 1, 130},
                            {"R", 2, 160}, {"P", 3, 210}, {"R", 2, 240}, {"O", 1, 270}};
  for (int i = 0; i < 9; ++i) {
    auto* label = new TLabel(this);
    label->Name = "Label" + IntToStr(1800 + i);
    label->Parent = panel;
    SetFont(label, "Times New Roman", -19, clWhite);
    label->SetBounds(letters[i].left, letters[i].top, 0, 0);
    label->Caption = letters[i].text;  // sized to its letter
    Label[1800 + i] = label;
  }
}

// Coupon 1 selected, all its columns on, written straight into the controls.
void TForm1::ShowStartState() {
  SetLook(CouponPanel(1), clMoneyGreen, clGreen);
  for (int c = 0; c < kColumns; ++c) ColumnOn[c] = CouponColumnOn[0][c];
  SpeedButton[1]->Enabled = true;
  for (int c = 0; c < kColumns; ++c) {
    SetLook(ColumnLetter(1, c), clWhite, clRed);
    Panel[2 + c]->Color = clWhite;
  }
  for (int k = 2; k <= kCoupons; ++k) SetLook(CouponPanel(k), clSkyBlue, clBlue);
  for (int k = 1; k <= kCoupons; ++k)
    for (int c = 0; c < kColumns; ++c) ColumnLetter(k, c)->Enabled = (k == 1);
}

void TForm1::BindHandlers() {
  OnActivate = [this](TObject* s) { FormActivate(s); };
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

  for (int c = 0; c < kColumns; ++c) {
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
    for (int c = 0; c < kColumns; ++c) ColumnLetter(k, c)->OnClick = [this, k, c](TObject*) { Label519Click(k, c); };
  }
}
