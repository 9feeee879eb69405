#pragma once
// The draw table "sayisal.db" in the install folder, and the fields through which the two windows
// read it.
#include <initializer_list>

#include "main/stats_logic.h"
#include "platform/db/db.h"
#include "platform/dbctrls/dbctrls.h"
#include "shared/draw_record.h"

// The name the windows open; the update writes kDrawTableFile, the same file.
constexpr const char* kDrawTableName = "sayisal.db";

// Folder and name of the draw table, as both windows' table components are set.
void PointAtDrawTable(TTable& table);

// The main window's persistent fields, in its field list's order: R1..R6, SS, TARIH, ÇEKILIS (12),
// B66, B6, B5, B55, B4, B44, B3, B33 (22 each). A table without any of them, or with another
// type or size, does not open.
void DeclareDrawRecord(TTable& table);

// The statistics window's: R1..R6 and TARIH.
void DeclareStatsFields(TTable& table);

// R1..R6 of every record at once, for the scans: whole columns of the table (with its cached
// edits), read without moving the cursor; valid until the table is next edited or closed.
struct DrawColumns {
  std::span<const std::int16_t> place[kPlaces];
  std::size_t size() const { return place[0].size(); }
  // DrawHolds without gathering the draw first: most draws do not hold n.
  bool Holds(std::size_t record, int n) const {
    for (const auto& column : place)
      if (column[record] == n) return true;
    return false;
  }
  DrawNumbers operator[](std::size_t record) const {
    DrawNumbers draw;
    for (int i = 0; i < kPlaces; ++i) draw[i] = place[i][record];
    return draw;
  }
};

// The persistent fields of R1..R6, declared by both windows; each window derives from this.
struct DrawNumberFields {
  TSmallintField* Table1R1 = nullptr;
  TSmallintField* Table1R2 = nullptr;
  TSmallintField* Table1R3 = nullptr;
  TSmallintField* Table1R4 = nullptr;
  TSmallintField* Table1R5 = nullptr;
  TSmallintField* Table1R6 = nullptr;

  // Once `table`'s fields are declared.
  void FindDrawNumberFields(const TTable& table);
  // Table1R1 .. Table1R6 in order.
  std::array<TSmallintField*, kPlaces> NumberFields() const {
    return {Table1R1, Table1R2, Table1R3, Table1R4, Table1R5, Table1R6};
  }
  // R1..R6 of every record of the table these fields belong to.
  DrawColumns ReadDrawColumns() const;
};

// The field `name` of `table`, as the class the declaration gave it.
template <class F>
F* DeclaredField(const TTable& table, const char* name) {
  return static_cast<F*>(table.FieldByName(name));
}

// One column of a draw list: its field, alignment, width (0: the grid's default) and text colour,
// all in bold Tahoma of the given height.
struct DrawListColumn {
  const char* field;
  TAlignment alignment;
  int width;
  TColor text;
};
void AddDrawListColumns(TDBGrid& grid, int fontHeight, std::initializer_list<DrawListColumn> columns);
// R1..R6, centred, 20 pixels wide, in the window's text colour.
void AddDrawNumberColumns(TDBGrid& grid, int fontHeight);
