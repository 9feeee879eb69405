/*
 * Checks that TCanvas records each drawing call as a CanvasOp in a display list. Each entry keeps
 * the pen, brush and font that were in force when it was drawn. The fixture reads the list through
 * Ops(), and Last() returns its newest entry. Drawing a picture again over itself leaves the list
 * unchanged, and an opaque fill over earlier entries replaces them. Text drawn on a clear brush is
 * added again each time.
 */
#include "ui_fixture.h"

namespace {

class Canvas : public UiTest {
 protected:
  TCanvas canvas;
  // Calls back() on the list, so it needs at least one recorded entry; each test draws before
  // calling it.
  const CanvasOp& Last() const { return canvas.Ops().back(); }
};

TEST_F(Canvas, EachOperationKeepsThePenBrushAndFontItWasDrawnWith) {
  canvas.Pen->Color = clRed;
  canvas.Brush->Color = clYellow;
  canvas.Font->Color = clBlue;
  canvas.Font->Style = fsBold;
  canvas.FillRect({1, 2, 11, 12});
  canvas.Pen->Color = clGreen;
  canvas.MoveTo(5, 5);
  canvas.LineTo(25, 5);
  canvas.Brush->Color = clWhite;
  canvas.TextOut(40, 1, "25");

  const DisplayList& ops = canvas.Ops();
  // Three entries, not four: MoveTo only moves the pen and records nothing, so the LineTo makes
  // the only Line entry.
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].kind, CanvasOpKind::FillRect);
  EXPECT_EQ(ops[0].rect, (TRect{1, 2, 11, 12}));
  EXPECT_EQ(ops[0].brushColor, clYellow);
  EXPECT_EQ(ops[1].kind, CanvasOpKind::Line);
  EXPECT_EQ(ops[1].from, (TPoint{5, 5}));
  EXPECT_EQ(ops[1].to, (TPoint{25, 5}));
  EXPECT_EQ(ops[1].penColor, clGreen);
  EXPECT_EQ(ops[2].kind, CanvasOpKind::Text);
  EXPECT_EQ(ops[2].text, "25");
  EXPECT_EQ(ops[2].origin, (TPoint{40, 1}));
  EXPECT_EQ(ops[2].brushColor, clWhite);
  EXPECT_EQ(ops[2].font.color, clBlue);
  EXPECT_EQ(ops[2].font.style, fsBold);
  // TextOut leaves the pen at the end of the text on the same row: x = 40 + TextWidth("25"), y =
  // 1.
  EXPECT_EQ(canvas.PenPos, (TPoint{40 + canvas.TextWidth("25"), 1})) << "text moves the pen to its end";
}

TEST_F(Canvas, APenWiderThanOnePixelDrawsSolid) {
  struct Case {
    int width;
    TPenStyle style;
    TPenStyle drawn;
  } cases[] = {{1, psDot, psDot}, {1, psSolid, psSolid}, {3, psDot, psSolid}, {4, psDash, psSolid}, {3, psClear, psClear}};
  for (const Case& c : cases) {
    canvas.Pen->Width = c.width;
    canvas.Pen->Style = c.style;
    canvas.LineTo(10, 10);
    EXPECT_EQ(Last().penStyle, c.drawn) << "width " << c.width << ", style " << c.style;
    EXPECT_EQ(Last().penWidth, c.width);
  }
}

TEST_F(Canvas, TextIsOpaqueOnTheBrushUnlessTheBrushIsClear) {
  canvas.Font->Height = -10;
  canvas.TextOut(5, 7, "200");
  EXPECT_TRUE(Last().Opaque());
  EXPECT_FALSE(Last().clipped);
  // The text entry's rect starts at the origin and spans the text's measured size: (5, 7) to (5 +
  // TextWidth, 7 + TextHeight).
  EXPECT_EQ(Last().rect, (TRect{5, 7, 5 + canvas.TextWidth("200"), 7 + canvas.TextHeight("200")}))
      << "a box the size of the text";
  canvas.Brush->Style = bsClear;
  canvas.TextOut(5, 7, "200");
  EXPECT_FALSE(Last().Opaque());
  const size_t before = canvas.Ops().size();
  canvas.FillRect({0, 0, 10, 10});
  // With bsClear, FillRect adds no entry at all, so the count taken before stays equal.
  EXPECT_EQ(canvas.Ops().size(), before) << "a clear brush fills nothing";
}

