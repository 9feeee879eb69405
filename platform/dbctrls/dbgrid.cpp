/*
 * Links data-aware controls to a data source, and maps a grid's rows to the table's records and
 * its columns to fields looked up by name. The link runs its owner's callback on every change the
 * source reports and whenever it is reassigned. Drawing a row is bracketed by BeginRow and EndRow,
 * which point the table's display record at that row, so fields read its values. CellText points
 * the display record at another row for a moment and then restores it. Row height follows the font
 * and the row-line option.
 */
#include "platform/dbctrls/dbctrls.h"

#include "platform/ui/backend.h"

// --- DataSourceProperty ---

DataSourceProperty& DataSourceProperty::operator=(TDataSource* source) {
  // Reassigning the source already linked does nothing, so the callback does not run.
  if (source == LinkedSource()) return *this;
  if (TDataSource* old = LinkedSource()) old->RemoveLink(this);
  if (source) source->AddLink(this);
  // The callback runs after unlinking as well, including when the source is set to nullptr.
  changed_();
  return *this;
}

TTable* DataSourceProperty::OpenTable() const {
  TDataSource* source = LinkedSource();
  TTable* table = source ? source->DataSet.get() : nullptr;
  // A table that is not Active counts as none, so the controls read no fields and no rows.
  return table && table->Active() ? table : nullptr;
}

void DataSourceProperty::DataSetChanged() { changed_(); }

// --- Columns ---

TField* ColumnFieldProperty::get() const {
  TTable* table = column_->DBGrid()->Table();
  return table ? table->FindField(column_->FieldName) : nullptr;
}

TColumn::TColumn(TDBGrid* grid) : TGridColumn(grid) {}

TDBGrid* TColumn::DBGrid() const { return static_cast<TDBGrid*>(Grid()); }

TColumn* TDBGridColumns::Add() {
  auto column = std::make_unique<TColumn>(grid_);
  TColumn* raw = column.get();
  grid_->AddColumn(std::move(column));
  items_.push_back(raw);
  return raw;
}

void TDBGridColumns::Clear() {
  // The raw pointers are dropped before the grid frees the columns they point to.
  items_.clear();
  grid_->ClearColumns();
}

// --- TDBGrid ---

namespace {

TGridOptions GridOptionsFor(TDBGridOptions options) {
  TGridOptions result = 0;
  if (options & dgColLines) result |= goColLines;
  if (options & dgRowLines) result |= goRowLines;
  if (options & dgRowSelect) result |= goRowSelect;
  if (options & dgTitles) result |= goTitles;
  if (options & dgIndicator) result |= goIndicator;
  return result;
}

}  // namespace

// Columns is declared before columns_, so it is built first, and columns_ then takes ownership of
// the same object.
TDBGrid::TDBGrid(TComponent* AOwner) : TCustomGrid(AOwner), Columns(new TDBGridColumns(this)), columns_(Columns) {
  GridOptions.SetQuietly(GridOptionsFor(Options));
  LayoutChanged();
}

// Resets the display record if the grid is destroyed while a row is being drawn.
TDBGrid::~TDBGrid() { EndRow(); }

void TDBGrid::Changed(const void* property) {
  TCustomGrid::Changed(property);
  if (property == &Options) GridOptions = GridOptionsFor(Options);
  if (property == &Options || property == Font) LayoutChanged();
}

// Rows as tall as the grid's font needs, the row line counted in, as the class library sizes them.
void TDBGrid::LayoutChanged() {
  UiBackend* backend = Backend();
  if (!backend) return;
  // Example: a text height of 13 with row lines gives 13 + 3 + 1 = 17. Without a backend, the
  // height stays as it was.
  DefaultRowHeight = backend->MeasureText(*Font, "Wg").height + 3 + ((Options & dgRowLines) ? 1 : 0);
}

int TDBGrid::DataRowCount() const {
  TTable* table = Table();
  return table ? table->RecordCount() : 0;
}

int TDBGrid::CurrentRow() const {
  TTable* table = Table();
  // RecNo counts from 1, so record 1 is row 0; without an open table, -1 means no current row.
  return table ? table->RecNo() - 1 : -1;
}

void TDBGrid::MoveToRow(int row) {
  // The table tells every control on its data sources, this grid among them.
  if (TTable* table = Table()) table->SetRecNo(row + 1);
}

std::string TDBGrid::CellText(int col, int row) const {
  TTable* table = Table();
  TField* field = table ? Columns->Items(col)->Field.get() : nullptr;
  if (!field) return {};
  table->SetDisplayRecord(row);
  std::string text = field->DisplayText();
  // Restores the display record to the row being drawn if this table is mid-draw, otherwise to -1.
  table->SetDisplayRecord(drawing_ == table ? drawingRow_ : -1);
  return text;
}

void TDBGrid::BeginRow(int row) {
  drawing_ = Table();
  drawingRow_ = row;
  if (drawing_) drawing_->SetDisplayRecord(row);
}

void TDBGrid::EndRow() {
  if (drawing_) drawing_->SetDisplayRecord(-1);
  drawing_ = nullptr;
}

// The row is not needed here because BeginRow has already pointed the table's display record at
// it.
void TDBGrid::DrawCell(int col, int /*row*/, const TRect& rect, TGridDrawState state) {
  TColumn* column = Columns->Items(col);
  if (DefaultDrawing) DefaultDrawColumnCell(rect, col, column, state);
  // The handler runs after default drawing, so it can draw over the default text.
  if (OnDrawColumnCell) OnDrawColumnCell(this, rect, col, column, state);
}

void TDBGrid::DefaultDrawColumnCell(const TRect& Rect, int /*DataCol*/, TColumn* Column, TGridDrawState /*State*/) {
  TField* field = Column ? Column->Field.get() : nullptr;
  DrawCellText(Rect, field ? field->DisplayText() : std::string(), Column ? Column->Alignment.get() : taLeftJustify);
}
