// The check panel, the coupon scan and the draw scan. As everywhere in this window the state is
// the look of the labels: a check number is picked exactly when its label's background is
// clGreen and free exactly when its text is clRed; CheckNumbers and CheckCount follow the labels.
#include "main/zuvana.h"
#include "platform/ui/form_building.h"

#include <vector>

#include "main/draw_table.h"

namespace {

const char* const kNeedSixNumbers = "  Lütfen 6 rakam seçiniz...!  ";

}  // namespace

// --- Hit marks

// A hidden hit cell keeps its caption, unseen black on black; its stored count (the word after
// the six numbers) goes to 0.
void TForm1::HideHitCell(int k, int c) {
  SetTextThenBackground(HitCell(k, c), HitHiddenLook);
  CouponColumns[k - 1][c][kPlaces] = 0;
}

void TForm1::ClearColumnHitCell(int c) {
  for (int k = 1; k <= kCoupons; ++k)
    if (CouponSelected(k)) HideHitCell(k, c);
}

// Complete columns keep their hit marks: their count is still valid.
void TForm1::ClearIncompleteColumnHits() {
  for (int k = 1; k <= kCoupons; ++k) {
    if (!CouponSelected(k)) continue;
    for (int c = 0; c < kColumns; ++c)
      if (CouponPickCount[k - 1][c] <= 5) ClearColumnHitCell(c);
  }
}

void TForm1::ClearSelectedCouponHits() {
  for (int k = 1; k <= kCoupons; ++k) {
    if (!CouponSelected(k)) continue;
    for (int c = 0; c < kColumns; ++c) HideHitCell(k, c);
  }
}

void TForm1::ClearAllHitCells() {
  for (int k = 1; k <= kCoupons; ++k)
    for (int c = 0; c < kColumns; ++c) HideHitCell(k, c);
}

// --- Check panel

void TForm1::Label451Click(int n) {
  TLabel* label = CheckLabel(n);
  if (label->Font->Color == FreeLook.text)
    SetTextThenBackground(label, CheckPickedLook);
  else if (label->Color == CheckPickedLook.background)
    SetTextThenBackground(label, FreeLook);
  CollectCheckNumbers();
  ClearAllHitCells();
}

void TForm1::Label500Click(TObject*) { ResetCheckPanel(); }

// The result cells keep their captions, unseen black on black, until the next collection.
void TForm1::ResetCheckPanel() {
  for (int n = 1; n <= kNumbers; ++n) {
    SetTextThenBackground(CheckLabel(n), FreeLook);
    CheckLabel(n)->Enabled = true;
  }
  for (int i = 0; i < kPlaces; ++i) CheckResultCell(i)->Font->Color = clBlack;
  for (auto& place : CheckNumbers) place = 0;
  CheckCount = 0;
  ClearAllHitCells();
}

// Met in ascending order, the picked numbers come out ascending with the empty places last. An
// empty place shows "0" in black on the cell's black.
void TForm1::CollectCheckNumbers() {
  for (auto& place : CheckNumbers) place = 0;
  for (int n = 1; n <= kNumbers; ++n) {
    if (CheckLabel(n)->Color != CheckPickedLook.background) continue;
    for (auto& place : CheckNumbers) {
      if (place == 0) {
        place = static_cast<std::int16_t>(n);
        break;
      }
    }
  }
  for (int i = 0; i < kPlaces; ++i) CheckResultCell(i)->Font->Color = CheckNumbers[i] == 0 ? clBlack : clYellow;
  for (int i = 0; i < kPlaces; ++i) CheckResultCell(i)->Caption = IntToStr(CheckNumbers[i]);

  CheckCount = 0;
  for (int n = 1; n <= kNumbers; ++n)
    if (CheckLabel(n)->Color == CheckPickedLook.background) ++CheckCount;
  // With six picked only a picked number takes a click, and so can be released.
  const bool full = CheckCount >= 6;
  for (int n = 1; n <= kNumbers; ++n)
    if (CheckLabel(n)->Font->Color == FreeLook.text) CheckLabel(n)->Enabled = !full;
}

