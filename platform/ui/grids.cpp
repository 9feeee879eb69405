/*
 * Draws a grid of rows and columns under an optional title row and indicator column, scrolled
 * vertically one whole row at a time. All row geometry comes from Pitch, the row height plus one
 * pixel when row lines show, so the scroll bar's position is kept a multiple of Pitch and TopRow
 * divides it back into a row. Changing the current row goes through MoveToRow and DataChanged,
 * which refresh the bar's range, scroll the row into view and repaint. Paint fills the background,
 * then draws the titles, the visible rows, the lines and finally the sunken frame. Each column
 * copies the grid's font until its own font is changed directly, and keeps its own from then on.
 */
#include "platform/ui/grids.h"

#include <algorithm>

namespace {

constexpr int kBorder = TCustomGrid::kBorderWidth;
// Width in pixels of the indicator column left of the data, where the current row's arrow is
// drawn.
constexpr int kIndicatorWidth = 11;
constexpr int kTextInset = 2;       // text from the cell's edges
constexpr TColor kLineColor = clSilver;

// Runs EndRow even when a row's drawing throws.
template <class F>
class OnExit {
 public:
  explicit OnExit(F f) : f_(std::move(f)) {}
  ~OnExit() { f_(); }
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;

 private:
  F f_;
};

}  // namespace

// --- Columns ---

void TColumnTitle::PropertyChanged(const void*) { column_->PropertyChanged(this); }

TGridColumn::TGridColumn(TCustomGrid* grid)
    : Title(new TColumnTitle(this)), Font(new TFont(this)), grid_(grid), title_(Title), font_(Font) {
  // A new column starts with the grid's font; this copy is not counted as the column's own.
  GridFontChanged();
}

TGridColumn::~TGridColumn() = default;

// Linear search through the grid's columns; -1 when the grid does not hold this column.
int TGridColumn::Index() const {
  for (int i = 0; i < grid_->ColumnCount(); ++i)
    if (grid_->GridColumn(i) == this) return i;
  return -1;
}

// clDefault means the column shows the grid's colour, so a later change to the grid's Color
// reaches it too.
TColor TGridColumn::CellColor() const { return Color == clDefault ? grid_->Color.get() : Color.get(); }

// followingGrid_ is set around the copy so that the font's change notice, which arrives in
// PropertyChanged, does not mark the font as the column's own. Assign sends no notice when nothing
// differs.
void TGridColumn::GridFontChanged() {
  if (ownFont_) return;
  followingGrid_ = true;
  Font->Assign(*grid_->Font);
  followingGrid_ = false;
}

void TGridColumn::PropertyChanged(const void* property) {
  // The font passes itself as the property. Once ownFont_ is set, grid font changes never reach
  // this column again.
  if (property == Font && !followingGrid_) ownFont_ = true;
  grid_->Invalidate();
}

// --- TCustomGrid ---

TCustomGrid::TCustomGrid(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  Width.SetQuietly(320);
  Height.SetQuietly(120);
  Color.SetQuietly(clWindow);
  ParentColor.SetQuietly(false);
  TabStop = true;
  // Only the vertical bar, moved a row at a time; its range is set from the rows.
  AutoScroll.SetQuietly(false);
  // Rows scroll by a whole pitch; there is no horizontal scrolling.
  HorzScrollBar->Visible.SetQuietly(false);
  VertScrollBar->Tracking.SetQuietly(true);
}

TCustomGrid::~TCustomGrid() = default;

TGridColumn* TCustomGrid::AddColumn(std::unique_ptr<TGridColumn> column) {
  columns_.push_back(std::move(column));
  Invalidate();
  return columns_.back().get();
}

void TCustomGrid::ClearColumns() {
  if (columns_.empty()) return;
  columns_.clear();
  Invalidate();
}

// --- Geometry

int TCustomGrid::Pitch() const { return std::max(1, DefaultRowHeight + ((GridOptions & goRowLines) ? 1 : 0)); }
int TCustomGrid::TitleHeight() const { return (GridOptions & goTitles) ? Pitch() : 0; }
int TCustomGrid::DataLeft() const {
  return kBorder + ((GridOptions & goIndicator) ? kIndicatorWidth + ((GridOptions & goColLines) ? 1 : 0) : 0);
}
int TCustomGrid::DataTop() const { return kBorder + TitleHeight(); }
int TCustomGrid::DataBottom() const { return std::max(DataTop(), Height - kBorder); }

