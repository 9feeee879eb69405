#pragma once
// Reads a grid's recorded drawing back as cells: what text each cell shows and in which colours.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/canvas.h"

struct PaintedCell {
  TRect rect;
  std::string text;
  TColor brush = clNone;  // clNone: drawn without a background
  TColor font = clNone;
};

// Every clipped text (a cell), the last one drawn in a rectangle winning, by rows top to bottom.
inline std::vector<std::vector<PaintedCell>> PaintedRows(const DisplayList& ops) {
  std::map<std::pair<int, int>, PaintedCell> cells;  // (top, left)
  for (const CanvasOp& op : ops) {
    if (op.kind != CanvasOpKind::Text || !op.clipped) continue;
    cells[{op.rect.Top, op.rect.Left}] = {op.rect, op.text, op.Opaque() ? op.brushColor : clNone, op.font.color};
  }
  std::vector<std::vector<PaintedCell>> rows;
  int lastTop = -1;
  for (auto& [at, cell] : cells) {
    if (rows.empty() || at.first != lastTop) rows.emplace_back();
    lastTop = at.first;
    rows.back().push_back(cell);
  }
  return rows;
}

// The texts of each painted row.
inline std::vector<std::vector<std::string>> PaintedTexts(const DisplayList& ops) {
  std::vector<std::vector<std::string>> texts;
  for (const auto& row : PaintedRows(ops)) {
    texts.emplace_back();
    for (const PaintedCell& cell : row) texts.back().push_back(cell.text);
  }
  return texts;
}
