#pragma once
// A draw table on disk, a table component and data source on it, and a shown form holding a draw
// grid laid out like the main window's, on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dbctrls/dbctrls.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/vcl.h"
#include "tests/support/painted_cells.h"
#include "tests/support/temp_dir.h"
#include "tools/drawtable/draw_table_writer.h"

// `count` draws, three or four days apart; draw i (0-based) is numbered i + 1 and holds
// i % 44 + 1 .. i % 44 + 6.
inline std::vector<drawtable::Draw> Draws(int count) {
  std::vector<drawtable::Draw> draws(count);
  long day = dates::DaysFromCivil(2000, 1, 1);
  for (int i = 0; i < count; ++i) {
    draws[i].date = dates::CivilFromDays(day);
    day += 3 + i % 2;
    for (int k = 0; k < 6; ++k) draws[i].numbers[k] = i % 44 + 1 + k;
  }
  return draws;
}

// A temporary folder holding a draw table of `draws` draws.
class TableFolder {
 public:
  explicit TableFolder(int draws) { drawtable::WriteDrawTable(dir_.Path("sayisal.DB"), Draws(draws)); }
  std::string Path() const { return dir_.Path(); }

 private:
  TempDir dir_;
};

// The main window's draw grid: nine columns, no titles, no indicator, whole-row selection.
inline TDBGrid* NewDrawGrid(TForm* form, TDataSource* source, int left = 10, int top = 10) {
  auto* grid = new TDBGrid(form);
  grid->Parent = form;
  grid->SetBounds(left, top, 319, 206);
  grid->Color = 0xCEFDFB;
  grid->FixedColor = 0xCEFDFB;
  grid->TabStop = false;
  grid->Options = dgColLines | dgRowLines | dgRowSelect | dgConfirmDelete | dgCancelOnExit;
  struct ColumnLook {
    const char* field;
    TAlignment alignment;
    int width;
    TColor text;
  };
  const ColumnLook looks[] = {{"ÇEKILIS", taRightJustify, 80, clBlue}, {"TARIH", taRightJustify, 70, clGreen},
                        {"R1", taCenter, 20, clWindowText},      {"R2", taCenter, 20, clWindowText},
                        {"R3", taCenter, 20, clWindowText},      {"R4", taCenter, 20, clWindowText},
                        {"R5", taCenter, 20, clWindowText},      {"R6", taCenter, 20, clWindowText},
                        {"SS", taCenter, 20, clWhite}};
  for (const ColumnLook& look : looks) {
    TColumn* column = grid->Columns->Add();
    column->FieldName = look.field;
    column->Alignment = look.alignment;
    column->Width = look.width;
    column->Font->Name = "Tahoma";
    column->Font->Height = -11;
    column->Font->Style = fsBold;
    column->Font->Color = look.text;
  }
  grid->Columns->Items(8)->Color = clBlack;
  grid->DataSource = source;
  return grid;
}

class DbControlsTest : public ::testing::Test {
 protected:
  explicit DbControlsTest(int draws = 30) : folder(draws) {}

  void SetUp() override {
    table.DatabaseName = folder.Path();
    table.TableName = "sayisal.db";
    table.CachedUpdates = true;
    source.DataSet = &table;
    table.Open();
    form = new TForm(Application);
    form->SetClientSize(700, 500);
    grid = NewDrawGrid(form, &source);
    form->Show();
    grid->SetFocus();  // as a user working in it has it
    ui.Flush();
  }

  // What a grid shows after the pending repaints.
  std::vector<std::vector<PaintedCell>> Shown(TDBGrid* g) {
    ui.Flush();
    return PaintedRows(g->Canvas->Ops());
  }
  // The painted row (0 = top) that shows the selection colours, -1 when none does. A grid shows
  // them only while it has the focus, so it is given the focus first.
  int HighlightedRow(TDBGrid* g) {
    ui.Activate(g->ParentForm());
    g->SetFocus();
    const auto rows = Shown(g);
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r][0].brush == clHighlight) return static_cast<int>(r);
    return -1;
  }
  // The text a data-aware text last drew, "" when it drew none.
  std::string ShownText(TDBText* text) {
    ui.Flush();
    std::string shown;
    for (const CanvasOp& op : text->Canvas->Ops())
      if (op.kind == CanvasOpKind::Text) shown = op.text;
    return shown;
  }
  void ClickRow(TDBGrid* g, int row, bool twice = false) {
    const TRect cell = g->CellRect(0, row);
    ASSERT_FALSE(cell.IsEmpty()) << "row " << row << " is not on screen";
    int x = 0, y = 0;
    g->PositionInForm(x, y);
    x += (cell.Left + cell.Right) / 2;
    y += (cell.Top + cell.Bottom) / 2;
    twice ? ui.DblClickAt(g->ParentForm(), x, y) : ui.ClickAt(g->ParentForm(), x, y);
  }

  HeadlessSession session;
  HeadlessBackend& ui = session.ui;
  TableFolder folder;
  TTable table;
  TDataSource source;
  TForm* form = nullptr;
  TDBGrid* grid = nullptr;
};
