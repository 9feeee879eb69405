// The two chart views and the companion chart of each number.
#include "tests/main/stats/chart_ops.h"
#include "tests/main/stats/stats_fixture.h"

namespace {

// Label 250 switches to the number view and Label 301 to the overall view; the tests show Image(1)
// holding the overall chart and Image(n + 1) the companion chart of number n.
class ChartViews : public StatsWindowTest {
 protected:
  void NumberView() { Click(Label(250)); }
  void OverallView() { Click(Label(301)); }
  void Chart(int n) { Click(stats().NumberSelector(n)); }
  TImage* Image(int i) { return stats().Image[i]; }
  // Images 1 to 50 are the overall chart and the 49 companion charts; the visible ones are listed
  // in ascending order.
  std::vector<int> VisibleImages() {
    std::vector<int> visible;
    for (int i = 1; i <= 50; ++i)
      if (Image(i)->Visible) visible.push_back(i);
    return visible;
  }
  // A free selector has FreeNumberColor with red text, and a chosen one is red with white text.
  void ExpectFree(int n) {
    EXPECT_EQ(stats().NumberSelector(n)->Color, FreeNumberColor) << n;
    EXPECT_EQ(stats().NumberSelector(n)->Font->Color, clRed) << n;
  }
  void ExpectChosen(int n) {
    EXPECT_EQ(stats().NumberSelector(n)->Color, clRed) << n;
    EXPECT_EQ(stats().NumberSelector(n)->Font->Color, clWhite) << n;
  }
};

TEST_F(ChartViews, TheWindowOpensOnTheOverallChartWithTheSelectorsLocked) {
  EXPECT_TRUE(Image(1)->Visible);
  EXPECT_EQ(Label(301)->Color, clRed);
  EXPECT_EQ(Label(250)->Color, clGreen);
  // In the overall view the selectors are disabled, so the click on 7 draws nothing into Image(8).
  Chart(7);
  EXPECT_FALSE(Image(8)->HasPicture());
  for (int n = 1; n <= 49; ++n) {
    EXPECT_FALSE(stats().NumberSelector(n)->Enabled);
    ExpectFree(n);
  }
}

TEST_F(ChartViews, TheNumberViewHidesTheOverallChartAndOpensTheSelectors) {
  NumberView();
  EXPECT_FALSE(Image(1)->Visible);
  EXPECT_EQ(Label(250)->Color, clRed);
  EXPECT_EQ(Label(301)->Color, clGreen);
  EXPECT_EQ(Label(250)->Font->Color, clWhite);
  EXPECT_EQ(Label(301)->Font->Color, clWhite);
  for (int n = 1; n <= 49; ++n) {
    EXPECT_TRUE(stats().NumberSelector(n)->Enabled);
    ExpectFree(n);
  }
}

TEST_F(ChartViews, ACompanionChartCountsTheDrawsHoldingItsNumber) {
  NumberView();
  Chart(1);
  ExpectChosen(1);
  EXPECT_EQ(VisibleImages(), std::vector<int>{2});
  const ChartOps chart(Image(2)->Drawing());
  ExpectText(chart.texts[0], "1 Rakamı ile Gelen Rakamların Analizi", 450, 1, clRed, false);
  // A bar's top rises one pixel a draw from 220 at zero: number 1, with 4 draws, ends at 216 and
  // number 2, with 3 draws, at 217.
  struct Bar {
    int n;
    const char* count;
    int top;
  } bars[] = {{1, "4", 216}, {2, "3", 217}, {3, "2", 218}, {6, "1", 219}, {7, "1", 219},
              {12, "0", 220}, {20, "1", 219}, {49, "0", 220}};
  for (const Bar& bar : bars) {
    EXPECT_EQ(chart.CountText(bar.n).text, bar.count) << bar.n;
    EXPECT_EQ(chart.Bar(bar.n).to.Y, bar.top) << bar.n;
  }
  // Only the caption of the chart's own number is red.
  for (int n = 1; n <= 49; ++n) EXPECT_EQ(chart.Caption(n).font.color, n == 1 ? clRed : clBlack) << n;
  // CompanionCount is zero-based, so index 0 holds the count of number 1.
  EXPECT_EQ(CompanionCount[0], 4);
  // The draw grid and fields of both windows followed the scan to the last draw.
  EXPECT_TRUE(form().Table1->Eof());
  // The scan leaves the table past its last draw, on record 5; the grid's row is zero-based, so
  // that record is row 4.
  EXPECT_EQ(form().Table1->RecNo(), 5);
  EXPECT_EQ(stats().DBGrid1->Row(), 4);
  // The fields show the last draw, whose field 8 is empty.
  EXPECT_EQ(stats().DBText[3]->Text(), "1");
  EXPECT_EQ(stats().DBText[8]->Text(), "");
}

TEST_F(ChartViews, AnotherNumberHidesTheChartBeforeAndKeepsItsPicture) {
  NumberView();
  Chart(5);
  Chart(7);
  ExpectFree(5);
  ExpectChosen(7);
  EXPECT_EQ(VisibleImages(), std::vector<int>{8});
  // Chart 5 is hidden but keeps its picture; CompanionCount now holds the counts of 7, which has 0
  // for number 5.
  EXPECT_TRUE(Image(6)->HasPicture());
  EXPECT_EQ(CompanionCount[6], 1);  // the counts of 7 now
  EXPECT_EQ(CompanionCount[4], 0);
}

TEST_F(ChartViews, TheSameNumberAgainDrawsTheSamePictureOver) {
  NumberView();
  Chart(12);
  const DisplayList first = Image(13)->Drawing();
  Chart(12);
  // The very same operations replace their earlier copies: anything drawn differently would
  // leave the picture longer.
  const DisplayList& both = Image(13)->Drawing();
  ASSERT_EQ(both.size(), first.size());
  const ChartOps once(first), again(both);
  // The texts are compared one by one, because an equal length alone would not catch a text drawn
  // in another place or font.
  for (std::size_t i = 0; i < once.texts.size(); ++i) {
    EXPECT_EQ(again.texts[i].text, once.texts[i].text);
    EXPECT_EQ(again.texts[i].origin, once.texts[i].origin);
    EXPECT_EQ(again.texts[i].font, once.texts[i].font);  // title and grid regular again
  }
}

TEST_F(ChartViews, SwitchingViewsHidesOrKeepsTheCompanionChart) {
  NumberView();
  Chart(7);
  NumberView();  // the chart stays; its selector is freed
  EXPECT_EQ(VisibleImages(), std::vector<int>{8});
  ExpectFree(7);

  Chart(7);
  OverallView();
  EXPECT_EQ(VisibleImages(), std::vector<int>{1});
  ExpectFree(7);
  for (int n = 1; n <= 49; ++n) EXPECT_FALSE(stats().NumberSelector(n)->Enabled);
  // The overall picture's size is kept so the last check can show that it was not drawn again.
  const std::size_t overall = Image(1)->Drawing().size();

  NumberView();  // an empty chart area until a number is chosen
  EXPECT_TRUE(VisibleImages().empty());
  EXPECT_EQ(Image(1)->Drawing().size(), overall);
}

TEST_F(ChartViews, EveryNumberHasItsOwnImageAndTitle) {
  NumberView();
  for (int n : {10, 27, 28, 49}) {
    Chart(n);
    // Each number maps to image n + 1.
    EXPECT_EQ(VisibleImages(), std::vector<int>{n + 1});
    const ChartOps chart(Image(n + 1)->Drawing());
    ExpectText(chart.texts[0], IntToStr(n) + " Rakamı ile Gelen Rakamların Analizi", 450, 1, clRed, false);
    EXPECT_EQ(chart.Caption(n).font.color, clRed);
  }
}

class EmptyTableCharts : public ChartViews {
 protected:
  // gtest runs the constructor before SetUp, so the windows start with the draw list already
  // empty.
  EmptyTableCharts() { draws.clear(); }
};

TEST_F(EmptyTableCharts, AChartOfNoDrawsShowsZeroCountsOnTheBaseline) {
  NumberView();
  Chart(3);
  const ChartOps chart(Image(4)->Drawing());
  // 107 texts are the title, 8 grid labels and a caption and count for each of 49 numbers, 1 + 8 +
  // 98; the 8 grid lines and 49 bars make 57 of the 59 lines.
  ASSERT_EQ(chart.texts.size(), 107u);
  ASSERT_EQ(chart.lines.size(), 59u);
  for (int n = 1; n <= 49; ++n) {
    EXPECT_EQ(chart.CountText(n).text, "0");
    // With no draws every count stands at y 205 and every bar has no length.
    EXPECT_EQ(chart.CountText(n).origin.Y, 205);
    EXPECT_EQ(chart.Bar(n).from, chart.Bar(n).to);
  }
}

}  // namespace
