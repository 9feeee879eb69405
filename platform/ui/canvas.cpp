#include "platform/ui/canvas.h"

#include <algorithm>
#include <cstdlib>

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

namespace {

void Mix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// Where and what an operation draws; its colours are told apart by PaintsTheSame.
std::size_t HashOf(const CanvasOp& op) {
  std::size_t h = std::hash<std::string>{}(op.text);
  for (int v : {static_cast<int>(op.kind), op.rect.Left, op.rect.Top, op.rect.Right, op.rect.Bottom, op.from.X,
                op.from.Y, op.to.X, op.to.Y, op.origin.X, op.origin.Y})
    Mix(h, std::hash<int>{}(v));
  return h;
}

bool PaintsTheSame(const CanvasOp& a, const CanvasOp& b) {
  if (a.kind != b.kind) return false;
  const bool pen = a.penColor == b.penColor && a.penWidth == b.penWidth && a.penStyle == b.penStyle;
  const bool brush = a.brushColor == b.brushColor && a.brushStyle == b.brushStyle;
  switch (a.kind) {
    case CanvasOpKind::FillRect: return a.rect == b.rect && brush;
    case CanvasOpKind::FocusRect: return a.rect == b.rect && a.brushColor == b.brushColor;
    case CanvasOpKind::Rectangle: return a.rect == b.rect && brush && pen;
    case CanvasOpKind::Line: return a.from == b.from && a.to == b.to && pen;
    case CanvasOpKind::Text:
      return a.rect == b.rect && a.origin == b.origin && a.text == b.text && a.clipped == b.clipped && brush &&
             a.font == b.font;
  }
  return false;
}

// Text without a background blends its smoothed edges into what lies under it, so drawing it
// twice differs from drawing it once; everything else sets its pixels whatever was there.
bool SameResultWhenRepeated(const CanvasOp& op) { return op.kind != CanvasOpKind::Text || op.Opaque(); }

// The pixels an operation may touch: wide pens and glyphs reach past the nominal rectangle.
TRect ExtentOf(const CanvasOp& op) {
  TRect r = op.rect;
  int margin = 0;
  switch (op.kind) {
    case CanvasOpKind::FillRect:
    case CanvasOpKind::FocusRect: break;
    case CanvasOpKind::Rectangle: margin = op.penWidth; break;
    case CanvasOpKind::Line:
      r = {std::min(op.from.X, op.to.X), std::min(op.from.Y, op.to.Y), std::max(op.from.X, op.to.X) + 1,
           std::max(op.from.Y, op.to.Y) + 1};
      margin = op.penWidth;
      break;
    case CanvasOpKind::Text: margin = std::abs(op.font.height) + 1; break;
  }
  return {r.Left - margin, r.Top - margin, r.Right + margin, r.Bottom + margin};
}

TRect Union(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

bool Covers(const CanvasOp& op, const TRect& r) {
  const bool solid = op.kind == CanvasOpKind::FillRect ||
                     (op.kind == CanvasOpKind::Rectangle && op.Opaque() && op.penStyle == psSolid);
  return solid && op.rect.Left <= r.Left && op.rect.Top <= r.Top && op.rect.Right >= r.Right &&
         op.rect.Bottom >= r.Bottom;
}

}  // namespace

void TCanvas::Clear() {
  ++clears_;
  ops_.clear();
  serials_.clear();
  replaced_.clear();
  replacedCount_ = 0;
  byHash_.clear();
  extent_ = {};
}

void TCanvas::Record(CanvasOp op) {
  if (!ops_.empty() && Covers(op, extent_)) Clear();
  const bool repeatable = SameResultWhenRepeated(op);
  const std::size_t hash = repeatable ? HashOf(op) : 0;
  if (repeatable) DropEarlierCopy(op, hash);
  extent_ = Union(extent_, ExtentOf(op));
  ops_.push_back(std::move(op));
  serials_.push_back(recorded_++);
  replaced_.push_back(false);
  if (repeatable) byHash_.emplace(hash, ops_.size() - 1);
  if (OnChange) OnChange();
}

void TCanvas::DropEarlierCopy(const CanvasOp& op, std::size_t hash) {
  auto [first, last] = byHash_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (!PaintsTheSame(ops_[it->second], op)) continue;
    replaced_[it->second] = true;
    ++replacedCount_;
    byHash_.erase(it);
    return;
  }
}

std::size_t TCanvas::FirstIndexSince(std::uint64_t recorded) const {
  Ops();  // compacted, so that the index is one of Ops()
  return static_cast<std::size_t>(std::lower_bound(serials_.begin(), serials_.end(), recorded) - serials_.begin());
}

const DisplayList& TCanvas::Ops() const {
  if (replacedCount_) Compact();
  return ops_;
}

void TCanvas::Compact() const {
  DisplayList kept;
  std::vector<std::uint64_t> keptSerials;
  kept.reserve(ops_.size() - replacedCount_);
  keptSerials.reserve(kept.capacity());
  for (std::size_t i = 0; i < ops_.size(); ++i) {
    if (replaced_[i]) continue;
    kept.push_back(std::move(ops_[i]));
    keptSerials.push_back(serials_[i]);
  }
  ops_ = std::move(kept);
  serials_ = std::move(keptSerials);
  replaced_.assign(ops_.size(), false);
  replacedCount_ = 0;
  byHash_.clear();
  for (std::size_t i = 0; i < ops_.size(); ++i)
    if (SameResultWhenRepeated(ops_[i])) byHash_.emplace(HashOf(ops_[i]), i);
}

void TCanvas::FillRect(const TRect& rect) {
  if (Brush->Style == bsClear || rect.IsEmpty()) return;
  CanvasOp op = StateOp(CanvasOpKind::FillRect);
  op.rect = rect;
  Record(std::move(op));
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  if (rect.IsEmpty()) return;
  CanvasOp op = StateOp(CanvasOpKind::FocusRect);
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
