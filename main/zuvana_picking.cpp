// Number picking: the eight picking grids, the banko panel and the per-column routines. The state
// is the look of the labels, read back by exact colour comparison:
//   grid number:  text clRed = free (also disabled or hidden), text clWhite = held by the column;
//                 background clBlack = picked, clBlue = banko;
//   banko panel:  background clBlue = banko, clGray = excluded;
//   Tag of a grid number: 1 while it is a plain pick of a switched-on column and so keeps its
//                 banko-panel number hidden.
#include "main/zuvana.h"
#include "platform/ui/form_building.h"

// --- Picking grids

void TForm1::Label1Click(int c, int n) {
  TLabel* label = GridNumber(c, n);
  if (label->Font->Color == FreeLook.text) {
    SetTextThenBackground(label, PickedLook);
    if (ColumnOn[c] == 1) BankoNumber(n)->Visible = false;
  } else if (label->Color == PickedLook.background) {
    SetTextThenBackground(label, FreeLook);
  }
  // A banko number keeps its look, yet the chain still runs.
  RunNumberChain(c);
}

void TForm1::RunNumberChain(int c) {
  CountColumnPicks(c);
  SyncBankoPanelVisibility();
  LimitColumnPicks(c);
  CopyColumnToCoupon(c);
  StoreGridToCoupon();
  RefreshCouponPanels();
  ClearColumnHitCell(c);
}

void TForm1::Label501Click(int c) {
  ColumnPickCount[c] = 0;
  for (int n = 1; n <= kNumbers; ++n) {
    TLabel* label = GridNumber(c, n);
    if (label->Color == PickedLook.background) SetTextThenBackground(label, FreeLook);
  }
  RunHeaderChain(c);
}

// The header copies only its own column: the stored banko list and exclusions stay as they were.
void TForm1::RunHeaderChain(int c) {
  CountColumnPicks(c);
  LimitColumnPicks(c);
  CopyColumnToCoupon(c);
  SyncBankoPanelVisibility();
  RefreshCouponPanels();
  ClearColumnHitCell(c);
}

// --- Banko panel

void TForm1::Label509Click(TObject*) {
  if (Label[509]->Color == ModeOffLook.background) {
    Label[509]->Color = BankoModeLook.background;
    Label[510]->Color = ModeOffLook.background;
  } else if (Label[509]->Color == BankoModeLook.background) {
    Label[509]->Color = ModeOffLook.background;
  }
}

void TForm1::Label510Click(TObject*) {
  if (Label[510]->Color == ModeOffLook.background) {
    Label[510]->Color = ExcludeModeLook.background;
    Label[509]->Color = ModeOffLook.background;
  } else if (Label[510]->Color == ExcludeModeLook.background) {
    Label[510]->Color = ModeOffLook.background;
  }
}

void TForm1::Label401Click(int n) {
  if (Label[509]->Color == BankoModeLook.background) MarkBanko(n);
  const TColor background = BankoNumber(n)->Color;
  if (Label[510]->Color == ExcludeModeLook.background &&
      (background == FreeLook.background || background == ExcludedLook.background))
    MarkExcluded(n);
  // Refused and no-op clicks run the chain too.
  RunBankoPanelChain();
}

void TForm1::MarkBanko(int n) {
  TLabel* panelNumber = BankoNumber(n);
  if (panelNumber->Font->Color == FreeLook.text) {
    if (BankoCount >= kBankoSlots) return;
    // A banko number becomes a pick of every switched-on column, so none of them may be full.
    for (int c = 0; c < kColumns; ++c)
      if (ColumnOn[c] == 1 && ColumnPickCount[c] >= 6) return;
    SetLook(panelNumber, BankoLook);
    for (int c = 0; c < kColumns; ++c)
      if (ColumnOn[c] == 1) SetLook(GridNumber(c, n), BankoLook);
  } else if (panelNumber->Color == BankoLook.background) {
    SetLook(panelNumber, FreeLook);
    for (int c = 0; c < kColumns; ++c)
      if (ColumnOn[c] == 1) SetLook(GridNumber(c, n), FreeLook);
  }
}

void TForm1::MarkExcluded(int n) {
  TLabel* panelNumber = BankoNumber(n);
  if (panelNumber->Font->Color == FreeLook.text) {
    if (ExcludedCount >= 31) return;  // at least 18 numbers stay open to every column
    SetTextThenBackground(panelNumber, ExcludedLook);
    for (int c = 0; c < kColumns; ++c)
      if (ColumnOn[c] == 1) GridNumber(c, n)->Visible = false;
  } else if (panelNumber->Font->Color == ExcludedLook.text) {
    SetTextThenBackground(panelNumber, FreeLook);
    for (int c = 0; c < kColumns; ++c)
      if (ColumnOn[c] == 1) GridNumber(c, n)->Visible = true;
  }
}