TEST_F(Canvas, TextRectIsCutAtItsRectangle) {
  // The origin (12, 22) lies inside the cut rectangle (10, 20)-(30, 38). The entry keeps both,
  // with clipped set.
  canvas.TextRect({10, 20, 30, 38}, 12, 22, "ÇEKILIS");
  EXPECT_TRUE(Last().clipped);
  EXPECT_EQ(Last().rect, (TRect{10, 20, 30, 38}));
  EXPECT_EQ(Last().origin, (TPoint{12, 22}));
}

TEST_F(Canvas, StateOutlivesClearingTheDrawing) {
  canvas.Font->Style = fsBold;
  canvas.Pen->Width = 4;
  canvas.LineTo(1, 1);
  canvas.Clear();
  // Clear empties the display list only; pen and font settings carry over to the next drawing.
  EXPECT_TRUE(canvas.Ops().empty());
  EXPECT_EQ(canvas.Font->Style, fsBold);
  EXPECT_EQ(canvas.Pen->Width, 4);
}

TEST_F(Canvas, EveryOperationIsReported) {
  int changes = 0;
  canvas.OnChange = [&] { ++changes; };
  canvas.Rectangle(0, 0, 5, 5);
  canvas.LineTo(3, 3);
  canvas.TextOut(0, 0, "x");
  // OnChange fires once per recorded drawing call: a rectangle, a line and a text give 3.
  EXPECT_EQ(changes, 3);
}

// A chart drawn again and again over its earlier picture, as a selector click does.
void DrawChart(TCanvas& canvas, int highlighted) {
  // Eight dotted guide lines at y = 220 - 25k (195 up to 20), each labelled 25k five pixels above.
  // Then 49 bars follow at x = 20 + 20n, rising n pixels from y 220. For n = 7 that is a bar at x
  // 160 from y 220 to 213, with the label "7" at (157, 225).
  canvas.Font->Color = clBlack;
  canvas.Pen->Style = psDot;
  canvas.Pen->Width = 1;
  for (int k = 1; k <= 8; ++k) {
    canvas.MoveTo(25, 220 - 25 * k);
    canvas.LineTo(1040, 220 - 25 * k);
    canvas.TextOut(5, 215 - 25 * k, std::to_string(25 * k));
  }
  // Width 3 makes the still-dotted pen draw the bars solid, by the rule tested above.
  canvas.Pen->Width = 3;
  for (int n = 1; n <= 49; ++n) {
    canvas.Font->Color = n == highlighted ? clRed : clBlack;
    canvas.TextOut(17 + 20 * n, 225, std::to_string(n));
    canvas.MoveTo(20 + 20 * n, 220);
    canvas.LineTo(20 + 20 * n, 220 - n);
  }
}

TEST_F(Canvas, APictureDrawnOverAgainDoesNotGrow) {
  DrawChart(canvas, 7);
  const DisplayList once = canvas.Ops();
  // Three hundred more identical drawings add nothing, because each operation lands on an
  // identical one already in the list.
  for (int i = 0; i < 300; ++i) DrawChart(canvas, 7);
  EXPECT_EQ(canvas.Ops().size(), once.size());
  EXPECT_TRUE(canvas.Ops() == once) << "the same operations in the same order";

  DrawChart(canvas, 8);  // two numbers' texts change colour: only those are drawn anew on top
  EXPECT_EQ(canvas.Ops().size(), once.size() + 2);
}

TEST_F(Canvas, TextWithoutBackgroundIsKeptEachTimeItIsDrawn) {
  canvas.Brush->Style = bsClear;
  canvas.TextOut(5, 7, "200");
  canvas.TextOut(5, 7, "200");
  EXPECT_EQ(canvas.Ops().size(), 2u) << "its smoothed edges darken with every drawing";
}

TEST_F(Canvas, ASolidFillOverEverythingDrawnReplacesIt) {
  DrawChart(canvas, 7);
  const size_t drawn = canvas.Ops().size();
  canvas.Brush->Color = clWhite;
  canvas.FillRect({0, 0, 1100, 240});
  EXPECT_EQ(canvas.Ops().size(), drawn + 1) << "the texts' glyphs may reach past its edge";
  // The first fill stops at y 240, so the labels at y 225 may reach past it and their entries
  // stay. This fill has a 20-pixel margin on every side and covers everything, so it replaces the
  // whole list with itself.
  canvas.FillRect({-20, -20, 1100, 260});
  ASSERT_EQ(canvas.Ops().size(), 1u);
  EXPECT_EQ(canvas.Ops()[0].kind, CanvasOpKind::FillRect);
}

}  // namespace
