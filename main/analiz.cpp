/*
 * Builds the statistics window. The constructor lays out each block of controls, binds the click
 * handlers, computes the start-up statistics and then applies the saved window size. The numbered
 * helpers file controls in the Label, Panel and DBText arrays under their resource numbers, and
 * later code finds them by those numbers, so every number used here must agree with the accessor
 * rules in the header. The draw grid and the draw panel follow the main window's data source when
 * that window exists, while Table1 is this window's own open view of the draw table.
 */
#include "main/analiz.h"

#include <algorithm>
#include <tuple>

#include "main/draw_table.h"
#include "main/zuvana.h"
#include "platform/os/paths.h"
#include "platform/ui/form_building.h"
#include "shared/help_page.h"
#include "shared/window_size.h"


namespace {

// Both files are looked up in the install folder: the window size is read from and saved to the
// first, and the second is the help page.
constexpr const char* kSizeFile = "zuvmar4.dll";
constexpr const char* kHelpFile = "help2.html";

constexpr int kBlockRows = 25;       // numbers 1..25 in the left block, 26..49 in the right
constexpr int kRowPitch = 13;
// Horizontal offset of the right block in the number table; the frequency list uses 70 instead.
constexpr int kSecondBlockShift = 175;
// At nine per row, 49 selectors take six rows, and the last row holds four.
constexpr int kSelectorsPerRow = 9;
constexpr int kSelectorPitch = 16;

const char* const kMonthNames[12] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                     "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};



// Horizontal centring is always set; with down false, the label keeps its current vertical layout.
void Centre(TLabel* label, bool down = true) {
  label->Alignment = taCenter;
  if (down) label->Layout = tlCenter;
}

// Top-left of the row that holds item i (0-based) of a two-column list of 25 rows.
int RowTop(int i) { return 32 + kRowPitch * (i % kBlockRows); }

}  // namespace

// BindHandlers must come after the Create calls because it reads controls from the arrays, which
// hold null until those calls fill them. ReadWindowSize comes last, so a saved size replaces the
// Width and Height set above.
TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {
  Name = "Form2";
  Caption = "İstatistik ve Grafik Analizi";
  Width = 1091;
  Height = 662;
  Position = poDesktopCenter;
  Color = clBtnFace;
  SetFont(Font, "Tahoma", -11, clWindowText, 0);
  AutoScroll = true;
  HorzScrollBar->Tracking = true;
  VertScrollBar->Tracking = true;

  Timer1 = NewComponent<TTimer>(this, "Timer1");
  // Every tick saves the window size through Timer1Timer.
  Timer1->Interval = 3000;

  CreateDrawGrid();
  CreateNumberTable();
  CreateFrequencyList();
  CreateCommandPanel();
  CreateDrawPanel();
  CreateChartArea();
  CreateTable();
  BindHandlers();
  ComputeStartupStatistics();
  ReadWindowSize(os::InstallPath(kSizeFile), *this, StatsSavedWidth, StatsSavedHeight);
}

void TForm2::CreateTable() {
  Table1 = std::make_unique<TTable>();
  Table1->Name = "Table1";
  PointAtDrawTable(*Table1);
  DeclareStatsFields(*Table1);
  FindDrawNumberFields(*Table1);
  // The date field is looked up after the stats fields are declared and before Open.
  Table1TARIH = DeclaredField<TDateField>(*Table1, kDrawDateField);
  Table1->Open();
}

// The draw list follows the main window's table, which is why that window is built first.
void TForm2::CreateDrawGrid() {
  DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1", 3, 260, 295, 365);
  DBGrid1->Color = 0xCEFDFB;
  DBGrid1->FixedColor = clWhite;
  DBGrid1->Options = dgColLines | dgRowLines | dgRowSelect | dgConfirmDelete | dgCancelOnExit;
  AddDrawListColumns(*DBGrid1, -9,
                     {{kDrawNumberField, taRightJustify, 70, clBlue}, {kDrawDateField, taRightJustify, 0, clGreen}});
  AddDrawNumberColumns(*DBGrid1, -9);
  // Without the main window, the grid is left with no data source.
  if (Form1) DBGrid1->DataSource = Form1->DataSource1.get();
}