// No visibility sync here: a banko-panel click never changes a plain pick.
void TForm1::RunBankoPanelChain() {
  CountBankoAndExcluded();
  for (int c = 0; c < kColumns; ++c) CountColumnPicks(c);
  for (int c = 0; c < kColumns; ++c) LimitColumnPicks(c);
  for (int c = 0; c < kColumns; ++c) CopyColumnToCoupon(c);
  StoreGridToCoupon();
  RefreshCouponPanels();
  ClearIncompleteColumnHits();
}

// "Temizle": banko numbers stay in their columns as ordinary picks, exclusions are lifted.
// Ends with the store; the coupon panels and hit marks are left alone.
void TForm1::Label450Click(TObject*) {
  BankoCount = 0;
  ExcludedCount = 0;
  for (int n = 1; n <= kNumbers; ++n) {
    TLabel* panelNumber = BankoNumber(n);
    SetTextThenBackground(panelNumber, FreeLook);
    for (int c = 0; c < kColumns; ++c) {
      TLabel* label = GridNumber(c, n);
      if (label->Color == BankoLook.background) {
        SetTextThenBackground(label, PickedLook);
        panelNumber->Visible = false;
      }
    }
  }
  for (int c = 0; c < kColumns; ++c)
    for (int n = 1; n <= kNumbers; ++n) GridNumber(c, n)->Visible = true;
  for (int c = 0; c < kColumns; ++c) CountColumnPicks(c);
  for (int c = 0; c < kColumns; ++c) LimitColumnPicks(c);
  SyncBankoPanelVisibility();
  StoreGridToCoupon();
}

// --- Column routines

void TForm1::CountColumnPicks(int c) {
  std::int16_t count = 0;
  for (int n = 1; n <= kNumbers; ++n)
    if (GridNumber(c, n)->Font->Color == PickedLook.text) ++count;
  ColumnPickCount[c] = count;
  for (int k = 1; k <= kCoupons; ++k)
    if (CouponSelected(k)) CouponPickCount[k - 1][c] = count;
}

// Uses the stored count: callers count first.
void TForm1::LimitColumnPicks(int c) {
  for (int n = 1; n <= kNumbers; ++n) {
    TLabel* label = GridNumber(c, n);
    if (ColumnPickCount[c] >= 6 && label->Font->Color == FreeLook.text) label->Enabled = false;
  }
  for (int n = 1; n <= kNumbers; ++n) {
    TLabel* label = GridNumber(c, n);
    if (ColumnPickCount[c] <= 5 && label->Font->Color == FreeLook.text) label->Enabled = true;
  }
}

void TForm1::ClearColumn(int c) {
  ColumnPickCount[c] = 0;
  for (int n = 1; n <= kNumbers; ++n) {
    TLabel* label = GridNumber(c, n);
    label->Enabled = true;
    label->Visible = true;
    SetLook(label, FreeLook);
    label->Tag = 0;
  }
}

// The mode labels keep their colours: the mode survives a reset of the panel.
void TForm1::ClearBankoPanel() {
  BankoCount = 0;
  ExcludedCount = 0;
  for (int n = 1; n <= kNumbers; ++n) {
    TLabel* label = BankoNumber(n);
    SetTextThenBackground(label, FreeLook);
    label->Visible = true;
    label->Tag = 0;
  }
}

void TForm1::CountBankoAndExcluded() {
  BankoCount = 0;
  ExcludedCount = 0;
  for (int n = 1; n <= kNumbers; ++n)
    if (BankoNumber(n)->Color == BankoLook.background) ++BankoCount;
  for (int n = 1; n <= kNumbers; ++n)
    if (BankoNumber(n)->Color == ExcludedLook.background) ++ExcludedCount;
}

// --- Banko marks in the columns

// Adds marks only: never shows a label or frees one. Does not look at the column switch.
void TForm1::ApplyBankoToColumn(int c) {
  for (int n = 1; n <= kNumbers; ++n)
    if (BankoNumber(n)->Color == BankoLook.background) SetLook(GridNumber(c, n), BankoLook);
  for (int n = 1; n <= kNumbers; ++n)
    if (BankoNumber(n)->Color == ExcludedLook.background) GridNumber(c, n)->Visible = false;
}

// The only step that shows a banko-panel number again; hiding is done by whoever makes the pick.
void TForm1::SyncBankoPanelVisibility() {
  for (int c = 0; c < kColumns; ++c) {
    for (int n = 1; n <= kNumbers; ++n) {
      TLabel* label = GridNumber(c, n);
      if (ColumnOn[c] == 0) label->Tag = 0;
      if (ColumnOn[c] == 1 && label->Font->Color == FreeLook.text) label->Tag = 0;
      if (ColumnOn[c] == 1 && label->Color == PickedLook.background) label->Tag = 1;
      // A banko label passes no test and keeps its Tag.
    }
  }
  for (int n = 1; n <= kNumbers; ++n) {
    bool held = false;
    for (int c = 0; c < kColumns && !held; ++c) held = GridNumber(c, n)->Tag != 0;
    if (!held) BankoNumber(n)->Visible = true;
  }
}
