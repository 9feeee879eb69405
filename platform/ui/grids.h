#pragma once
// A grid of rows and columns that paints itself on its canvas. The rows and their texts come
// from the subclass; the grid keeps the current row, whole-row selection and which row is at the
// top. It scrolls vertically through its VertScrollBar (in pixels, a row's pitch per row, over
// the client area inside the frame), so a backend's ordinary scroll bar and wheel move it.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

enum TGridDrawStateBit : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;  // a set of TGridDrawStateBit

enum TGridOption : unsigned {
  goColLines = 1,   // a line right of every column
  goRowLines = 2,   // a line under every row
  goRowSelect = 4,  // the current row is selected as a whole, else only its first cell
  goTitles = 8,     // a fixed title row with the columns' captions
  goIndicator = 16, // a fixed column left of the data marking the current row
};
using TGridOptions = unsigned;

class TCustomGrid;

class TGridColumn;

class TColumnTitle : public PropertyOwner {
 public:
  explicit TColumnTitle(TGridColumn* column) : column_(column) {}
  Prop<std::string> Caption{this, ""};
  void PropertyChanged(const void* property) override;

 private:
  TGridColumn* column_;
};

// One column's look. Its font follows the grid's font until the column's own is changed; its
// cell colour is the grid's colour while Color is clDefault.
class TGridColumn : public PropertyOwner {
 public:
  explicit TGridColumn(TCustomGrid* grid);
  virtual ~TGridColumn();
  TGridColumn(const TGridColumn&) = delete;
  TGridColumn& operator=(const TGridColumn&) = delete;

  TColumnTitle* const Title;
  Prop<int> Width{this, 64};
  Prop<TAlignment> Alignment{this, taLeftJustify};
  TFont* const Font;
  Prop<TColor> Color{this, clDefault};

  TCustomGrid* Grid() const { return grid_; }
  int Index() const;
  TColor CellColor() const;
  void PropertyChanged(const void* property) override;

 private:
  friend class TCustomGrid;
  void GridFontChanged();

  TCustomGrid* grid_;
  std::unique_ptr<TColumnTitle> title_;
  std::unique_ptr<TFont> font_;
  bool ownFont_ = false;
  bool followingGrid_ = false;
};

using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;

class TCustomGrid : public TScrollingWinControl, public CanvasPaintedControl {
 public:
  // The sunken frame the grid draws around its cells; a backend keeps its scroll bar inside it.
  static constexpr int kBorderWidth = 2;

  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;
  ControlKind Kind() const override { return ControlKind::kSelfDrawn; }

  Prop<TColor> FixedColor{this, clBtnFace};
  Prop<int> DefaultRowHeight{this, 18};
  Prop<TGridOptions> GridOptions{this, goColLines | goRowLines | goTitles | goIndicator};
  Prop<bool> DefaultDrawing{this, true};
  // Runs after the default drawing of a data cell (if on), with the canvas set up for the cell.
  TDrawCellEvent OnDrawCell;

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TGridColumn* GridColumn(int index) const { return columns_.at(index).get(); }

  // Data rows (the title row is not one); Row() is the current one, -1 while there is none.
  int RowCount() const { return DataRowCount(); }
  int Row() const { return CurrentRow(); }
  void SetRow(int row);
  // The first row shown and how many rows fit whole below the title row.
  int TopRow() const;
  void SetTopRow(int row);
  int VisibleRowCount() const;
  // A data cell's rectangle in the grid's coordinates; empty when the row is not on screen.
  TRect CellRect(int col, int row) const;
  // The data row at a point of the grid, -1 where there is none.
  int RowAt(int y) const;
  // Inside the frame: what the vertical scroll bar scrolls.
  int ClientWidth() const override { return std::max(0, Width - 2 * kBorderWidth); }
  int ClientHeight() const override { return std::max(0, Height - 2 * kBorderWidth); }

  void MouseClick(int X, int Y) override;
  bool TakesFocusOnPress() const override { return true; }
  // Up and Down move the current row by one, Page Up and Page Down by a screenful, Home and End
  // to the first and last row, as a click on a row does.
  bool KeyDown(TVirtualKey Key, TShiftState Shift) override;
  bool TakesArrows() const override { return true; }

 protected:
  // The data behind the grid.
  virtual int DataRowCount() const = 0;
  virtual std::string CellText(int col, int row) const = 0;
  virtual int CurrentRow() const { return row_; }
  // The user (or SetRow) chose a row; the default keeps it here.
  virtual void MoveToRow(int row);

  // Per data cell, with the canvas already set to the column's font and colours (or the
  // selection colours): the default drawing, then OnDrawCell.
  virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
  // Fills the rect with the brush and writes the text in the canvas font, aligned.
  void DrawCellText(const TRect& rect, const std::string& text, TAlignment alignment);
  // Called around the cells of one row: subclasses point their data at it.
  virtual void BeginRow(int /*row*/) {}
  virtual void EndRow() {}

  // Adopts a column; subclasses keep their own typed view of it.
  TGridColumn* AddColumn(std::unique_ptr<TGridColumn> column);
  void ClearColumns();
  // The data changed (rows, current row or texts): re-range the scroll bar, bring a new
  // current row into view, repaint later. Cheap enough to run on every record move.
  void DataChanged();

  void Paint() override;
  void Changed(const void* property) override;

 private:
  friend class TGridColumn;
  int Pitch() const;
  int TitleHeight() const;
  int DataLeft() const;
  int DataTop() const;
  int DataBottom() const;
  int MaxTopRow() const;
  void UpdateScrollRange();
  void ScrollIntoView(int row);
  void PrepareCanvas(int col, TGridDrawState state);
  void PaintTitles();
  void PaintRow(int row, int top);
  void PaintLines(int rowsTop, int rowsBottom);
  void PaintRing(int inset, TColor topLeft, TColor bottomRight);

  std::vector<std::unique_ptr<TGridColumn>> columns_;
  int row_ = -1;
  int shownRow_ = -1;  // the current row the view last followed
};
