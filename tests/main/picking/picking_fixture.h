#pragma once
// The main window with helpers that click and read back as the user sees it.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/main_window_fixture.h"

using Column = std::array<std::int16_t, 6>;

// "free", "picked", "banko", "excluded" by colours; "+disabled", "+hidden" when so.
inline std::string LookOf(const TLabel* label) {
  const Look shown = ShownLook(label);
  std::string look = shown == FreeLook       ? "free"
                     : shown == PickedLook   ? "picked"
                     : shown == BankoLook    ? "banko"
                     : shown == ExcludedLook ? "excluded"
                                             : "other";
  if (!label->Enabled) look += "+disabled";
  if (!label->Visible) look += "+hidden";
  return look;
}

class PickingTest : public MainWindowTest {
 protected:
  TLabel* Grid(int c, int n) { return form().GridNumber(c, n); }
  TLabel* Banko(int n) { return form().BankoNumber(n); }

  void Pick(int c, std::initializer_list<int> numbers) {
    for (int n : numbers) Click(Grid(c, n));
  }
  void PanelClick(std::initializer_list<int> numbers) {
    for (int n : numbers) Click(Banko(n));
  }
  void BankoMode() { Click(form().Label[509]); }
  void ExcludeMode() { Click(form().Label[510]); }
  void Header(int c) { Click(form().Label[501 + c]); }
  void Letter(int c) { Click(form().ColumnLetter(1, c)); }  // coupon 1 is selected

  static Column Stored(int k, int c) {
    Column column;
    for (int i = 0; i < 6; ++i) column[i] = CouponColumns[k - 1][c][i];
    return column;
  }
  std::vector<std::string> Captions(int k, int c) {
    std::vector<std::string> captions;
    for (int i = 0; i < 6; ++i) captions.push_back(form().NumberCell(k, c, i)->Caption);
    return captions;
  }
  // Text colour of the six cells when they all agree, else clNone.
  TColor CellText(int k, int c) {
    const TColor first = form().NumberCell(k, c, 0)->Font->Color;
    for (int i = 1; i < 6; ++i)
      if (form().NumberCell(k, c, i)->Font->Color != first) return clNone;
    return first;
  }

  bool HitHidden(int k, int c) {
    return ShownLook(form().HitCell(k, c)) == HitHiddenLook && CouponColumns[k - 1][c][6] == 0;
  }

  // Makes coupon k the selected one by its panel colour alone, as the routines recognise it.
  void SelectByColour(int k) {
    for (int j = 1; j <= 20; ++j)
      form().CouponPanel(j)->Color = (j == k ? SelectedCouponLook : UnselectedCouponLook).background;
  }

  // A complete column stored straight into another coupon, as a past selection would leave it.
  static void StoreComplete(int k, int c, Column numbers) {
    for (int i = 0; i < 6; ++i) CouponColumns[k - 1][c][i] = numbers[i];
    CouponPickCount[k - 1][c] = 6;
  }
};
