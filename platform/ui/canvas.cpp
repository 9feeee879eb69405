#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/ui/backend.h"

FontState FontStateOf(const TFont& font) {
  return {font.Name, font.Height, font.Color, font.Style, font.Charset};
}

void ApplyFontState(const FontState& state, TFont& font) {
  font.Name = state.name;
  font.Height = state.height;
  font.Color = state.color;
  font.Style = state.style;
  font.Charset = state.charset;
}

// --- TCanvas ---

TCanvas::TCanvas()
    : Pen(new TPen),
      Brush(new TBrush),
      Font(new TFont(this)),
      pen_(Pen),
      brush_(Brush),
      font_(Font) {}

CanvasOp TCanvas::StateOp(CanvasOpKind kind) const {
  CanvasOp op;
  op.kind = kind;
  op.brushColor = Brush->Color;
  op.brushStyle = Brush->Style;
  op.penColor = Pen->Color;
  op.penWidth = Pen->Width;
  op.penStyle = Pen->Width > 1 && Pen->Style != psClear ? psSolid : Pen->Style.get();
  return op;
}

void TCanvas::Record(CanvasOp op) {
  ops_.push_back(std::move(op));
  if (OnChange) OnChange();
}

void TCanvas::FillRect(const TRect& rect) {
  if (Brush->Style == bsClear || rect.IsEmpty()) return;
  CanvasOp op = StateOp(CanvasOpKind::FillRect);
  op.rect = rect;
  Record(std::move(op));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  CanvasOp op = StateOp(CanvasOpKind::Rectangle);
  op.rect = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  Record(std::move(op));
}

void TCanvas::LineTo(int x, int y) {
  CanvasOp op = StateOp(CanvasOpKind::Line);
  op.from = PenPos;
  op.to = {x, y};
  PenPos = {x, y};
  Record(std::move(op));
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  CanvasOp op = StateOp(CanvasOpKind::Text);
  const int width = TextWidth(text);
  op.rect = {x, y, x + width, y + TextHeight(text)};
  op.origin = {x, y};
  op.text = text;
  op.font = FontStateOf(*Font);
  PenPos = {x + width, y};
  Record(std::move(op));
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
  CanvasOp op = StateOp(CanvasOpKind::Text);
  op.rect = rect;
  op.origin = {x, y};
  op.text = text;
  op.clipped = true;
  op.font = FontStateOf(*Font);
  Record(std::move(op));
}

int TCanvas::TextWidth(const std::string& text) const {
  UiBackend* backend = Backend();
  return backend ? backend->MeasureText(*Font, text).width : 0;
}

int TCanvas::TextHeight(const std::string& text) const {
  UiBackend* backend = Backend();
  return backend ? backend->MeasureText(*Font, text).height : 0;
}

// --- CanvasPaintedControl ---

CanvasPaintedControl::CanvasPaintedControl() : Canvas(new TCanvas), canvas_(Canvas) {}

CanvasPaintedControl::~CanvasPaintedControl() = default;

const DisplayList& CanvasPaintedControl::PaintNow() {
  Canvas->Clear();
  Paint();
  return Canvas->Ops();
}