// Both scans compare against all six check numbers.
bool TForm1::SixCheckNumbersOrSay() {
  if (CheckCount >= 6) return true;
  ShowMessage(kNeedSixNumbers);
  return false;
}

// --- Coupon scan

// Empty places are compared like numbers, so two empty sets give 36.
void TForm1::CountCheckHits() {
  CheckHits = static_cast<std::int16_t>(CommonNumberCount(CheckNumbers, CheckCandidate));
}

void TForm1::Label511Click(TObject*) {
  if (SixCheckNumbersOrSay()) ScanCouponHits();
}

// Every coupon's complete columns, whichever coupon is selected and whether a column is switched
// on or not; an incomplete column keeps its hit cell as it was.
void TForm1::ScanCouponHits() {
  for (int k = 1; k <= kCoupons; ++k) {
    for (int c = 0; c < kColumns; ++c) {
      if (CouponPickCount[k - 1][c] != 6) continue;
      for (int i = 0; i < kPlaces; ++i) CheckCandidate[i] = CouponColumns[k - 1][c][i];
      CountCheckHits();
      ShowHitCount(k, c);
    }
  }
}

void TForm1::ShowHitCount(int k, int c) {
  TLabel* cell = HitCell(k, c);
  SetLook(cell, HitCountColors(CheckHits));
  CouponColumns[k - 1][c][kPlaces] = CheckHits;
  cell->Caption = IntToStr(CheckHits);
}

// --- Draw scan

void TForm1::Label512Click(TObject*) {
  if (SixCheckNumbersOrSay()) ScanDrawHits();
}

// Each draw's count goes into SS through the table's edit cache, which nothing applies: the counts
// never reach the table files and go when the table is closed. The draws are read and the counts
// stored as whole columns, record by record in the table's order; the grids are told once and the
// table is left on its last draw, as a walk with an edit at every record would leave it.
void TForm1::ScanDrawHits() {
  Table1->Open();
  Table1->First();
  const DrawColumns draws = ReadDrawColumns();
  std::vector<std::int16_t> hits(draws.size());
  for (std::size_t record = 0; record < draws.size(); ++record) {
    for (int i = 0; i < kPlaces; ++i) CheckCandidate[i] = draws.place[i][record];
    CountCheckHits();
    hits[record] = CheckHits;
  }
  Table1->SetSmallintColumn(Table1SS, hits);
  Table1->Last();
}

// --- Draw grid

// Only the counts with colours of their own are drawn again; the rest keep the grid's drawing,
// white on black or the selection colours.
void TForm1::DBGrid1DrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State) {
  if (Column->FieldName.get() != kDrawHitField) return;
  TField* field = Column->Field;
  if (!field) return;
  const int hits = field->AsInteger;
  if (!HitCountStandsOut(hits)) return;
  const Look look = HitCountColors(hits);
  DBGrid1->Canvas->Brush->Color = look.background;
  DBGrid1->Canvas->Font->Color = look.text;
  DBGrid1->DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

// The draw under the grid's current row becomes the check numbers, as if its numbers had been
// clicked. A field without a value reads 0, which like any number outside 1..49 marks no label;
// a repeated number marks its label once. Either way the panel then holds fewer than six. No
// record moves and no scan starts.
void TForm1::DBGrid1DblClick(TObject*) {
  ResetCheckPanel();
  for (int i = 0; i < kPlaces; ++i)
    CheckNumbers[i] = static_cast<std::int16_t>(Table1->FieldByName(kDrawNumberFields[i])->AsInteger.get());
  for (int i = 0; i < kPlaces; ++i) {
    const int n = CheckNumbers[i];
    if (n >= 1 && n <= kNumbers) SetTextThenBackground(CheckLabel(n), CheckPickedLook);
  }
  CollectCheckNumbers();
  ClearAllHitCells();
}
