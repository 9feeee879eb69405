#include <string>
#include <vector>

#include "fltk_fixture.h"

namespace {

// Forty rows of two texts held in the grid itself.
class ListGrid : public TCustomGrid {
 public:
  explicit ListGrid(TComponent* owner) : TCustomGrid(owner) {
    for (int width : {60, 40}) {
      auto column = std::make_unique<TGridColumn>(this);
      column->Width = width;
      AddColumn(std::move(column));
    }
    SetRow(0);
  }

 protected:
  int DataRowCount() const override { return 40; }
  std::string CellText(int col, int row) const override { return std::to_string(row * 10 + col); }
};

class FltkGridTest : public FltkTest {
 protected:
  void SetUp() override {
    FltkTest::SetUp();
    if (IsSkipped()) return;
    form = NewForm(300, 200);
    grid = Add<ListGrid>(form, 10, 10, 150, 120);
    grid->GridOptions = goColLines | goRowLines | goRowSelect;
    grid->GridColumn(1)->Color = clYellow;
  }
  // A point of a cell, in the form, clear of its text (which is left-aligned).
  void CellPoint(int col, int row, int& px, int& py) {
    const TRect cell = grid->CellRect(col, row);
    px = 10 + cell.Right - 3;
    py = 10 + cell.Top + 1;
  }

  TForm* form = nullptr;
  ListGrid* grid = nullptr;
};

TEST_F(FltkGridTest, CellsShowTheirColoursTheCurrentRowTheSelection) {
  ShowAndWait(form);
  int px = 0, py = 0;
  CellPoint(1, 2, px, py);
  EXPECT_TRUE(ShowsColour(form, px, py, 0xFFFF00));
  CellPoint(1, 0, px, py);
  EXPECT_TRUE(ShowsColour(form, px, py, ColorToRGB(clHighlight)));
  const TRect cell = grid->CellRect(0, 2);
  EXPECT_TRUE(ShowsColour(form, 10 + cell.Right, 10 + cell.Top + 5, ColorToRGB(clSilver))) << "column line";
  EXPECT_TRUE(ShowsColour(form, 10, 10, ColorToRGB(clBtnShadow))) << "the frame stays outside the scroll bar";
}

TEST_F(FltkGridTest, ARealClickChoosesTheRowAndTheWheelOnlyScrolls) {
  ShowAndWait(form);
  int px = 0, py = 0;
  CellPoint(0, 3, px, py);
  ClickAt(form, px, py);
  ASSERT_TRUE(Eventually([&] { return grid->Row() == 3; }));
  EXPECT_TRUE(ShowsColour(form, px, py, ColorToRGB(clHighlight)));

  ClickAt(form, px, py, 5);  // one notch down
  EXPECT_TRUE(Eventually([&] { return grid->TopRow() > 0; }));
  EXPECT_EQ(grid->Row(), 3);
}

// The current row stands out while the program has the keyboard: not while a window of another
// program has it (here a bare X window of the test's own connection, given the focus as a window
// manager gives it), again when the user comes back.
TEST_F(FltkGridTest, TheCurrentRowStandsOutOnlyWhileTheProgramHasTheFocus) {
  ShowAndWait(form);
  XSetInputFocus(x, WindowOf(form), RevertToParent, CurrentTime);
  int px = 0, py = 0;
  CellPoint(1, 0, px, py);
  ASSERT_TRUE(ShowsColour(form, px, py, ColorToRGB(clHighlight)));
  const Window other = OtherProgramsWindow();
  ASSERT_NE(other, None);
  XSetInputFocus(x, other, RevertToParent, CurrentTime);
  XFlush(x);
  EXPECT_TRUE(ShowsColour(form, px, py, 0xFFFF00)) << "while another program has the focus";
  XSetInputFocus(x, WindowOf(form), RevertToParent, CurrentTime);
  XFlush(x);
  EXPECT_TRUE(ShowsColour(form, px, py, ColorToRGB(clHighlight))) << "back";
  XDestroyWindow(x, other);
}

// The focus mark on the current row: every other pixel of its edge in the inverse of the
// selection colour, gone while another program has the focus.
TEST_F(FltkGridTest, AFocusedGridShowsADottedFrameRoundTheCurrentRow) {
  ShowAndWait(form);
  XSetInputFocus(x, WindowOf(form), RevertToParent, CurrentTime);
  const TRect cell = grid->CellRect(1, 0);
  const int py = 10 + cell.Top;
  const int dot = 10 + cell.Left + 10 + (10 + cell.Left + 10 + py) % 2;  // x + y even
  const std::uint32_t highlight = ColorToRGB(clHighlight);
  EXPECT_TRUE(ShowsColour(form, dot, py, ~highlight & 0xFFFFFF));
  EXPECT_TRUE(ShowsColour(form, dot + 1, py, highlight));
  EXPECT_TRUE(ShowsColour(form, dot + 2, py, ~highlight & 0xFFFFFF));
  const Window other = OtherProgramsWindow();
  ASSERT_NE(other, None);
  XSetInputFocus(x, other, RevertToParent, CurrentTime);
  XFlush(x);
  EXPECT_TRUE(ShowsColour(form, dot, py, 0xFFFF00)) << "while another program has the focus";
  XDestroyWindow(x, other);
}

TEST_F(FltkGridTest, TheScrollBarReachesTheLastRow) {
  ShowAndWait(form);
  grid->SetRow(39);
  ASSERT_EQ(grid->TopRow(), 40 - grid->VisibleRowCount());
  int px = 0, py = 0;
  CellPoint(1, 39, px, py);
  EXPECT_TRUE(ShowsColour(form, px - 20, py, ColorToRGB(clHighlight)));
  // A position past the end is brought back to where the bar ends: the last row's, when the
  // window's bar and the model agree on the height they scroll.
  grid->VertScrollBar->Position = 100000;
  EXPECT_TRUE(Eventually([&] { return grid->VertScrollBar->Position == grid->TopRow() * (grid->DefaultRowHeight + 1); }));
  EXPECT_EQ(grid->TopRow(), 40 - grid->VisibleRowCount());
}

}  // namespace
