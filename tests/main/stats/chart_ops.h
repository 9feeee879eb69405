#pragma once
// A chart's display list split into its texts and lines, with the chart's parts found by number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas.h"

struct ChartOps {
  explicit ChartOps(const DisplayList& ops, std::size_t from = 0) {
    for (std::size_t i = from; i < ops.size(); ++i) {
      if (ops[i].kind == CanvasOpKind::Text) texts.push_back(ops[i]);
      if (ops[i].kind == CanvasOpKind::Line) lines.push_back(ops[i]);
    }
  }
  // After the title and eight grid labels: caption and count text of each number in turn.
  const CanvasOp& Caption(int n) const { return texts.at(9 + 2 * (n - 1)); }
  const CanvasOp& CountText(int n) const { return texts.at(10 + 2 * (n - 1)); }
  // After the eight grid lines, one bar per number.
  const CanvasOp& Bar(int n) const { return lines.at(8 + (n - 1)); }

  std::vector<CanvasOp> texts, lines;
};

inline void ExpectText(const CanvasOp& op, const std::string& text, int x, int y, TColor color, bool bold) {
  EXPECT_EQ(op.text, text);
  EXPECT_EQ(op.origin, (TPoint{x, y})) << text;
  EXPECT_EQ(op.font.color, color) << text;
  EXPECT_EQ((op.font.style & fsBold) != 0, bold) << text;
  EXPECT_TRUE(op.Opaque()) << text;  // on a white box
  EXPECT_EQ(op.brushColor, clWhite) << text;
}

inline void ExpectLine(const CanvasOp& op, TPoint from, TPoint to, TColor color, int width, TPenStyle style) {
  EXPECT_EQ(op.from, from);
  EXPECT_EQ(op.to, to);
  EXPECT_EQ(op.penColor, color);
  EXPECT_EQ(op.penWidth, width);
  EXPECT_EQ(op.penStyle, style);
}
