/*
 * Tests the draw grid beside the check panel. It checks the grid's place and painted cells, the
 * scan that writes each draw's hit count into the SS column, and the double click that copies a
 * draw's numbers into the check panel. It also covers a number outside 1 to 49 and an empty draw
 * table. The counts live only in the open table: the file on disk keeps its bytes, and reopening
 * the table brings back zeros.
 */
#include "main/coupon_logic.h"
#include "tests/main/check/check_fixture.h"

namespace {

using DrawHitScan = CheckTest;

// Reads the whole file as bytes; the result is empty when the file cannot be opened.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(DrawHitScan, TheGridListsTheDrawsWithoutTitlesBesideTheRandomSwitches) {
  const TDBGrid* grid = form().DBGrid1;
  EXPECT_EQ((TRect{grid->Left, grid->Top, grid->Left + grid->Width, grid->Top + grid->Height}),
            (TRect{671, 24, 990, 230}));
  ui->Flush();
  const auto rows = PaintedRows(form().DBGrid1->PaintNow());
  ASSERT_EQ(rows.size(), kDraws.size());
  EXPECT_EQ(rows[0][0].rect.Top, 2);  // no title row
  std::vector<std::string> texts;
  for (const PaintedCell& cell : rows[1]) texts.push_back(cell.text);
  // Row 1 is the second draw, one day after the first: a leading "2", the date, its six numbers as
  // stored, and SS still 0 because nothing has been scanned.
  EXPECT_EQ(texts, (std::vector<std::string>{"2", "03.01.2000", "4", "9", "15", "23", "38", "1", "0"}));
  // Only the last column, SS, paints white on black; the other columns share the grid's
  // background.
  const std::vector<std::pair<TColor, TColor>> looks = {
      {0xCEFDFB, clBlue},       {0xCEFDFB, clGreen},      {0xCEFDFB, clWindowText},
      {0xCEFDFB, clWindowText}, {0xCEFDFB, clWindowText}, {0xCEFDFB, clWindowText},
      {0xCEFDFB, clWindowText}, {0xCEFDFB, clWindowText}, {clBlack, clWhite}};
  for (size_t i = 0; i < looks.size(); ++i) {
    EXPECT_EQ(rows[1][i].brush, looks[i].first) << i;
    EXPECT_EQ(rows[1][i].font, looks[i].second) << i;
  }
}

TEST_F(DrawHitScan, EveryDrawGetsItsHitsInTheCacheOnly) {
  const std::string before = FileBytes(install.Path("sayisal.DB"));
  PickCheck(kCheck);
  DrawScan();
  EXPECT_EQ(SsValues(), ExpectedHits());
  TTable& table = *form().Table1;
  // The scan walks the table forward, so it stops on the last of the seven draws.
  EXPECT_EQ(table.RecNo(), static_cast<int>(kDraws.size()));  // left on the last draw

  PickCheck({4});  // new check numbers leave the counts of the last scan on screen
  EXPECT_EQ(SsValues(), ExpectedHits());

  // Closing and reopening the table rereads the file, which drops the counts kept only in the open
  // table.
  EXPECT_EQ(FileBytes(install.Path("sayisal.DB")), before);
  table.Close();
  table.Open();
  EXPECT_EQ(SsValues(), std::vector<int>(kDraws.size(), 0));
}

TEST_F(DrawHitScan, TheGridColoursThreeToSixHitsAlsoInTheSelectedRow) {
  PickCheck(kCheck);
  DrawScan();
  ui->Flush();
  const auto rows = PaintedRows(form().DBGrid1->PaintNow());
  ASSERT_EQ(rows.size(), kDraws.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), 9u);
    const PaintedCell& ss = rows[r][8];
    const int hits = kDraws[r].hits;
    // After the scan only the last row is selected. Counts from 3 to 6 keep their own colours even
    // in that row; other counts take the highlight colours there.
    const bool selected = r + 1 == rows.size();
    EXPECT_EQ(ss.text, IntToStr(hits));
    if (HitCountStandsOut(hits)) {
      EXPECT_EQ(ss.brush, HitCountColors(hits).background) << r;
      EXPECT_EQ(ss.font, HitCountColors(hits).text) << r;
    } else {
      EXPECT_EQ(ss.brush, selected ? clHighlight : clBlack) << r;
      EXPECT_EQ(ss.font, selected ? clHighlightText : clWhite) << r;
    }
  }
  // Row 0, column 2 is the first draw's first stored number, 38, shown in the order it was stored,
  // not sorted.
  EXPECT_EQ(rows[0][2].brush, TColor{0xCEFDFB});  // other columns keep the grid's look
  EXPECT_EQ(rows[0][2].text, "38");
}

TEST_F(DrawHitScan, ADoubleClickTakesTheDrawsNumbersAsCheckNumbers) {
  PickCheck({1, 2});
  ShowHitCounts();
  DoubleClickDraw(0);
  // Draw 0 holds 38, 4, 41, 9, 23, 15; the panel takes them in ascending order and drops the
  // earlier picks 1 and 2.
  EXPECT_EQ(Checked(), (Six{4, 9, 15, 23, 38, 41}));
  EXPECT_EQ(CheckCount, 6);
  EXPECT_EQ(ResultCaptions(), (std::vector<std::string>{"4", "9", "15", "23", "38", "41"}));
  EXPECT_TRUE(Free(1) && Free(2));
  EXPECT_EQ(DisabledCheckLabels(), 43);
  EXPECT_TRUE(AllHitCellsHidden());
  EXPECT_EQ(form().Table1->RecNo(), 1);  // the row clicked; nothing scanned
  EXPECT_EQ(SsValues(), std::vector<int>(kDraws.size(), 0));

  DrawScan();
  EXPECT_EQ(SsValues()[0], 6);
}

TEST_F(DrawHitScan, ANumberOutsideOneToFortyNineLeavesFiveAndTheScansRefuse) {
  DoubleClickDraw(5);  // 55, 9, 15, 23, 38, 41
  // 55 is dropped, which leaves five numbers. No label is disabled, and each scan shows its
  // refusal, two messages in all.
  EXPECT_EQ(Checked(), (Six{9, 15, 23, 38, 41, 0}));
  EXPECT_EQ(CheckCount, 5);
  EXPECT_EQ(DisabledCheckLabels(), 0);
  CouponScan();
  DrawScan();
  EXPECT_EQ(ui->Messages().size(), 2u);
}

class EmptyDrawTable : public CheckTest {
 protected:
  // The table file is written with no draws at all.
  std::vector<SampleDraw> Draws() const override { return {}; }
};

TEST_F(EmptyDrawTable, TheScanWritesNothingAndADoubleClickLeavesAnEmptyPanel) {
  PickCheck(kCheck);
  DrawScan();
  EXPECT_TRUE(form().Table1->Eof());
  EXPECT_TRUE(ui->Errors().empty());

  // No row to hit: a double click anywhere on the grid.
  int x = 0, y = 0;
  form().DBGrid1->PositionInForm(x, y);
  // 50 pixels in from the grid's corner is inside the grid, but no row lies under that point.
  ui->DblClickAt(&form(), x + 50, y + 50);
  EXPECT_EQ(CheckCount, 0);
  EXPECT_EQ(Checked(), (Six{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DisabledCheckLabels(), 0);
  EXPECT_TRUE(ui->Errors().empty());
}

}  // namespace
