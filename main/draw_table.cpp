#include "main/draw_table.h"

#include "platform/ui/form_building.h"

#include "platform/os/paths.h"

void PointAtDrawTable(TTable& table) {
  table.DatabaseName = os::InstallDir();
  table.TableName = kDrawTableName;
}

void DeclareDrawRecord(TTable& table) {
  for (const char* name : {"R1", "R2", "R3", "R4", "R5", "R6", "SS"}) table.AddField<TSmallintField>(name);
  table.AddField<TDateField>("TARIH");
  table.AddField<TStringField>("ÇEKILIS", 12);
  for (const char* name : {"B66", "B6", "B5", "B55", "B4", "B44", "B3", "B33"}) table.AddField<TStringField>(name, 22);
}

void DeclareStatsFields(TTable& table) {
  for (const char* name : {"R1", "R2", "R3", "R4", "R5", "R6"}) table.AddField<TSmallintField>(name);
  table.AddField<TDateField>("TARIH");
}

void AddDrawListColumns(TDBGrid& grid, int fontHeight, std::initializer_list<DrawListColumn> columns) {
  for (const DrawListColumn& wanted : columns) {
    TColumn* column = grid.Columns->Add();
    column->FieldName = wanted.field;
    column->Alignment = wanted.alignment;
    if (wanted.width) column->Width = wanted.width;
    SetFont(column->Font, "Tahoma", fontHeight, wanted.text);
  }
}

void DrawNumberFields::FindDrawNumberFields(const TTable& table) {
  Table1R1 = DeclaredField<TSmallintField>(table, "R1");
  Table1R2 = DeclaredField<TSmallintField>(table, "R2");
  Table1R3 = DeclaredField<TSmallintField>(table, "R3");
  Table1R4 = DeclaredField<TSmallintField>(table, "R4");
  Table1R5 = DeclaredField<TSmallintField>(table, "R5");
  Table1R6 = DeclaredField<TSmallintField>(table, "R6");
}

DrawColumns DrawNumberFields::ReadDrawColumns() const {
  const TSmallintField* const fields[kPlaces] = {Table1R1, Table1R2, Table1R3, Table1R4, Table1R5, Table1R6};
  DrawColumns columns;
  for (int i = 0; i < kPlaces; ++i) columns.place[i] = Table1R1->DataSet()->SmallintColumn(fields[i]);
  return columns;
}
