#pragma once
// Data-aware controls: a grid of a table's records and a text showing one field of the current
// record. Both follow their data source: every move, edit, open and close repaints them later
// (coalesced, the way any property change does), and a click on a grid row moves the table, so
// every control on the same data source follows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/ui/grids.h"

class TDBGrid;

// A control's link to its data source, assigned like a pointer: `DBGrid1->DataSource = DataSource1;`.
// Reads nullptr once the data source is destroyed.
class DataSourceProperty : public TDataLink {
 public:
  // `changed` runs on every change the data source reports.
  explicit DataSourceProperty(std::function<void()> changed) : changed_(std::move(changed)) {}
  DataSourceProperty& operator=(TDataSource* source);
  DataSourceProperty& operator=(const DataSourceProperty& other) { return *this = other.get(); }
  operator TDataSource*() const { return LinkedSource(); }
  TDataSource* operator->() const { return LinkedSource(); }
  TDataSource* get() const { return LinkedSource(); }
  // The table behind the data source when it is open, else nullptr.
  TTable* OpenTable() const;

  void DataSetChanged() override;

 private:
  std::function<void()> changed_;
};

// The field a column shows, looked up by its FieldName in the grid's table:
// `Column->Field->AsInteger`. nullptr while the table is closed or has no such field.
class ColumnFieldProperty {
 public:
  explicit ColumnFieldProperty(const class TColumn* column) : column_(column) {}
  ColumnFieldProperty(const ColumnFieldProperty&) = delete;
  ColumnFieldProperty& operator=(const ColumnFieldProperty&) = delete;
  operator TField*() const { return get(); }
  TField* operator->() const { return get(); }
  TField* get() const;

 private:
  const class TColumn* column_;
};

class TColumn : public TGridColumn {
 public:
  explicit TColumn(TDBGrid* grid);
  Prop<std::string> FieldName{this, ""};
  ColumnFieldProperty Field{this};
  TDBGrid* DBGrid() const;
};

class TDBGridColumns {
 public:
  explicit TDBGridColumns(TDBGrid* grid) : grid_(grid) {}
  TColumn* Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TColumn* Items(int index) const { return items_.at(index); }
  TColumn* operator[](int index) const { return Items(index); }
  void Clear();

 private:
  TDBGrid* grid_;
  std::vector<TColumn*> items_;  // owned by the grid
};

enum TDBGridOption : unsigned {
  dgEditing = 1,
  dgAlwaysShowEditor = 2,
  dgTitles = 4,
  dgIndicator = 8,
  dgColumnResize = 16,
  dgColLines = 32,
  dgRowLines = 64,
  dgTabs = 128,
  dgRowSelect = 256,
  dgAlwaysShowSelection = 512,
  dgConfirmDelete = 1024,
  dgCancelOnExit = 2048,
  dgMultiSelect = 4096,
};
using TDBGridOptions = unsigned;  // a set of TDBGridOption bits

using TDrawColumnCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State)>;

// One row per record of the table, in the table's order; the current row is the table's current
// record. Rows are as tall as the grid's Font needs. Cells are drawn with the column's font and colour (the selection colours in the
// current row), then by DefaultDrawColumnCell when DefaultDrawing holds, then by
// OnDrawColumnCell, which may set Canvas->Brush / Canvas->Font and draw again. While a row is
// drawn, the fields of the table read that row's values.
class TDBGrid : public TCustomGrid {
 public:
  explicit TDBGrid(TComponent* AOwner);
  ~TDBGrid() override;

  DataSourceProperty DataSource{[this] { DataChanged(); }};
  TDBGridColumns* const Columns;
  Prop<TDBGridOptions> Options{this, dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                                         dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit};
  TDrawColumnCellEvent OnDrawColumnCell;

  // Fills Rect with the canvas brush and writes the column's field text of the row being drawn
  // in the canvas font, with the column's alignment.
  void DefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State);

  // The table behind DataSource while it is open, else nullptr.
  TTable* Table() const { return DataSource.OpenTable(); }

 protected:
  int DataRowCount() const override;
  std::string CellText(int col, int row) const override;
  int CurrentRow() const override;
  void MoveToRow(int row) override;
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  void BeginRow(int row) override;
  void EndRow() override;
  void Changed(const void* property) override;

 private:
  friend class TDBGridColumns;
  void LayoutChanged();

  std::unique_ptr<TDBGridColumns> columns_;
  TTable* drawing_ = nullptr;  // the table whose display record points at the row being drawn
  int drawingRow_ = -1;
};

// The current record's field text, drawn like a label (font, colour, alignment, transparency).
// The text is read when painted, so moves cost nothing but a repaint request.
class TDBText : public TGraphicControl, public CanvasPaintedControl {
 public:
  explicit TDBText(TComponent* AOwner);
  ControlKind Kind() const override { return ControlKind::kSelfDrawn; }

  DataSourceProperty DataSource{[this] { Invalidate(); }};
  Prop<std::string> DataField{this, ""};
  Prop<bool> Transparent{this, false};

  // The field shown, nullptr while the table is closed or has no such field.
  TField* Field() const;
  // What it shows now: the field's text of the current record, "" without one.
  std::string Text() const;

 protected:
  void Paint() override;
};