// The last visible row needs no line under it, so one line's pixel is added back. Example: height
// 18 with row lines gives pitch 19, and a 95 px data area gives (95+1)/19 = 5 rows. At least one
// row even when the area is too short.
int TCustomGrid::VisibleRowCount() const {
  const int lines = (GridOptions & goRowLines) ? 1 : 0;
  return std::max(1, (DataBottom() - DataTop() + lines) / Pitch());
}

int TCustomGrid::MaxTopRow() const { return std::max(0, RowCount() - VisibleRowCount()); }

// Example: position 40 with pitch 19 gives row 2, clamped so no space is left below the last row.
int TCustomGrid::TopRow() const { return std::clamp(VertScrollBar->Position / Pitch(), 0, MaxTopRow()); }

void TCustomGrid::SetTopRow(int row) { VertScrollBar->Position = std::clamp(row, 0, MaxTopRow()) * Pitch(); }

// The bar's range puts its largest position (range less the client height) at the last top row.
void TCustomGrid::UpdateScrollRange() {
  const int maxTop = MaxTopRow();
  // Example: 20 rows with 5 visible gives maxTop 15; at pitch 19 the range is 285 plus the client
  // height, so the largest position is 285 = 15 × 19. With every row visible the range is 0.
  VertScrollBar->Range = maxTop > 0 ? maxTop * Pitch() + ClientHeight() : 0;
  // Pulls the position back when the rows shrank below it.
  if (VertScrollBar->Position > maxTop * Pitch()) VertScrollBar->Position = maxTop * Pitch();
}

// A row below the view becomes the last visible one. Example: top 0, 5 visible, row 7 gives top 3.
void TCustomGrid::ScrollIntoView(int row) {
  const int top = TopRow();
  if (row < top)
    SetTopRow(row);
  else if (row >= top + VisibleRowCount())
    SetTopRow(row - VisibleRowCount() + 1);
}

TRect TCustomGrid::CellRect(int col, int row) const {
  const int top = TopRow();
  // Empty for a column out of range or a row above the view; a row cut off at the bottom still
  // gets its full height.
  if (col < 0 || col >= ColumnCount() || row < top || row >= RowCount()) return {};
  const int y = DataTop() + (row - top) * Pitch();
  if (y >= DataBottom()) return {};
  int x = DataLeft();
  const int line = (GridOptions & goColLines) ? 1 : 0;
  // Each column before this one adds its width plus the column line.
  for (int i = 0; i < col; ++i) x += columns_[i]->Width + line;
  return {x, y, x + columns_[col]->Width, y + DefaultRowHeight};
}

// -1 for a point in the title row, in the border or below the last row.
int TCustomGrid::RowAt(int y) const {
  if (y < DataTop() || y >= DataBottom()) return -1;
  const int row = TopRow() + (y - DataTop()) / Pitch();
  return row < RowCount() ? row : -1;
}

// --- Rows

void TCustomGrid::SetRow(int row) {
  // With no rows nothing moves; otherwise the row is clamped into range.
  if (RowCount() == 0) return;
  MoveToRow(std::clamp(row, 0, RowCount() - 1));
}

void TCustomGrid::MoveToRow(int row) {
  row_ = row;
  DataChanged();
}

void TCustomGrid::DataChanged() {
  UpdateScrollRange();
  const int current = CurrentRow();
  // shownRow_ remembers the row last scrolled to, so only a change of current row scrolls. A
  // repaint or range update keeps where the user scrolled.
  if (current != shownRow_) {
    shownRow_ = current;
    if (current >= 0) ScrollIntoView(current);
  }
  Invalidate();
}

void TCustomGrid::MouseClick(int X, int Y) {
  // A click in the indicator column or the title row moves no row, but still runs Click.
  const int row = X >= DataLeft() ? RowAt(Y) : -1;
  if (row >= 0 && row != CurrentRow()) MoveToRow(row);
  Click();
}

