#pragma once
// The main window with a temporary install folder and a fixed clock for the random fill, plus
// helpers to lay a coupon into the sheet and to check that grids, working set, sheet and panels
// tell the same story.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "main/coupon_file.h"
#include "tests/support/main_window_fixture.h"

// Writes numbers straight into the sheet; a selection then shows them.
inline void StoreColumn(int k, int c, std::initializer_list<int> numbers) {
  std::int16_t* words = CouponColumns[k - 1][c];
  std::fill(words, words + kPlaces, std::int16_t{0});
  int i = 0;
  for (int n : numbers) words[i++] = static_cast<std::int16_t>(n);
}
inline void StoreBanko(int k, std::initializer_list<int> numbers) {
  std::fill(CouponBanko[k - 1], CouponBanko[k - 1] + kBankoSlots, std::int16_t{0});
  int j = 0;
  for (int n : numbers) CouponBanko[k - 1][j++] = static_cast<std::int16_t>(n);
}
inline void StoreExcluded(int k, int from, int to) {
  for (int n = from; n <= to; ++n) CouponExcluded[k - 1][n - 1] = static_cast<std::int16_t>(n);
}

// The non-empty places of a stored column.
inline std::vector<int> Stored(int k, int c) {
  std::vector<int> numbers;
  for (int i = 0; i < kPlaces; ++i)
    if (CouponColumns[k - 1][c][i] != 0) numbers.push_back(CouponColumns[k - 1][c][i]);
  return numbers;
}

class CouponsTest : public MainWindowTest {
 protected:
  static constexpr std::int64_t kSecond = 1700000000;

  void SetUp() override {
    MainWindowTest::SetUp();
    form().SeedClock = [this] { return now; };
  }

  // Scrolls coupon k's row into view and clicks its caption, beside "Sil", as a user would;
  // the middle of a panel is covered by number cells, which take the click.
  void ClickCoupon(int k) {
    TPanel* panel = form().CouponPanel(k);
    DispatchScroll(form().ScrollBox1, 0, panel->Top);
    int x = 0, y = 0;
    panel->PositionInForm(x, y);
    ui->ClickAt(&form(), x + 100, y + 8);
  }

  TCheckBox* Box(int c) { return form().CheckBox[c + 1]; }
  TLabel* Marker(int c) { return form().Label[50 * c + 50]; }

  // Numbers of grid c with white text (picked or banko), ascending.
  std::vector<int> GridMarks(int c) {
    std::vector<int> marks;
    for (int n = 1; n <= kNumbers; ++n)
      if (form().GridNumber(c, n)->Font->Color == clWhite) marks.push_back(n);
    return marks;
  }
  std::vector<std::string> Cells(int k, int c) {
    std::vector<std::string> captions;
    for (int i = 0; i < kPlaces; ++i) captions.push_back(form().NumberCell(k, c, i)->Caption.get());
    return captions;
  }
  bool IsPicked(int c, int n) { return ShownLook(form().GridNumber(c, n)) == PickedLook; }
  bool IsBanko(int c, int n) { return ShownLook(form().GridNumber(c, n)) == BankoLook; }
  bool IsFree(int c, int n) {
    TLabel* l = form().GridNumber(c, n);
    return ShownLook(l) == FreeLook && l->Visible;
  }

  // Grid, working set, stored column (ascending, empty places last), pick counts and, once the
  // panels have been redrawn, the number cells of every column of the selected coupon k agree.
  void ExpectAgreement(int k, bool cellsDrawn = true) {
    for (int c = 0; c < kColumns; ++c) {
      SCOPED_TRACE(std::string("column ") + "ABCDEFGH"[c]);
      const std::vector<int> marks = GridMarks(c);
      EXPECT_EQ(Stored(k, c), marks);
      std::vector<int> sorted = marks;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(marks, sorted);
      for (int i = 0; i < kPlaces; ++i) {
        const int want = i < static_cast<int>(marks.size()) ? marks[i] : 0;
        EXPECT_EQ(ColumnPicks[c][i], want);
        EXPECT_EQ(CouponColumns[k - 1][c][i], want);
        if (cellsDrawn) {
          EXPECT_EQ(form().NumberCell(k, c, i)->Caption.get(), std::to_string(want));
        }
      }
      EXPECT_EQ(ColumnPickCount[c], static_cast<int>(marks.size()));
      EXPECT_EQ(CouponPickCount[k - 1][c], static_cast<int>(marks.size()));
      const bool full = marks.size() >= 6;
      for (int n = 1; n <= kNumbers; ++n) {
        TLabel* l = form().GridNumber(c, n);
        if (l->Font->Color == clRed) {
          EXPECT_EQ(l->Enabled, !full) << n;
        }
      }
    }
  }

  std::int64_t now = kSecond;
  TempInstall& home = install;  // the install folder, where "zezi" is made
};
