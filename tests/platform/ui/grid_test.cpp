/*
 * Tests a two-column grid whose rows come from ListGrid's own vector of texts. The fixture places
 * the grid at (10, 20), 200x100, with 16-pixel rows, a 40-wide right-aligned column and a 30-wide
 * centred column, and fills 12 rows. Drawing() forces a full repaint and returns the canvas's
 * display list. PaintedRows and PaintedTexts group that list into painted cells. The tests compare
 * painted rects with CellRect and clicks, and check colours, focus marks, scrolling, draw hooks,
 * font inheritance and repaint batching.
 */
#include <stdexcept>

#include "tests/support/painted_cells.h"
#include "ui_fixture.h"

namespace {

// "a3", "b10": the text of a cell.
std::string CellName(char column, int row) {
  // One character followed by the row number, so 'a' and 12 give "a12".
  std::string text(1, column);
  text += std::to_string(row);
  return text;
}

// Rows of texts held in the grid itself.
class ListGrid : public TCustomGrid {
 public:
  using TCustomGrid::TCustomGrid;
  // The grid takes ownership of the column through the unique_ptr and returns a plain pointer to
  // it.
  TGridColumn* AddColumn(int width, TAlignment alignment = taLeftJustify) {
    auto column = std::make_unique<TGridColumn>(this);
    column->Width = width;
    column->Alignment = alignment;
    return TCustomGrid::AddColumn(std::move(column));
  }
  // Row r holds "a<r>" and "b<r>"; DataChanged then tells the grid to re-read the row count.
  void SetRows(int count) {
    rows.clear();
    for (int r = 0; r < count; ++r) rows.push_back({CellName('a', r), CellName('b', r)});
    DataChanged();
  }
  std::vector<std::vector<std::string>> rows;

 protected:
  int DataRowCount() const override { return static_cast<int>(rows.size()); }
  // vector::at throws std::out_of_range for a row or column beyond the data.
  std::string CellText(int col, int row) const override { return rows.at(row).at(col); }
};

class Grid : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm(400, 300);
    grid = Add<ListGrid>(form, 10, 20, 200, 100);
    grid->DefaultRowHeight = 16;
    grid->GridOptions = goColLines | goRowLines | goRowSelect;
    first = grid->AddColumn(40, taRightJustify);
    second = grid->AddColumn(30, taCenter);
    grid->SetRows(12);
    form->Show();
    // The first paint is flushed here, so each test starts with no repaint pending.
    ui.Flush();
  }
  const DisplayList& Drawing() {
    grid->Invalidate();
    ui.Flush();
    // Invalidate followed by Flush repaints the whole grid, so the list holds every visible cell.
    return grid->Canvas->Ops();
  }
  void ClickRow(int row, bool twice = false) {
    const TRect cell = grid->CellRect(0, row);
    // CellRect is in grid coordinates. Adding the grid's left 10 and top 20 gives the form point
    // at the cell's centre.
    const int x = 10 + (cell.Left + cell.Right) / 2, y = 20 + (cell.Top + cell.Bottom) / 2;
    twice ? ui.DblClickAt(form, x, y) : ui.ClickAt(form, x, y);
  }

  TForm* form;
  ListGrid* grid;
  TGridColumn* first;
  TGridColumn* second;
};

TEST_F(Grid, PaintsTheVisibleRowsWhereClicksFindThem) {
  const TGridOptions layouts[] = {0, goColLines | goRowLines | goRowSelect, goTitles | goIndicator | goColLines | goRowLines};
  for (TGridOptions options : layouts) {
    grid->GridOptions = options;
    grid->SetRow(0);
    auto rows = PaintedRows(Drawing());
    // With goTitles the first painted row is the title row; dropping it lets rows[r] match data
    // row r.
    if (options & goTitles) rows.erase(rows.begin());
    // A partly visible last row may add one more painted row than VisibleRowCount.
    ASSERT_GE(static_cast<int>(rows.size()), grid->VisibleRowCount());
    for (int r = 0; r < grid->VisibleRowCount(); ++r) {
      EXPECT_EQ(rows[r][0].rect, grid->CellRect(0, r)) << "options " << options;
      EXPECT_EQ(rows[r][1].rect, grid->CellRect(1, r));
      EXPECT_EQ(rows[r][1].text, CellName('b', r));
      ClickRow(r);
      EXPECT_EQ(grid->Row(), r) << "options " << options;
    }
  }
}

