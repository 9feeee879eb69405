#pragma once
// The main program's windows over a small draw table written for the test, with the statistics
// window shown. Records are kept in the order given (an unkeyed table); a missing number or
// date is an empty field.
#include <optional>
#include <vector>

#include "main/analiz.h"
#include "platform/db/dates.h"
#include "tests/platform/db/px_fixture.h"
#include "tests/support/main_window_fixture.h"

struct FixtureDraw {
  std::optional<dates::CivilDate> date;
  std::vector<long> numbers;  // R1.. in order; fewer than six leave the rest empty
};

// Five draws whose statistics are worked out by hand in the tests:
//   1: 12.03.2001  55 1 2 3 4 5     (55 in R1: left out of the draw count)
//   2: 03.03.2002  1 2 3 4 5 6
//   3: 05.01.2002  1 7 8 9 10 11
//   4: 01.07.2003  12 13 14 15 16 17
//   5: 10.01.2004  1 2 20 21 22 -   (R6 empty)
inline std::vector<FixtureDraw> FiveDraws() {
  return {{dates::CivilDate{2001, 3, 12}, {55, 1, 2, 3, 4, 5}},
          {dates::CivilDate{2002, 3, 3}, {1, 2, 3, 4, 5, 6}},
          {dates::CivilDate{2002, 1, 5}, {1, 7, 8, 9, 10, 11}},
          {dates::CivilDate{2003, 7, 1}, {12, 13, 14, 15, 16, 17}},
          {dates::CivilDate{2004, 1, 10}, {1, 2, 20, 21, 22}}};
}

inline void WriteDraws(const std::string& dbPath, const std::vector<FixtureDraw>& draws) {
  std::vector<fixture::Row> rows;
  int number = 0;
  for (const FixtureDraw& draw : draws) {
    fixture::Row row(17);
    if (draw.date) row[0] = dates::ParadoxDayFromCivil(*draw.date);
    row[1] = std::to_string(++number);
    for (std::size_t i = 0; i < draw.numbers.size(); ++i) row[2 + i] = draw.numbers[i];
    rows.push_back(std::move(row));
  }
  fixture::WriteTable(dbPath, fixture::DrawFields(), rows);
}

// Texts with decimals follow the user's separator; the tests read them as a Turkish user sees them.
struct DecimalComma {
  DecimalComma() { SetDecimalSeparator(','); }
  ~DecimalComma() { SetDecimalSeparator(old); }
  char old = DecimalSeparator();
};

class StatsWindowTest : public MainWindowTest {
 protected:
  void PrepareInstall() override { WriteDraws(install.Path("sayisal.DB"), draws); }
  void SetUp() override {
    MainWindowTest::SetUp();
    Click(form().Button[6]);  // "İstatistik"
  }

  TForm2& stats() { return *Form2; }
  TLabel* Label(int number) { return stats().Label[number]; }
  std::vector<std::string> Captions(int first, int last) {
    std::vector<std::string> texts;
    for (int i = first; i <= last; ++i) texts.push_back(Label(i)->Caption);
    return texts;
  }

  DecimalComma comma;
  std::vector<FixtureDraw> draws = FiveDraws();
};