// Per number: the number, KKG, KHÖG, YİP and AYP; the month labels and the mean beside them.
void TForm2::CreateNumberTable() {
  TPanel* panel = NewPanel(1, this, 542, 260, 393, 365, clGray);
  panel->Font->Style = fsBold;
  TLabel* title = NewLabel(100, panel, 5, 2, 380, 25,
                           "Hangi Rakam Kaç Kez geldi. Kaç Hafta Önce Geldi. Yüksek İhtimal (YİP) Puanı, "
                           "Aylık (AYP) Puanı ve Ortalama Değer Kaç.");
  SetFont(title->Font, "Tahoma", -9, clYellow);
  Centre(title);
  title->WordWrap = true;
  title->Transparent = true;

  struct Column {
    int base, left, width;
    TColor background, text;
    TAlignment alignment;
  };
  // Column base plus n gives the resource number. For n = 3 the labels are 3, 53, 369, 418 and
  // 320, which are what NumberLabel, FrequencyLabel, DrawsSinceLabel, ScoreLabel and
  // MonthCountLabel return.
  const Column columns[] = {{0, 2, 31, clBlack, clLime, taCenter},       {50, 35, 31, clBlack, clYellow, taCenter},
                            {366, 68, 28, clBlack, clWhite, taCenter},   {415, 98, 40, clWhite, clBlack, taRightJustify},
                            {317, 140, 31, clPurple, clYellow, taCenter}};
  for (int n = 1; n <= kNumbers; ++n) {
    // n = 26 moves 175 pixels right, and RowTop(25) puts it back on the first row at y 32, so the
    // right block holds 24 numbers.
    const int shift = n > kBlockRows ? kSecondBlockShift : 0;
    for (const Column& column : columns) {
      TLabel* label = NewLabel(column.base + n, panel, column.left + shift, RowTop(n - 1), column.width, 11);
      SetFont(label->Font, "Tahoma", -9, column.text);
      label->Color = column.background;
      label->Alignment = column.alignment;
    }
    NumberLabel(n)->Caption = IntToStr(n);
  }

  const struct {
    int number, left, width;
    const char* caption;
  } captions[] = {{477, 177, 31, "Rakam"}, {478, 210, 31, "KKG"}, {479, 243, 28, "KHÖG"},
                  {480, 273, 40, "YİP"},   {481, 315, 31, "AYP"}};
  // The left values are the left block's column lefts plus 175. Top 343 is just under the right
  // block's last row (n = 49 at y 331), where the left block shows 25.
  for (const auto& c : captions) {
    TLabel* label = NewLabel(c.number, panel, c.left, 343, c.width, 11, c.caption);
    SetFont(label->Font, "Tahoma", -9, clWhite, 0);
    label->Color = clBlack;
    Centre(label, false);
  }

  for (int m = 1; m <= 12; ++m) {
    // Month numbers are not contiguous: January and February take 316 and 317, March to December
    // take 467 to 476, which matches MonthLabel.
    const int number = m == 1 ? 316 : m == 2 ? 317 : 464 + m;
    TLabel* label = NewLabel(number, panel, 348, 32 + 20 * (m - 1), 42, 16, kMonthNames[m - 1]);
    SetFont(label->Font, "Arial", -11, clWhite, 0, TURKISH_CHARSET);
    label->Color = clRed;
    Centre(label);
  }
  // The mean labels take 465 and 466, which lie between the column headers (477..481) and the
  // March label (467) without clashing with either.
  TLabel* meanTitle = NewLabel(465, panel, 348, 300, 42, 29, "Ortalama Değer");
  SetFont(meanTitle->Font, "Tahoma", -9, clYellow, 0);
  meanTitle->Color = clRed;
  Centre(meanTitle);
  meanTitle->WordWrap = true;
  TLabel* mean = NewLabel(466, panel, 348, 331, 42, 11);
  SetFont(mean->Font, "Tahoma", -9, clYellow);
  mean->Color = clNavy;
  Centre(mean, false);
}

// Rows fill from the top of the left column; a count label's Tag is its row.
void TForm2::CreateFrequencyList() {
  TPanel* panel = NewPanel(2, this, 935, 260, 145, 365, clGray);
  // Header 150 sits between the list number labels 101..149 and the count labels 151..199. Header
  // 200 comes just before NumberSelector(1) at 201.
  for (auto [number, left, caption] : {std::tuple{200, 3, "En Çok Gelen"}, std::tuple{150, 75, "En Az Gelen"}}) {
    TLabel* header = NewLabel(number, panel, left, 8, 67, 13, caption);
    SetFont(header->Font, "Tahoma", -9, clWhite, 0);
    header->Color = clBlack;
    Centre(header);
  }
  for (int r = 1; r <= kNumbers; ++r) {
    const int shift = r > kBlockRows ? 70 : 0;
    TLabel* number = NewLabel(100 + r, panel, 5 + shift, RowTop(r - 1), 31, 11);
    TLabel* count = NewLabel(150 + r, panel, 38 + shift, RowTop(r - 1), 31, 11);
    SetFont(number->Font, "Tahoma", -9, clLime);
    SetFont(count->Font, "Tahoma", -9, clAqua);
    for (TLabel* label : {number, count}) {
      label->Color = clBlack;
      label->Alignment = taCenter;
    }
    count->Tag = r;
  }
}