TEST_F(Grid, TextIsAlignedInItsCell) {
  const auto row = PaintedRows(Drawing()).at(1);
  const DisplayList& ops = grid->Canvas->Ops();
  auto originOf = [&](const std::string& text) {
    for (const CanvasOp& op : ops)
      if (op.text == text) return op.origin.X;
    return -1;
  };
  const int width = grid->Canvas->TextWidth("a1");
  // Right alignment leaves a 2-pixel margin: the origin is Right - 2 - width. Centring puts the
  // origin at Left + (cell width - width) / 2.
  EXPECT_EQ(originOf("a1"), row[0].rect.Right - 2 - width) << "right-aligned";
  EXPECT_EQ(originOf("b1"), row[1].rect.Left + (row[1].rect.Width() - width) / 2) << "centred";
}

TEST_F(Grid, TheCurrentRowShowsInTheSelectionColours) {
  first->Color = clBlack;
  first->Font->Color = clWhite;
  grid->SetRow(2);
  for (bool wholeRow : {true, false}) {
    // 0 clears every option, so only the current cell shows the selection.
    grid->GridOptions = wholeRow ? TGridOptions{goRowSelect} : 0;
    const auto rows = PaintedRows(Drawing());
    // Row 1 is not current and shows column 0's own colours. Row 2 is current and shows highlight
    // colours in column 0, and in column 1 only with goRowSelect.
    EXPECT_EQ(rows[1][0].brush, clBlack);
    EXPECT_EQ(rows[1][0].font, clWhite);
    EXPECT_EQ(rows[1][1].brush, clWindow) << "a column without a colour takes the grid's";
    EXPECT_EQ(rows[2][0].brush, clHighlight);
    EXPECT_EQ(rows[2][0].font, clHighlightText);
    EXPECT_EQ(rows[2][1].brush, wholeRow ? clHighlight : clWindow);
  }
}

// No "always show selection": the selection colours follow the focus, not just the current row.
TEST_F(Grid, TheSelectionShowsOnlyWhileTheGridHasTheFocus) {
  auto* button = Add<TButton>(form, 250, 20, 75, 25);
  auto* label = Add<TLabel>(form, 250, 60, 40, 14);
  grid->SetRow(2);
  // No Invalidate here, so the colours change only if the focus change itself asked the grid to
  // repaint.
  auto shown = [&](int row) {
    ui.Flush();  // repaints only what was asked to repaint
    return PaintedRows(grid->Canvas->Ops()).at(row).at(0).brush;
  };
  ASSERT_TRUE(grid->Focused()) << "the first tab stop of the active form";
  EXPECT_EQ(shown(2), clHighlight);
  ui.Click(button);
  EXPECT_FALSE(grid->Focused()) << "a button takes the focus when pressed";
  EXPECT_EQ(shown(2), clWindow);
  ClickRow(3);
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(shown(3), clHighlight);
  ui.Click(label);
  EXPECT_TRUE(grid->Focused()) << "a label takes no focus";

  // The new shown form becomes the active one, so the grid keeps its focus inside its form but
  // shows no selection.
  NewForm(100, 100)->Show();
  EXPECT_FALSE(grid->Focused()) << "its form is no longer the active one";
  EXPECT_EQ(shown(3), clWindow);
  ui.Activate(form);
  EXPECT_EQ(shown(3), clHighlight);
}

// The focus mark: a dotted frame round the current row (or only its cell, without row select),
// on the colour the cell was drawn on, only while the grid has the focus.
TEST_F(Grid, AFocusedGridFramesItsCurrentRowOrCell) {
  auto* button = Add<TButton>(form, 250, 20, 75, 25);
  grid->SetRow(2);
  auto marks = [&] {
    std::vector<CanvasOp> found;
    for (const CanvasOp& op : Drawing())
      if (op.kind == CanvasOpKind::FocusRect) found.push_back(op);
    return found;
  };
  ASSERT_TRUE(grid->Focused());
  for (bool wholeRow : {true, false}) {
    grid->GridOptions = wholeRow ? TGridOptions{goRowSelect} : 0;
    const auto found = marks();
    const TRect cell = grid->CellRect(0, 2);
    ASSERT_EQ(found.size(), 1u) << "whole row " << wholeRow;
    // With row select the frame runs from column 0's left edge to column 1's right edge on row 2;
    // otherwise it is column 0's cell alone.
    EXPECT_EQ(found[0].rect, (wholeRow ? TRect{cell.Left, cell.Top, grid->CellRect(1, 2).Right, cell.Bottom} : cell));
    EXPECT_EQ(found[0].brushColor, clHighlight);
  }
  ui.Click(button);
  EXPECT_TRUE(marks().empty()) << "not while the button has the focus";
}

