/*
 * Drives a draw grid bound to the fixture's 30-draw table on the headless backend, and reads back
 * what it painted through Shown and HighlightedRow. The tests move the table and check that rows
 * and selection follow it. They click rows and check that the shared record moves for every
 * control on the same data source. They also colour cells through a draw handler, close and reopen
 * the table, and destroy the table and source while the grid still uses them. Painted rows count
 * from 0 at the top, while RecNo counts records from 1, so painted row 3 with the top in view is
 * record 4.
 */
#include "db_controls_fixture.h"

namespace {

using DbGrid = DbControlsTest;

// Keeps only the texts of a painted row, so a whole row compares against one vector.
std::vector<std::string> Texts(const std::vector<PaintedCell>& row) {
  std::vector<std::string> texts;
  for (const PaintedCell& cell : row) texts.push_back(cell.text);
  return texts;
}

// The first gap is 3 days and the second is 4, so record 3 (index 2) is dated 08.01.2000 and holds
// 3 to 8. The last column shows SS, which starts at 0 in every record.
TEST_F(DbGrid, RowsAreTheRecordsAndTheCurrentRowIsTheCurrentRecord) {
  EXPECT_EQ(grid->RowCount(), 30);
  auto rows = Shown(grid);
  ASSERT_GE(static_cast<int>(rows.size()), grid->VisibleRowCount());
  EXPECT_EQ(Texts(rows[0]), (std::vector<std::string>{"1", "01.01.2000", "1", "2", "3", "4", "5", "6", "0"}));
  EXPECT_EQ(Texts(rows[2]), (std::vector<std::string>{"3", "08.01.2000", "3", "4", "5", "6", "7", "8", "0"}));
  EXPECT_EQ(HighlightedRow(grid), 0);

  // MoveBy(4) from the first record lands on record 5, which is painted at row 4 while the top
  // rows are in view.
  table.MoveBy(4);
  EXPECT_EQ(HighlightedRow(grid), 4);

  // After Last, the grid scrolls so record 30 sits on the bottom visible row, which makes TopRow
  // 30 minus the visible row count.
  table.Last();
  rows = Shown(grid);
  EXPECT_EQ(grid->TopRow(), 30 - grid->VisibleRowCount()) << "the current row is kept in view";
  EXPECT_EQ(rows[grid->VisibleRowCount() - 1][0].text, "30");
  EXPECT_EQ(HighlightedRow(grid), grid->VisibleRowCount() - 1);
  EXPECT_EQ(table.FieldByName("ÇEKILIS")->AsString.get(), "30") << "drawing leaves the fields on the current record";
}

TEST_F(DbGrid, ColumnsKeepTheirLookOutsideTheCurrentRow) {
  // Moving off the first record leaves painted row 0 unselected, so it shows the column looks
  // NewDrawGrid set rather than the selection colours.
  table.MoveBy(1);
  const auto row = Shown(grid).at(0);
  const TColor expectedFont[] = {clBlue, clGreen, clWindowText, clWindowText, clWindowText,
                                 clWindowText, clWindowText, clWindowText, clWhite};
  for (int c = 0; c < 9; ++c) {
    EXPECT_EQ(row[c].font, expectedFont[c]) << "column " << c;
    EXPECT_EQ(row[c].brush, c == 8 ? clBlack : 0xCEFDFB) << "column " << c;
  }
}

TEST_F(DbGrid, AClickMovesTheSharedRecordAndEveryBoundControlFollows) {
  // A second form with its own grid and a data-aware text shares the fixture's data source, so all
  // three follow one current record.
  auto* stats = new TForm(Application);
  stats->SetClientSize(400, 300);
  TDBGrid* second = NewDrawGrid(stats, &source);
  auto* number = new TDBText(stats);
  number->Parent = stats;
  number->SetBounds(10, 250, 98, 20);
  number->DataSource = &source;
  number->DataField = "ÇEKILIS";
  stats->Show();

  // Clicking painted row 3 selects record 4. The other grid then highlights the same row, and the
  // text shows that draw's number.
  ClickRow(grid, 3);
  EXPECT_EQ(table.RecNo(), 4);
  EXPECT_EQ(HighlightedRow(second), 3);
  EXPECT_EQ(ShownText(number), "4");

  ClickRow(second, 1);
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(HighlightedRow(grid), 1);
  EXPECT_EQ(ShownText(number), "2");
}

TEST_F(DbGrid, ADoubleClickSeesTheRowItsFirstClickChose) {
  std::string seen;
  // The handler reads R1 when the double click arrives. Record 6 (index 5) holds 6 to 11, so a
  // value of 6 proves the first click had already moved the record.
  grid->OnDblClick = [&](TObject*) { seen = table.FieldByName("R1")->AsString; };
  ClickRow(grid, 5, true);
  EXPECT_EQ(table.RecNo(), 6);
  EXPECT_EQ(seen, "6");
}

// The main window's handler: hit colours for SS values 3 to 6, the default drawing otherwise.
void ColourHits(TDBGrid* grid, const TRect& rect, int col, TColumn* column, TGridDrawState state) {
  // Every column but SS returns at once, and the test expects those cells to keep the grid's own
  // drawing.
  if (column->FieldName.get() != "SS") return;
  struct Look {
    int hits;
    TColor brush, font;
  };
  const Look looks[] = {{3, clCream, clRed}, {4, clGreen, clYellow}, {5, clYellow, clRed}, {6, clRed, clYellow}};
  // At most one look matches a value. A value outside 3 to 6 draws nothing here, so the test
  // expects the column's black and white or the selection colours.
  for (const Look& look : looks) {
    if (column->Field->AsInteger != look.hits) continue;
    grid->Canvas->Brush->Color = look.brush;
    grid->Canvas->Font->Color = look.font;
    grid->DefaultDrawColumnCell(rect, col, column, state);
  }
}

TEST_F(DbGrid, TheDrawHandlerColoursOnlyTheCellsItChooses) {
  // SS of record i is i % 8, set into the table's cache as the draw scan does.
  std::vector<int16_t> hits(table.RecordCount());
  // Record i gets SS i % 8, so painted rows 0 to 7 show 0 to 7, covering every look plus values
  // that have none.
  for (std::size_t i = 0; i < hits.size(); ++i) hits[i] = static_cast<int16_t>(i % 8);
  table.SetSmallintColumn(table.FieldByName("SS"), hits);
  table.First();
  table.MoveBy(4);  // SS 4, selected
  grid->OnDrawColumnCell = [&](TObject*, const TRect& rect, int col, TColumn* column, TGridDrawState state) {
    ColourHits(grid, rect, col, column, state);
  };
  const auto rows = Shown(grid);
  struct Expected {
    TColor brush, font;
  };
  const Expected expected[] = {{clBlack, clWhite},  {clBlack, clWhite}, {clBlack, clWhite},
                               {clCream, clRed},    {clGreen, clYellow}, {clYellow, clRed},
                               {clRed, clYellow},   {clBlack, clWhite}};
  // Row 4 is the current record and has SS 4. The handler's green on yellow replaces the selection
  // colours in its SS cell, while column 2 of that row still shows them.
  for (int r = 0; r < 8; ++r) {
    const PaintedCell& hits = rows.at(r).at(8);
    EXPECT_EQ(hits.text, std::to_string(r)) << "row " << r;
    EXPECT_EQ(hits.brush, expected[r].brush) << "row " << r;
    EXPECT_EQ(hits.font, expected[r].font) << "row " << r;
    EXPECT_EQ(rows[r][2].brush, r == 4 ? clHighlight : 0xCEFDFB) << "other columns keep their drawing";
  }
  // SetRecNo(1) selects the first record. Its SS of 0 matches no look, so the default selection
  // drawing stays.
  table.SetRecNo(1);
  EXPECT_EQ(Shown(grid)[0][8].brush, clHighlight) << "a selected SS of 0 shows the selection colours";
}

TEST_F(DbGrid, ClosingTheTableEmptiesTheGridAndReopeningDropsTheEdits) {
  // With CachedUpdates on, an SS of 6 lives only in the cache. Reopening reads the table from disk
  // again, where SS is 0.
  std::vector<int16_t> hits(table.RecordCount(), 6);
  table.SetSmallintColumn(table.FieldByName("SS"), hits);
  EXPECT_EQ(Shown(grid)[0][8].text, "6");
  table.Close();
  EXPECT_TRUE(Shown(grid).empty());
  EXPECT_EQ(grid->RowCount(), 0);
  // Row is -1 while no record can be current.
  EXPECT_EQ(grid->Row(), -1);
  table.Open();
  EXPECT_EQ(Shown(grid)[0][8].text, "0");
}

TEST_F(DbGrid, AWalkOnlyAsksForRepaints) {
  // Walking all records moves the current row 30 times, yet nothing repaints until a flush. The
  // walk leaves the last record current, so one flush draws it on the bottom row and counts
  // exactly one repaint.
  const int before = ui.Repaints();
  for (table.First(); !table.Eof(); table.Next()) {
  }
  EXPECT_EQ(ui.Repaints(), before);
  EXPECT_TRUE(ui.RepaintPending(grid));
  EXPECT_EQ(HighlightedRow(grid), grid->VisibleRowCount() - 1);
  EXPECT_EQ(ui.Repaints(), before + 1);
}

TEST_F(DbGrid, OutlivesItsDataSourceAndTable) {
  // A second table and source on the same folder are owned here, so the test can destroy them
  // while the grid still points at them.
  auto other = std::make_unique<TTable>();
  other->DatabaseName = folder.Path();
  other->TableName = "sayisal.db";
  auto otherSource = std::make_unique<TDataSource>();
  otherSource->DataSet = other.get();
  other->Open();
  grid->DataSource = otherSource.get();
  EXPECT_EQ(grid->RowCount(), 30);

  // Destroying the table under its source leaves the grid with no rows. Destroying the source then
  // sets the grid's DataSource to null.
  other.reset();
  EXPECT_TRUE(Shown(grid).empty());
  otherSource.reset();
  EXPECT_EQ(grid->DataSource.get(), nullptr);
  EXPECT_TRUE(Shown(grid).empty());

  // Binding back to the fixture's still-open source brings the rows back.
  grid->DataSource = &source;
  EXPECT_FALSE(Shown(grid).empty());
}

TEST_F(DbGrid, RowsAreAsTallAsTheGridFontNeeds) {
  const int rowsBefore = grid->VisibleRowCount();
  // A font height of -22 makes rows taller, so fewer of them fit in the grid's fixed 206-pixel
  // height. Each row must be at least the measured text height plus 3.
  grid->Font->Height = -22;
  EXPECT_LT(grid->VisibleRowCount(), rowsBefore);
  const int textHeight = ui.MeasureText(*grid->Font, "Wg").height;
  EXPECT_GE(Shown(grid).at(0).at(0).rect.Height(), textHeight + 3);
}

class EmptyTable : public DbControlsTest {
 protected:
  // Zero draws gives an open table with no records.
  EmptyTable() : DbControlsTest(0) {}
};

TEST_F(EmptyTable, ShowsNoRowsAndIgnoresClicks) {
  EXPECT_EQ(grid->RowCount(), 0);
  EXPECT_EQ(grid->Row(), -1);
  EXPECT_TRUE(Shown(grid).empty());
  // The point (50, 30) lies inside the grid, which starts at (10, 10), so the click lands on an
  // empty grid.
  ui.ClickAt(form, 50, 30);
  EXPECT_TRUE(ui.Errors().empty());
}

}  // namespace