// 49 small number labels, nine to a row, as the group and number selectors are laid out.
void TForm2::CreateSelectors(TPanel* panel, int base, bool enabled) {
  for (int n = 1; n <= kNumbers; ++n) {
    // For n = 49 the column is 48 % 9 = 3 and the row is 48 / 9 = 5, so the label goes at x 50, y
    // 82.
    TLabel* label = NewLabel(base + n, panel, 2 + kSelectorPitch * ((n - 1) % kSelectorsPerRow),
                             2 + kSelectorPitch * ((n - 1) / kSelectorsPerRow), 14, 14, IntToStr(n));
    SetFont(label->Font, "Arial", -11, clRed, fsBold, TURKISH_CHARSET);
    label->Color = FreeNumberColor;
    label->Alignment = taCenter;
    label->Enabled = enabled;
  }
}

// The group selector, the number selector and the labels that act as buttons or show results.
void TForm2::CreateCommandPanel() {
  TPanel* panel = NewPanel(3, this, 297, 408, 244, 217, clBlack);
  // Group selectors take 251..299 and are enabled. Number selectors take 201..249 and start
  // disabled until Label250Click enables them. Label[250] itself is the "Rakam Analizi" button
  // made below.
  CreateSelectors(NewPanel(7, panel, 5, 5, 147, 100, clWhite), 250, true);
  // Panel[7] is read back from the array that NewPanel has just filled. The label goes on the last
  // selector row at y 82, to the right of 46..49, which end at x 64.
  TLabel* clear = NewLabel(50, Panel[7], 82, 82, 62, 14, "Temizle");
  SetFont(clear->Font, "Tahoma", -11, clWhite);
  clear->Color = clRed;
  Centre(clear);
  CreateSelectors(NewPanel(6, panel, 5, 110, 147, 100, clWhite), 200, false);

  for (int i = 0; i < kPlaces; ++i) {
    // Result boxes 302..307 go two per row; i = 5 lands at x 200, y 42, and the count label below
    // them starts at y 66.
    TLabel* box = NewLabel(302 + i, panel, 156 + 44 * (i % 2), 4 + 19 * (i / 2), 40, 18);
    SetFont(box->Font, "Tahoma", -13, clYellow);
    box->Color = clRed;
    Centre(box);
  }
  const struct {
    int number, left, top, width;
    const char* caption;
    const char* font;
    int charset;
    TColor background, text;
  } buttons[] = {
      {308, 156, 66, 26, "", "Tahoma", DEFAULT_CHARSET, clRed, clWhite},
      {309, 182, 66, 59, "kez geldi", "Tahoma", DEFAULT_CHARSET, clRed, clRed},  // hidden red on red until a count
      {300, 156, 86, 85, "Grup Analizi", "Arial", TURKISH_CHARSET, clPurple, clWhite},
      {301, 156, 137, 85, "Çekiliş Analizi", "Arial", TURKISH_CHARSET, clRed, clWhite},
      {250, 156, 158, 85, "Rakam Analizi", "Arial", TURKISH_CHARSET, clGreen, clWhite},
      {315, 156, 190, 85, "Yardım", "Tahoma", DEFAULT_CHARSET, clRed, clYellow},
  };
  for (const auto& b : buttons) {
    TLabel* label = NewLabel(b.number, panel, b.left, b.top, b.width, 18, b.caption);
    SetFont(label->Font, b.font, -11, b.text, fsBold, b.charset);
    label->Color = b.background;
    Centre(label);
  }
}

// Each DBText is placed on Panel[4], so CreateDrawPanel has to create that panel before its first
// call. Numbers run from 1 to 16, which fills DBText past its null index 0.
TDBText* TForm2::NewDBText(int number, const char* field, int left, int top, int width, int height) {
  TDBText* text = NewNumbered<TDBText>(DBText, "DBText", number, Panel[4], left, top, width, height);
  text->DataField = field;
  text->Transparent = true;
  if (Form1) text->DataSource = Form1->DataSource1.get();
  return text;
}

