#pragma once
// The main window over a small draw table whose draws hold known numbers, with helpers that click
// the check panel and the draw grid as a user would and read back what they show.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/main_window_fixture.h"
#include "tests/support/painted_cells.h"
#include "tools/drawtable/draw_table_writer.h"

using Six = std::array<std::int16_t, 6>;

// The check numbers most tests pick.
constexpr std::initializer_list<int> kCheck = {4, 9, 15, 23, 38, 41};

// Draws in table order, one a day, and what each holds of kCheck.
struct SampleDraw {
  std::array<int, 6> numbers;
  int hits;
};
inline const std::vector<SampleDraw> kDraws = {
    {{38, 4, 41, 9, 23, 15}, 6},  // all six, stored out of order
    {{4, 9, 15, 23, 38, 1}, 5},  {{4, 9, 15, 23, 1, 2}, 4},    {{4, 9, 15, 1, 2, 3}, 3},
    {{4, 9, 1, 2, 3, 5}, 2},     {{55, 9, 15, 23, 38, 41}, 5},  // 55 matches no number
    {{9, 9, 15, 1, 2, 3}, 3},                                   // 9 twice counts twice
};

class CheckTest : public MainWindowTest {
 protected:
  void PrepareInstall() override {
    std::vector<drawtable::Draw> draws;
    const long first = dates::DaysFromCivil(2000, 1, 2);
    for (const SampleDraw& sample : Draws()) {
      drawtable::Draw draw;
      draw.date = dates::CivilFromDays(first + static_cast<long>(draws.size()));
      draw.numbers = sample.numbers;
      draws.push_back(draw);
    }
    drawtable::WriteDrawTable(install.Path("sayisal.DB"), draws);
  }
  virtual std::vector<SampleDraw> Draws() const { return kDraws; }

  void PickCheck(std::initializer_list<int> numbers) {
    for (int n : numbers) Click(form().CheckLabel(n));
  }
  void Temizle() { Click(form().Label[500]); }
  void CouponScan() { Click(form().Label[511]); }
  void DrawScan() { Click(form().Label[512]); }
  void DoubleClickDraw(int row) {
    TDBGrid* grid = form().DBGrid1;
    const TRect cell = grid->CellRect(0, row);
    ASSERT_FALSE(cell.IsEmpty()) << "draw " << row << " is not on screen";
    int x = 0, y = 0;
    grid->PositionInForm(x, y);
    ui->DblClickAt(&form(), x + (cell.Left + cell.Right) / 2, y + (cell.Top + cell.Bottom) / 2);
  }

  static Six Checked() {
    Six six;
    for (int i = 0; i < 6; ++i) six[i] = CheckNumbers[i];
    return six;
  }
  std::vector<std::string> ResultCaptions() {
    std::vector<std::string> captions;
    for (int i = 0; i < 6; ++i) captions.push_back(form().CheckResultCell(i)->Caption);
    return captions;
  }
  std::vector<TColor> ResultColours() {
    std::vector<TColor> colours;
    for (int i = 0; i < 6; ++i) colours.push_back(form().CheckResultCell(i)->Font->Color);
    return colours;
  }
  int DisabledCheckLabels() {
    int disabled = 0;
    for (int n = 1; n <= 49; ++n) disabled += !form().CheckLabel(n)->Enabled;
    return disabled;
  }
  bool Picked(int n) { return ShownLook(form().CheckLabel(n)) == CheckPickedLook; }
  bool Free(int n) { return ShownLook(form().CheckLabel(n)) == FreeLook; }

  bool AllHitCellsHidden() {
    for (int k = 1; k <= 20; ++k)
      for (int c = 0; c < 8; ++c)
        if (ShownLook(form().HitCell(k, c)) != HitHiddenLook || CouponColumns[k - 1][c][6] != 0)
          return false;
    return true;
  }

  // A column stored into the coupon sheet as its selection would have left it.
  static void StoreColumn(int k, int c, Six numbers, std::int16_t pickCount = 6) {
    for (int i = 0; i < 6; ++i) CouponColumns[k - 1][c][i] = numbers[i];
    CouponPickCount[k - 1][c] = pickCount;
  }

  // The "SS" value of every draw, read without moving the table.
  std::vector<int> SsValues() {
    std::vector<int> values;
    TTable& table = *form().Table1;
    for (int i = 0; i < table.RecordCount(); ++i) values.push_back(StrToInt(table.DisplayText(i, "SS")));
    return values;
  }
  std::vector<int> ExpectedHits() const {
    std::vector<int> hits;
    for (const SampleDraw& draw : Draws()) hits.push_back(draw.hits);
    return hits;
  }
};