bool TCustomGrid::KeyDown(TVirtualKey Key, TShiftState) {
  const int rows = RowCount();
  const int current = CurrentRow();
  int row = current;
  switch (Key) {
    case VK_UP: row = current - 1; break;
    case VK_DOWN: row = current + 1; break;
    case VK_PRIOR: row = current - VisibleRowCount(); break;
    case VK_NEXT: row = current + VisibleRowCount(); break;
    case VK_HOME: row = 0; break;
    case VK_END: row = rows - 1; break;
    default: return false;
  }
  // The key is still reported as handled with no rows. With no current row (-1), Down goes to row
  // 0.
  if (rows == 0) return true;
  row = std::clamp(row, 0, rows - 1);
  if (row != current) MoveToRow(row);
  return true;
}

void TCustomGrid::Changed(const void* property) {
  TScrollingWinControl::Changed(property);
  if (property == Font) {
    for (auto& column : columns_) column->GridFontChanged();
  } else if (property == &Height || property == &DefaultRowHeight || property == &GridOptions) {
    UpdateScrollRange();
    if (CurrentRow() >= 0) ScrollIntoView(CurrentRow());
  }
}

// --- Painting

void TCustomGrid::PrepareCanvas(int col, TGridDrawState state) {
  const TGridColumn& column = *columns_[col];
  Canvas->Font->Assign(*column.Font);
  Canvas->Brush->Style = bsSolid;
  Canvas->Brush->Color = column.CellColor();
  // The selection colours override the column's own.
  if (state & gdSelected) {
    Canvas->Brush->Color = clHighlight;
    Canvas->Font->Color = clHighlightText;
  }
}

void TCustomGrid::DrawCellText(const TRect& rect, const std::string& text, TAlignment alignment) {
  int x = rect.Left + kTextInset;
  if (alignment != taLeftJustify) {
    const int width = Canvas->TextWidth(text);
    // Example: a 100 px cell with 40 px of text centres the text at Left + 30.
    x = alignment == taRightJustify ? rect.Right - kTextInset - width : rect.Left + (rect.Width() - width) / 2;
  }
  Canvas->TextRect(rect, x, rect.Top + kTextInset, text);
}

void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (DefaultDrawing) DrawCellText(rect, CellText(col, row), columns_[col]->Alignment);
  if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

void TCustomGrid::Paint() {
  Canvas->Pen->Width = 1;
  Canvas->Pen->Style = psSolid;
  Canvas->Brush->Style = bsSolid;
  Canvas->Brush->Color = Color;
  Canvas->FillRect({0, 0, Width, Height});
  PaintTitles();
  const int rows = RowCount();
  int top = DataTop();
  int row = TopRow();
  // top ends just under the last row drawn; PaintLines draws its lines down to there.
  for (; row < rows && top < DataBottom(); ++row, top += Pitch()) PaintRow(row, top);
  PaintLines(DataTop(), top);
  // The sunken frame last, over whatever reached the edges.
  PaintRing(0, clBtnShadow, clBtnHighlight);
  PaintRing(1, clBlack, clBtnFace);
}

void TCustomGrid::PaintRing(int inset, TColor topLeft, TColor bottomRight) {
  // A one-pixel ring `inset` pixels in from the edges: topLeft colours the left and top edges,
  // bottomRight colours the right and bottom edges.
  const int left = inset, top = inset, right = Width - 1 - inset, bottom = Height - 1 - inset;
  Canvas->Pen->Color = topLeft;
  Canvas->MoveTo(left, bottom);
  Canvas->LineTo(left, top);
  Canvas->LineTo(right, top);
  Canvas->Pen->Color = bottomRight;
  Canvas->LineTo(right, bottom);
  Canvas->LineTo(left - 1, bottom);
}

void TCustomGrid::PaintTitles() {
  if (!(GridOptions & goTitles)) return;
  const int line = (GridOptions & goColLines) ? 1 : 0;
  Canvas->Brush->Style = bsSolid;
  Canvas->Brush->Color = FixedColor;
  // The title band is filled across the whole inner width, past the last column.
  Canvas->FillRect({kBorder, kBorder, Width - kBorder, kBorder + DefaultRowHeight});
  int x = DataLeft();
  for (auto& column : columns_) {
    Canvas->Font->Assign(*Font);
    const TRect rect{x, kBorder, x + column->Width, kBorder + DefaultRowHeight};
    DrawCellText(rect, column->Title->Caption, column->Alignment);
    x = rect.Right + line;
  }
}