// The main window's current draw: date, number, the six numbers and the winner counts.
void TForm2::CreateDrawPanel() {
  TPanel* panel = NewPanel(4, this, 300, 260, 241, 148, 0xD5F1CF);
  TDBText* date = NewDBText(1, kDrawDateField, 4, 4, 85, 20);
  TLabel* dated = NewLabel(310, panel, 90, 4, 50, 20, "tarihli");
  TDBText* number = NewDBText(2, kDrawNumberField, 143, 4, 98, 20);
  for (TControl* control : {static_cast<TControl*>(date), static_cast<TControl*>(dated), static_cast<TControl*>(number)})
    SetFont(control->Font, "Arial", -16, clBlue, fsBold, TURKISH_CHARSET);
  date->Alignment = taRightJustify;
  dated->Alignment = taCenter;
  dated->Transparent = true;

  const int lefts[kPlaces] = {4, 38, 80, 118, 156, 194};
  for (int i = 0; i < kPlaces; ++i) {
    // Places 0..5 are bound to fields R1..R6 and take DBText numbers 3..8.
    TDBText* drawn = NewDBText(3 + i, ("R" + IntToStr(i + 1)).c_str(), lefts[i], 30, 32, 20);
    SetFont(drawn->Font, "Tahoma", -17, clRed);
    drawn->Alignment = taCenter;
  }

  const char* const rows[4][3] = {{"6 bilen", "B6", "B66"}, {"5 bilen", "B5", "B55"},
                                  {"4 bilen", "B4", "B44"}, {"3 bilen", "B3", "B33"}};
  for (int row = 0; row < 4; ++row) {
    const int top = 60 + 20 * row;
    TLabel* caption = NewLabel(311 + row, panel, 2, top, 40, 14, rows[row][0]);
    caption->Transparent = true;
    // Row r takes DBText numbers 9 + 2r and 10 + 2r, so the fourth row takes 15 and 16.
    TDBText* left = NewDBText(9 + 2 * row, rows[row][1], 45, top, 80, 14);
    TDBText* right = NewDBText(10 + 2 * row, rows[row][2], 125, top, 110, 14);
    for (TControl* control : {static_cast<TControl*>(caption), static_cast<TControl*>(left), static_cast<TControl*>(right)}) {
      SetFont(control->Font, "Tahoma", -11, clWindowText);
      control->Alignment = taRightJustify;
    }
  }
}

// Family handlers capture n or m by value, so each selector passes its own number to the shared
// method. Month labels are reached through MonthLabel because their numbers are not contiguous.
void TForm2::BindHandlers() {
  OnActivate = [this](TObject* s) { FormActivate(s); };
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  Label[315]->OnClick = [this](TObject* s) { Label315Click(s); };
  Label[250]->OnClick = [this](TObject* s) { Label250Click(s); };
  Label[301]->OnClick = [this](TObject* s) { Label301Click(s); };
  Label[200]->OnClick = [this](TObject* s) { Label200Click(s); };
  Label[150]->OnClick = [this](TObject* s) { Label150Click(s); };
  Label[50]->OnClick = [this](TObject* s) { Label50Click(s); };
  Label[300]->OnClick = [this](TObject* s) { Label300Click(s); };
  for (int n = 1; n <= kNumbers; ++n) {
    NumberSelector(n)->OnClick = [this, n](TObject*) { Label201Click(n); };
    GroupSelector(n)->OnClick = [this, n](TObject*) { Label251Click(n); };
  }
  for (int m = 1; m <= 12; ++m) MonthLabel(m)->OnClick = [this, m](TObject*) { Label316Click(m); };
}

// Whichever of the two windows was activated last stays above the other.
void TForm2::FormActivate(TObject*) {
  FormStyle = fsStayOnTop;
  // The main window can be absent, so its style is changed only when Form1 is set.
  if (Form1) Form1->FormStyle = fsNormal;
}

void TForm2::Timer1Timer(TObject*) {
  // Saves on every tick, whether the size changed or not, to the same file the constructor reads.
  SaveWindowSize(os::InstallPath(kSizeFile), *this, StatsSavedWidth, StatsSavedHeight);
}

// "Yardım": the statistics window's own help page, beside the program's.
void TForm2::Label315Click(TObject*) { OpenHelpPage(os::InstallPath(kHelpFile)); }