TEST_F(Grid, ScrollingMovesTheViewNotTheCurrentRow) {
  const int visible = grid->VisibleRowCount();
  grid->SetRow(10);
  // The view scrolls just far enough to make row 10 the last visible row. With 5 visible rows,
  // TopRow would be 6.
  EXPECT_EQ(grid->TopRow(), 10 - visible + 1) << "a new current row is brought into view";
  EXPECT_EQ(PaintedTexts(Drawing()).front().front(), CellName('a', 10 - visible + 1));

  // Scrolling to position 0 moves only the view; the current row stays 10.
  DispatchScroll(grid, 0, 0);
  EXPECT_EQ(grid->TopRow(), 0);
  EXPECT_EQ(grid->Row(), 10);
  EXPECT_EQ(PaintedTexts(Drawing()).front().front(), "a0");

  // The bar's end shows the last row whole.
  const int end = grid->VertScrollBar->Range - grid->ClientHeight();
  DispatchScroll(grid, 0, end);
  EXPECT_EQ(grid->TopRow(), 12 - visible);
  EXPECT_LE(grid->CellRect(0, 11).Bottom, grid->Height - 2);

  grid->SetRows(3);
  // With 3 rows that all fit, Range drops to 0 and the view returns to the top.
  EXPECT_EQ(grid->VertScrollBar->Range, 0) << "no bar when every row fits";
  EXPECT_EQ(grid->TopRow(), 0);
}

TEST_F(Grid, ADoubleClickFirstSelectsTheRowItHits) {
  int clicks = 0, doubleClicks = 0, rowSeen = -1;
  grid->OnClick = [&](TObject*) { ++clicks; };
  grid->OnDblClick = [&](TObject*) {
    ++doubleClicks;
    rowSeen = grid->Row();
  };
  // The first press selects row 3 and fires OnClick. The second fires OnDblClick, which already
  // sees Row 3.
  ClickRow(3, true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(rowSeen, 3);
}

TEST_F(Grid, TheDrawHookRedrawsOnlyTheCellsItChooses) {
  // The hook runs for every cell but draws only on cell (1, 4). Its TextRect paints over the
  // default drawing of that cell.
  grid->OnDrawCell = [&](TObject*, int col, int row, const TRect& rect, TGridDrawState) {
    if (col != 1 || row != 4) return;
    grid->Canvas->Brush->Color = clRed;
    grid->Canvas->Font->Color = clYellow;
    grid->Canvas->TextRect(rect, rect.Left, rect.Top, "*");
  };
  auto rows = PaintedRows(Drawing());
  EXPECT_EQ(rows[4][1].text, "*");
  EXPECT_EQ(rows[4][1].brush, clRed);
  EXPECT_EQ(rows[4][1].font, clYellow);
  EXPECT_EQ(rows[3][1].text, "b3");
  EXPECT_EQ(rows[3][1].brush, clWindow);

  grid->DefaultDrawing = false;
  rows = PaintedRows(Drawing());
  // With DefaultDrawing off no cell gets default text, so the only painted row holds the hook's
  // single cell.
  ASSERT_EQ(rows.size(), 1u) << "without the default drawing only the hook's cell has text";
  EXPECT_EQ(rows[0][0].text, "*");
}

TEST_F(Grid, AFailingDrawHookLeavesTheDefaultDrawing) {
  grid->OnDrawCell = [](TObject*, int, int row, const TRect&, TGridDrawState) {
    // The hook throws for both cells of row 1. Their default texts stay, and row 2 is still drawn.
    if (row == 1) throw std::runtime_error("boom");
  };
  const auto texts = PaintedTexts(Drawing());
  EXPECT_EQ(texts[1], (std::vector<std::string>{"a1", "b1"}));
  EXPECT_EQ(texts[2], (std::vector<std::string>{"a2", "b2"}));
}

TEST_F(Grid, AColumnFollowsTheGridFontUntilItHasItsOwn) {
  grid->Font->Name = "Arial";
  EXPECT_EQ(first->Font->Name.get(), "Arial");
  // Setting any property of its font gives the column a font of its own, so it keeps "Arial" from
  // then on.
  second->Font->Height = -12;
  grid->Font->Name = "Tahoma";
  EXPECT_EQ(first->Font->Name.get(), "Tahoma");
  EXPECT_EQ(second->Font->Name.get(), "Arial");
}

TEST_F(Grid, ChangesOnlyAskForARepaint) {
  const int before = ui.Repaints();
  // Twelve row changes only mark the grid; none paints at once, and one Flush paints them all in a
  // single repaint.
  for (int r = 0; r < 12; ++r) grid->SetRow(r);
  EXPECT_EQ(ui.Repaints(), before);
  EXPECT_TRUE(ui.RepaintPending(grid));
  ui.Flush();
  EXPECT_EQ(ui.Repaints(), before + 1);
}

}  // namespace