void TCustomGrid::PaintRow(int row, int top) {
  const int right = Width - kBorder;
  const int current = CurrentRow();
  if (GridOptions & goIndicator) {
    Canvas->Brush->Style = bsSolid;
    Canvas->Brush->Color = FixedColor;
    Canvas->FillRect({kBorder, top, kBorder + kIndicatorWidth, top + DefaultRowHeight});
    if (row == current) {
      // A small arrow pointing at the row.
      Canvas->Pen->Color = clBlack;
      const int middle = top + DefaultRowHeight / 2;
      for (int i = 0; i < 4; ++i) {
        Canvas->MoveTo(kBorder + 3 + i, middle - 3 + i);
        Canvas->LineTo(kBorder + 3 + i, middle + 4 - i);
      }
    }
  }
  // No "always show selection": the current row stands out only while the grid has the focus.
  const bool selected = row == current && Focused();
  const bool rowSelect = GridOptions & goRowSelect;
  BeginRow(row);
  OnExit end([this] { EndRow(); });
  TRect focusMark;
  for (int col = 0; col < ColumnCount(); ++col) {
    TRect rect = CellRect(col, row);
    // Stops at the first column that is out of view or starts past the inner right border.
    if (rect.IsEmpty() || rect.Left >= right) break;
    TGridDrawState state = 0;
    // Only the first cell carries gdFocused; with goRowSelect every cell of the row is drawn
    // selected.
    if (selected && (col == 0 || rowSelect)) state |= gdSelected;
    if (selected && col == 0) state |= gdFocused;
    PrepareCanvas(col, state);
    try {
      DrawCell(col, row, rect, state);
    } catch (...) {
      // A drawing handler that fails leaves its cell with the default drawing; there is no
      // good moment to report it in the middle of a paint.
      PrepareCanvas(col, state);
      DrawCellText(rect, CellText(col, row), columns_[col]->Alignment);
    }
    if (!selected || (col > 0 && !rowSelect)) continue;
    // The focus mark round the current cell, or the whole row, on what the cell was drawn on.
    focusMark = {col == 0 ? rect.Left : focusMark.Left, rect.Top, std::min(rect.Right, right), rect.Bottom};
    if (!rowSelect) Canvas->DrawFocusRect(focusMark);
  }
  // Row select draws a single mark round the whole row once every cell is drawn.
  if (rowSelect) Canvas->DrawFocusRect(focusMark);
}

void TCustomGrid::PaintLines(int rowsTop, int rowsBottom) {
  // Nothing to draw when no rows were drawn and there is no title row.
  if (rowsBottom <= rowsTop && !(GridOptions & goTitles)) return;
  const int line = (GridOptions & goColLines) ? 1 : 0;
  int dataRight = DataLeft();
  for (auto& column : columns_) dataRight += column->Width + line;
  Canvas->Pen->Color = kLineColor;
  Canvas->Pen->Width = 1;
  Canvas->Pen->Style = psSolid;
  if (GridOptions & goColLines) {
    // Right of the indicator and of every column, from the top of the title row down.
    int x = DataLeft() - 1;
    // i = -1 stands for the line right of the indicator, drawn only when the indicator shows.
    for (int i = -1; i < ColumnCount(); ++i) {
      if (i >= 0) x += columns_[i]->Width + 1;
      if (i < 0 && !(GridOptions & goIndicator)) continue;
      Canvas->MoveTo(x, kBorder);
      Canvas->LineTo(x, rowsBottom);
    }
  }
  if (GridOptions & goRowLines) {
    // Under the title row and under every row drawn.
    for (int y = rowsTop - 1 + ((GridOptions & goTitles) ? 0 : Pitch()); y < rowsBottom; y += Pitch()) {
      Canvas->MoveTo(kBorder, y);
      Canvas->LineTo(dataRight, y);
    }
  }
}
