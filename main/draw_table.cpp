/*
 * Sets up how the two windows read the draw table: points their table components at it, declares
 * their persistent fields, adds draw-list grid columns, and finds and reads the R1..R6 fields.
 * Fields must be declared before FindDrawNumberFields runs. ReadDrawColumns then goes through
 * Table1R1's dataset, so it needs those fields found first.
 */
#include "main/draw_table.h"

#include "platform/ui/form_building.h"

#include "platform/os/paths.h"

void PointAtDrawTable(TTable& table) {
  table.DatabaseName = os::InstallDir();
  table.TableName = kDrawTableName;
}

// The window's own field order, not the table's: B66 comes before B6.
void DeclareDrawRecord(TTable& table) {
  for (const char* name : kDrawNumberFields) table.AddField<TSmallintField>(name);
  table.AddField<TSmallintField>(kDrawHitField);
  table.AddField<TDateField>(kDrawDateField);
  table.AddField<TStringField>(kDrawNumberField, kDrawNumberLength);
  table.AddField<TStringField>(kDrawTextFields[1], kDrawTextLength);
  table.AddField<TStringField>(kDrawTextFields[0], kDrawTextLength);
  // Indices 2 to 7 are the six text fields left after the first two, so all eight are declared.
  for (int i = 2; i < 8; ++i) table.AddField<TStringField>(kDrawTextFields[i], kDrawTextLength);
}

void DeclareStatsFields(TTable& table) {
  for (const char* name : kDrawNumberFields) table.AddField<TSmallintField>(name);
  table.AddField<TDateField>(kDrawDateField);
}

void AddDrawListColumns(TDBGrid& grid, int fontHeight, std::initializer_list<DrawListColumn> columns) {
  for (const DrawListColumn& wanted : columns) {
    TColumn* column = grid.Columns->Add();
    column->FieldName = wanted.field;
    column->Alignment = wanted.alignment;
    // A width of 0 is left unset, so the grid keeps its default width.
    if (wanted.width) column->Width = wanted.width;
    SetFont(column->Font, "Tahoma", fontHeight, wanted.text);
  }
}

void AddDrawNumberColumns(TDBGrid& grid, int fontHeight) {
  for (const char* name : kDrawNumberFields) AddDrawListColumns(grid, fontHeight, {{name, taCenter, 20, clWindowText}});
}

void DrawNumberFields::FindDrawNumberFields(const TTable& table) {
  // Pointers to the six members let the loop fill each one by place, matching kDrawNumberFields'
  // order.
  TSmallintField** const fields[kPlaces] = {&Table1R1, &Table1R2, &Table1R3, &Table1R4, &Table1R5, &Table1R6};
  for (int i = 0; i < kPlaces; ++i) *fields[i] = DeclaredField<TSmallintField>(table, kDrawNumberFields[i]);
}

DrawColumns DrawNumberFields::ReadDrawColumns() const {
  const auto fields = NumberFields();
  DrawColumns columns;
  // Every place is read through Table1R1's dataset, so all six fields must belong to the same
  // table.
  for (int i = 0; i < kPlaces; ++i) columns.place[i] = Table1R1->DataSet()->SmallintColumn(fields[i]);
  return columns;
}
