// The statistics window's lists and counts on request: the numbers by frequency, the group
// analysis over the main window's table and the monthly counts over the window's own.
#include <algorithm>

#include "main/analiz.h"
#include "main/zuvana.h"
#include "platform/ui/form_building.h"

namespace {

// The two order labels: the chosen one red, the other white.
constexpr Look kChosenOrderLook{clRed, clWhite};
constexpr Look kOtherOrderLook{clWhite, clRed};
constexpr Look kGroupPickedLook{clPurple, clWhite};

}  // namespace

// --- Frequency list

// "En Az Gelen"
void TForm2::Label150Click(TObject*) {
  SetLook(Label[150], kChosenOrderLook);
  SetLook(Label[200], kOtherOrderLook);
  ListByFrequency(false);
}

// "En Çok Gelen"
void TForm2::Label200Click(TObject*) {
  SetLook(Label[200], kChosenOrderLook);
  SetLook(Label[150], kOtherOrderLook);
  ListByFrequency(true);
}

// Every number gets its row, however often it was drawn.
void TForm2::ListByFrequency(bool mostFirst) {
  for (const ListEntry& entry : FrequencyOrder(NumberFrequency, mostFirst)) {
    ListCount = entry.count;
    ListNumber = entry.number;
    PlaceListRow();
  }
  ListRow = 0;
}

// The row is the one whose count label carries it as its Tag.
void TForm2::PlaceListRow() {
  ++ListRow;
  for (int k = 1; k <= kNumbers; ++k) {
    if (ListCountLabel(k)->Tag != ListRow) continue;
    ListCountLabel(k)->Caption = IntToStr(ListCount);
    ListNumberLabel(k)->Caption = IntToStr(ListNumber);
  }
}

// --- Group analysis. A selector's look is its state: red text free, white text on purple picked.

namespace {
void HideGroupResult(TForm2& form) {
  form.Label[308]->Font->Color = clRed;
  form.Label[309]->Font->Color = clRed;
}
}  // namespace

void TForm2::Label251Click(int n) {
  HideGroupResult(*this);
  TLabel* selector = GroupSelector(n);
  if (selector->Font->Color == clRed)
    SetLook(selector, kGroupPickedLook);
  else if (selector->Font->Color == clWhite)
    SetLook(selector, FreeLook);
  CollectGroupPicks();
}

// "Temizle"
void TForm2::Label50Click(TObject*) {
  HideGroupResult(*this);
  for (int n = 1; n <= kNumbers; ++n) SetLook(GroupSelector(n), FreeLook);
  CollectGroupPicks();
}

// The picks in ascending order into the six result boxes (an empty place's 0 red on red); at six
// picks the free selectors are locked.
void TForm2::CollectGroupPicks() {
  std::fill(std::begin(GroupPick), std::end(GroupPick), 0);
  int picked = 0;
  for (int n = 1; n <= kNumbers; ++n) {
    if (GroupSelector(n)->Color != kGroupPickedLook.background) continue;
    if (picked < kPlaces) GroupPick[picked] = static_cast<std::int16_t>(n);
    ++picked;
  }
  for (int i = 0; i < kPlaces; ++i) ResultBox(i)->Font->Color = GroupPick[i] == 0 ? clRed : clYellow;
  for (int i = 0; i < kPlaces; ++i) ResultBox(i)->Caption = IntToStr(GroupPick[i]);
  GroupPickCount = static_cast<std::int16_t>(picked);
  for (int n = 1; n <= kNumbers; ++n)
    if (GroupSelector(n)->Font->Color == clRed) GroupSelector(n)->Enabled = GroupPickCount < kPlaces;
}

void TForm2::CountGroupMatches() { GroupMatches = static_cast<std::int16_t>(::CountGroupMatches(GroupPick, GroupDraw)); }

// "Grup Analizi": the records of the main window's table that hold every picked number. The
// table is left on its last record.
void TForm2::Label300Click(TObject*) {
  bool anyPicked = false;
  for (int n = 1; n <= kNumbers; ++n) anyPicked = anyPicked || GroupSelector(n)->Color == kGroupPickedLook.background;
  if (!anyPicked) return;
  TTable& table = *Form1->Table1;
  table.Open();
  GroupSize = 0;
  GroupHits = 0;
  GroupSize = static_cast<std::int16_t>(GroupSizeOf(GroupPick));
  table.First();
  const DrawColumns draws = MainTableDraws();
  for (std::size_t record = 0; record < draws.size(); ++record) {
    GroupDraw = draws[record];
    CountGroupMatches();
    if (GroupMatches == GroupSize) ++GroupHits;
  }
  table.Last();
  Label[309]->Font->Color = clWhite;
  Label[308]->Font->Color = clWhite;
  Label[308]->Caption = IntToStr(GroupHits);
}

// --- Monthly counts

void TForm2::Label316Click(int m) {
  ResetMonthLabels();
  MonthLabel(m)->Font->Color = clYellow;
  ClearMonthCounts();
  SelectedMonth = static_cast<std::int16_t>(m);
  CountMonthNumbers();
}

void TForm2::ResetMonthLabels() {
  for (int m = 1; m <= 12; ++m) MonthLabel(m)->Font->Color = clWhite;
}

void TForm2::ClearMonthCounts() { MonthCount.fill(0); }

// The draws of the chosen month over all years, from this window's own table. A record without a
// readable date belongs to no month, as an empty number field is no number.
void TForm2::CountMonthNumbers() {
  Table1->Open();
  Table1->First();
  const DrawColumns draws = ReadDrawColumns();
  const std::span<const std::int32_t> days = Table1->DateColumn(Table1TARIH);
  for (std::size_t record = 0; record < draws.size(); ++record)
    if (MonthOfDay(days[record]) == SelectedMonth) ::CountMonthNumbers(draws[record], MonthCount);
  Table1->Last();
  for (int n = 1; n <= kNumbers; ++n) MonthCountLabel(n)->Caption = IntToStr(MonthCount[n - 1]);
}
