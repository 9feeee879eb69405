// What the statistics window computes and shows once, while it is built, and its frequency list.
#include "tests/main/stats/chart_ops.h"
#include "tests/main/stats/stats_fixture.h"

namespace {

using StatsStartup = StatsWindowTest;

TEST_F(StatsStartup, NumberTableShowsFrequencyDrawsSinceAndScore) {
  EXPECT_EQ(stats().DrawCount, 4);  // the record marked 55 is left out
  struct Row {
    int n;
    const char *frequency, *since, *score;
    TColor background, text;
  } rows[] = {
      {1, "4", "1", "30,876", clRed, clYellow},    // in the last record
      {2, "3", "1", "30,222", clRed, clYellow},
      {3, "2", "4", "114,342", clRed, clYellow},   // last drawn in the second record
      {12, "1", "2", "57,171", clRed, clYellow},
      {49, "0", "6", "169,550", clRed, clYellow},  // never drawn
  };
  for (const Row& row : rows) {
    EXPECT_EQ(stats().NumberLabel(row.n)->Caption, IntToStr(row.n));
    EXPECT_EQ(stats().FrequencyLabel(row.n)->Caption, row.frequency) << row.n;
    EXPECT_EQ(stats().DrawsSinceLabel(row.n)->Caption, row.since) << row.n;
    EXPECT_EQ(stats().ScoreLabel(row.n)->Caption, row.score) << row.n;
    EXPECT_EQ(stats().ScoreLabel(row.n)->Color, row.background) << row.n;
    EXPECT_EQ(stats().ScoreLabel(row.n)->Font->Color, row.text) << row.n;
  }
  EXPECT_EQ(Label(466)->Caption, "0,6");  // 28 numbers / 49
  EXPECT_TRUE(stats().Table1->Eof());
}

TEST_F(StatsStartup, OverallChartShowsTheFrequencies) {
  TImage* image = stats().Image[1];
  ASSERT_TRUE(image->HasPicture());
  EXPECT_EQ(image->PictureWidth(), 1052);
  EXPECT_EQ(image->PictureHeight(), 240);
  const ChartOps chart(image->Drawing());
  ExpectText(chart.texts[0], "Çekiliş Analizi", 500, 1, clRed, false);
  ExpectText(chart.CountText(1), "4", 33, 201, clRed, true);
  ExpectLine(chart.Bar(1), {40, 220}, {40, 216}, clRed, 3, psSolid);
  ExpectText(chart.CountText(49), "0", 993, 205, clRed, true);
  for (int n = 1; n <= 49; ++n) EXPECT_EQ(chart.Caption(n).font.color, clBlack);
  for (int i = 2; i <= 50; ++i) {
    EXPECT_TRUE(stats().Image[i]->Visible);  // visible, but nothing to show yet
    EXPECT_FALSE(stats().Image[i]->HasPicture());
  }
}

TEST_F(StatsStartup, ListsEveryNumberMostOrLeastFrequentFirst) {
  EXPECT_EQ(Captions(101, 149), std::vector<std::string>(49, ""));
  Click(Label(200));  // "En Çok Gelen"
  EXPECT_EQ(Captions(101, 108), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(Captions(151, 158), (std::vector<std::string>{"4", "3", "2", "2", "2", "1", "1", "1"}));
  EXPECT_EQ(Label(149)->Caption, "49");
  EXPECT_EQ(Label(199)->Caption, "0");
  EXPECT_EQ(Label(200)->Color, clRed);
  EXPECT_EQ(Label(200)->Font->Color, clWhite);
  EXPECT_EQ(Label(150)->Color, clWhite);
  EXPECT_EQ(Label(150)->Font->Color, clRed);

  Click(Label(150));  // "En Az Gelen": the numbers never drawn, smallest first
  EXPECT_EQ(Captions(101, 103), (std::vector<std::string>{"18", "19", "23"}));
  EXPECT_EQ(Label(151)->Caption, "0");
  EXPECT_EQ(Captions(147, 149), (std::vector<std::string>{"5", "2", "1"}));
  EXPECT_EQ(Captions(197, 199), (std::vector<std::string>{"2", "3", "4"}));
  EXPECT_EQ(Label(150)->Color, clRed);
  EXPECT_EQ(Label(200)->Color, clWhite);
  EXPECT_EQ(ListRow, 0);
}

class EmptyTable : public StatsWindowTest {
 protected:
  EmptyTable() { draws.clear(); }
};

TEST_F(EmptyTable, ShowsZeroCountsAndAZeroScore) {
  EXPECT_EQ(stats().DrawCount, 0);
  for (int n : {1, 25, 49}) {
    EXPECT_EQ(stats().FrequencyLabel(n)->Caption, "0");
    EXPECT_EQ(stats().DrawsSinceLabel(n)->Caption, "1");
    EXPECT_EQ(stats().ScoreLabel(n)->Caption, "0,000");
    EXPECT_EQ(stats().ScoreLabel(n)->Color, clWhite);
    EXPECT_EQ(stats().ScoreLabel(n)->Font->Color, clBlack);
  }
  EXPECT_EQ(Label(466)->Caption, "0,0");
}

// 40,000 January draws of 1 to 6: every count the window shows or decides by passes 32,767.
class LongHistory : public StatsWindowTest {
 protected:
  LongHistory() { draws.assign(40000, {dates::CivilDate{2001, 1, 6}, {1, 2, 3, 4, 5, 6}}); }
};

TEST_F(LongHistory, EveryCountShowsItsTrueValue) {
  EXPECT_EQ(stats().DrawCount, 40000);
  EXPECT_EQ(stats().FrequencyLabel(6)->Caption, "40000");
  EXPECT_EQ(ChartOps(stats().Image[1]->Drawing()).CountText(6).text, "40000");
  Click(Label(200));  // "En Çok Gelen"
  EXPECT_EQ(Captions(151, 152), (std::vector<std::string>{"40000", "40000"}));

  Click(stats().GroupSelector(6));
  Click(Label(300));  // "Grup Analizi"
  EXPECT_EQ(Label(308)->Caption, "40000");

  Click(stats().MonthLabel(1));
  EXPECT_EQ(stats().MonthCountLabel(6)->Caption, "40000");

  Click(Label(250));  // "Rakam Analizi"
  Click(stats().NumberSelector(6));
  EXPECT_EQ(ChartOps(stats().Image[7]->Drawing()).CountText(1).text, "40000");

  // The overall chart shrinks to its tallest bar; a companion chart keeps one pixel a draw and
  // its grid at 25 to 200, so the chosen number's bar runs far past the top (as the help page says).
  EXPECT_EQ(ChartOps(stats().Image[1]->Drawing()).Bar(6).to.Y, 20);
  const ChartOps companion(stats().Image[7]->Drawing());
  EXPECT_EQ(companion.Bar(6).to.Y, 220 - 40000);
  EXPECT_EQ(companion.texts[8].text, "200");
}

using SampleTable = MainWindowTest;

TEST_F(SampleTable, EveryNumberIsListedThoughAllWereDrawnOftenerThanTheChartShows) {
  ASSERT_EQ(Form2->DrawCount, kSampleDraws);
  Click(form().Button[6]);  // "İstatistik"
  Click(Form2->Label[200]);
  int previous = 1 << 30;
  for (int r = 1; r <= 49; ++r) {
    const int count = StrToInt(Form2->ListCountLabel(r)->Caption);
    EXPECT_GT(count, 220);
    EXPECT_LE(count, previous);
    EXPECT_EQ(Form2->FrequencyLabel(StrToInt(Form2->ListNumberLabel(r)->Caption))->Caption,
              Form2->ListCountLabel(r)->Caption);
    previous = count;
  }
}

}  // namespace
