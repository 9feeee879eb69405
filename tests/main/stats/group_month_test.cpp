// The group analysis over the main window's table and the monthly counts over the statistics
// window's own.
#include "tests/main/stats/stats_fixture.h"

namespace {

// GroupSelector(n) adds n to the group or takes it out, Label 300 runs the analysis, and Labels
// 308 and 309 count as shown only while both have white text.
class GroupPicks : public StatsWindowTest {
 protected:
  void Pick(std::initializer_list<int> numbers) {
    for (int n : numbers) Click(stats().GroupSelector(n));
  }
  void Analyse() { Click(Label(300)); }
  bool ResultShown() { return Label(308)->Font->Color == clWhite && Label(309)->Font->Color == clWhite; }
};

TEST_F(GroupPicks, PicksShowInAscendingOrderWhateverTheClickOrder) {
  Pick({12, 5});
  // Boxes 302 to 307 hold the picks in ascending order, with "0" in the unused ones; a filled box
  // is yellow and an empty one red.
  EXPECT_EQ(Captions(302, 307), (std::vector<std::string>{"5", "12", "0", "0", "0", "0"}));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(stats().ResultBox(i)->Font->Color, i < 2 ? clYellow : clRed) << i;
  EXPECT_EQ(stats().GroupSelector(5)->Color, clPurple);
  EXPECT_EQ(stats().GroupSelector(5)->Font->Color, clWhite);
  EXPECT_EQ(GroupPickCount, 2);
  // A second click on a pick takes it out again, and 12 moves up into the first box.
  Pick({5});
  EXPECT_EQ(Captions(302, 303), (std::vector<std::string>{"12", "0"}));
  EXPECT_EQ(stats().GroupSelector(5)->Color, FreeNumberColor);
  EXPECT_EQ(stats().GroupSelector(5)->Font->Color, clRed);
}

TEST_F(GroupPicks, CountsTheDrawsHoldingEveryPick) {
  struct Case {
    std::vector<int> picks;
    const char* count;
  } cases[] = {
      {{1, 2}, "3"},
      {{1, 2, 3, 4, 5}, "2"},  // the record marked 55 is scanned like any other
      {{12}, "1"},
      {{5, 12}, "0"},
      {{1, 2, 20, 21, 30}, "0"},  // the last draw holds four of them and has an empty field
  };
  for (const Case& c : cases) {
    // The group is cleared before each case so picks do not carry over; the count is only compared
    // after the analysis has run.
    Click(Label(50));  // "Temizle"
    for (int n : c.picks) Click(stats().GroupSelector(n));
    Analyse();
    // The number of picks names the failing case in the message.
    EXPECT_EQ(Label(308)->Caption, c.count) << c.picks.size();
    EXPECT_TRUE(ResultShown());
    EXPECT_EQ(Label(309)->Caption, "kez geldi");
  }
  // The grids of both windows followed the scan to the last draw.
  EXPECT_TRUE(form().Table1->Eof());
  // Each analysis scans the main window's table to its end and leaves it on record 5.
  EXPECT_EQ(form().Table1->RecNo(), 5);
  EXPECT_EQ(stats().DBText[5]->Text(), "20");
}

TEST_F(GroupPicks, WithoutAPickNothingIsScanned) {
  // With no picks the table does not move from record 1, and the count stays empty and hidden.
  Analyse();
  EXPECT_EQ(Label(308)->Caption, "");
  EXPECT_FALSE(ResultShown());
  EXPECT_EQ(form().Table1->RecNo(), 1);
}

TEST_F(GroupPicks, AChangeOfTheGroupHidesTheCountAtOnce) {
  Pick({1});
  Analyse();
  ASSERT_TRUE(ResultShown());
  // Changing the group hides the old count only by its color; the caption keeps "4".
  Pick({2});
  EXPECT_FALSE(ResultShown());
  EXPECT_EQ(Label(308)->Caption, "4");  // kept, unseen
  Analyse();
  // "Temizle" also hides a count that is shown.
  Click(Label(50));
  EXPECT_FALSE(ResultShown());
}

TEST_F(GroupPicks, SixPicksLockTheFreeSelectorsUntilOneIsFreed) {
  // With six picks every free selector is disabled, so the click on 7 leaves the count at 6 and 7
  // free.
  Pick({1, 2, 3, 4, 5, 6});
  for (int n = 7; n <= 49; ++n) EXPECT_FALSE(stats().GroupSelector(n)->Enabled) << n;
  Pick({7});  // locked: the click reaches the panel beneath
  EXPECT_EQ(GroupPickCount, 6);
  EXPECT_EQ(stats().GroupSelector(7)->Color, FreeNumberColor);

  // Taking one pick out of six enables all 49 selectors again; 3 is picked once more and then
  // everything is cleared.
  Pick({3});
  for (int n = 1; n <= 49; ++n) EXPECT_TRUE(stats().GroupSelector(n)->Enabled) << n;
  Pick({3});
  Click(Label(50));
  for (int n = 1; n <= 49; ++n) {
    EXPECT_TRUE(stats().GroupSelector(n)->Enabled) << n;
    EXPECT_EQ(stats().GroupSelector(n)->Color, FreeNumberColor) << n;
  }
  EXPECT_EQ(Captions(302, 307), std::vector<std::string>(6, "0"));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(stats().ResultBox(i)->Font->Color, clRed);
  EXPECT_EQ(GroupPickCount, 0);
}

class MonthlyCounts : public StatsWindowTest {
 protected:
  // Labels 318 to 366 hold the month counts of numbers 1 to 49.
  std::vector<std::string> MonthColumn() { return Captions(318, 366); }
  std::string CountOf(int n) { return stats().MonthCountLabel(n)->Caption; }
};

TEST_F(MonthlyCounts, AMonthCountsItsDrawsOfEveryYearAndNothingElse) {
  // Before a month is chosen every count is empty rather than "0".
  EXPECT_EQ(MonthColumn(), std::vector<std::string>(49, ""));
  Click(stats().MonthLabel(3));  // "Mart": 12.03.2001 and 03.03.2002
  EXPECT_EQ(stats().MonthLabel(3)->Caption, "Mart");
  EXPECT_EQ(stats().MonthLabel(3)->Font->Color, clYellow);
  for (auto [n, count] : {std::pair{1, "2"}, {2, "2"}, {5, "2"}, {6, "1"}, {7, "0"}, {49, "0"}})
    EXPECT_EQ(CountOf(n), count) << n;

  Click(stats().MonthLabel(1));  // "Ocak": 05.01.2002 and 10.01.2004
  EXPECT_EQ(stats().MonthLabel(1)->Font->Color, clYellow);
  EXPECT_EQ(stats().MonthLabel(3)->Font->Color, clWhite);
  // SelectedMonth holds the chosen month, from 1 for "Ocak".
  EXPECT_EQ(SelectedMonth, 1);
  for (auto [n, count] : {std::pair{1, "2"}, {2, "1"}, {3, "0"}, {7, "1"}, {20, "1"}, {6, "0"}})
    EXPECT_EQ(CountOf(n), count) << n;
  const auto january = MonthColumn();
  // Choosing the same month again gives the same counts, not doubled ones, so each choice counts
  // from zero.
  Click(stats().MonthLabel(1));
  EXPECT_EQ(MonthColumn(), january);

  Click(stats().MonthLabel(2));  // no draws in February
  // A month without draws shows "0" for all 49 numbers.
  EXPECT_EQ(MonthColumn(), std::vector<std::string>(49, "0"));
  EXPECT_EQ(stats().MonthLabel(12)->Caption, "Aralık");
  // Only the window's own table moved; the grids stayed on the main window's first draw.
  EXPECT_EQ(form().Table1->RecNo(), 1);
}

class UndatedDraw : public MonthlyCounts {
 protected:
  // Inserted as the third draw, with no date and the numbers 1 and 30 to 34.
  UndatedDraw() { draws.insert(draws.begin() + 2, FixtureDraw{std::nullopt, {1, 30, 31, 32, 33, 34}}); }
};

TEST_F(UndatedDraw, BelongsToNoMonthAndStopsNoCount) {
  Click(stats().MonthLabel(1));
  // The undated draw raises no error and is counted for no month, and the January draw that
  // follows it is still counted.
  EXPECT_TRUE(ui->Errors().empty());
  EXPECT_EQ(CountOf(1), "2");
  EXPECT_EQ(CountOf(30), "0");
  EXPECT_EQ(CountOf(20), "1");  // the draw after it still counts
}

}  // namespace
