/*
 * Paints every kind of control with FLTK's drawing calls in the classic bevelled style. Paint
 * picks a member painter from kPainters by the control's kind. It hands that painter the control's
 * bounds, the visible part it may draw in, and the shared PaintState with the pressed control,
 * press point and animation frame. Bevels are stacked one-pixel rings from Ring, each returning
 * the rectangle inside it. Captions go through DrawText, which splits them into rows and clips
 * only when they leave the visible part. Image controls keep an offscreen copy that replays only
 * newly recorded canvas operations until Forget drops it.
 */
#include "platform/ui/fltk/painter.h"

#include "platform/ui/fltk/xlib.h"  // first: it must be the one that reads X11

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/ui/fltk/canvas_replay.h"

namespace {

// The classic 3-D look: what the system colours do not name.
constexpr std::uint32_t kDarkShadow = 0x000000;

// Splits 0xRRGGBB into its three bytes, so 0x808080 sets 128, 128, 128.
void SetRGB(std::uint32_t rgb) { fl_color(uchar(rgb >> 16), uchar(rgb >> 8), uchar(rgb)); }
void SetColor(TColor color) { SetRGB(ColorToRGB(color)); }

void FillRGB(const Rect& r, std::uint32_t rgb) {
  if (r.Empty()) return;
  SetRGB(rgb);
  fl_rectf(r.x, r.y, r.w, r.h);
}

// One ring: top and left in `topLeft`, bottom and right in `bottomRight`; returns what is inside.
Rect Ring(const Rect& r, std::uint32_t topLeft, std::uint32_t bottomRight) {
  // The top and left edges stop one pixel short so the bottom-right colour owns the far corners; a
  // 10×10 ring at the origin returns 8×8 at 1, 1.
  if (r.w <= 0 || r.h <= 0) return r;
  SetRGB(topLeft);
  fl_rectf(r.x, r.y, r.w - 1, 1);
  fl_rectf(r.x, r.y, 1, r.h - 1);
  SetRGB(bottomRight);
  fl_rectf(r.Right() - 1, r.y, 1, r.h);
  fl_rectf(r.x, r.Bottom() - 1, r.w, 1);
  return r.Inset(1);
}

std::uint32_t Highlight() { return ColorToRGB(clBtnHighlight); }
std::uint32_t Shadow() { return ColorToRGB(clBtnShadow); }
std::uint32_t Face() { return ColorToRGB(clBtnFace); }

// Two rings, two pixels on each side: raised lights the outer top-left and darkens the outer
// bottom-right, and sunken swaps them.
Rect Raised(const Rect& r) { return Ring(Ring(r, Highlight(), kDarkShadow), Face(), Shadow()); }
Rect Sunken(const Rect& r) { return Ring(Ring(r, Shadow(), Highlight()), kDarkShadow, Face()); }

// Clips to `visible` for the lifetime of the object when `bounds` reaches outside it.
class ClipTo {
 public:
  // Clipping is pushed only when part of bounds lies outside visible, since the intersection then
  // differs from bounds.
  ClipTo(const Rect& bounds, const Rect& visible) : active_(!(bounds.Intersect(visible) == bounds)) {
    if (active_) fl_push_clip(visible.x, visible.y, visible.w, visible.h);
  }
  ~ClipTo() {
    if (active_) fl_pop_clip();
  }
  ClipTo(const ClipTo&) = delete;
  ClipTo& operator=(const ClipTo&) = delete;

 private:
  bool active_;
};

TTextLayout PanelLayout(TVerticalAlignment a) {
  switch (a) {
    case taAlignTop: return tlTop;
    case taAlignBottom: return tlBottom;
    default: return tlCenter;
  }
}

}  // namespace

// The picture's pixels; a drawing op is replayed into them once.
struct ControlPainter::PictureCache {
  Fl_Offscreen pixmap = 0;
  int width = 0, height = 0;
  std::uint64_t drawn = 0;  // operations recorded on the canvas so far are in the pixels ...
  std::uint64_t clears = 0;  // ... unless it was cleared since
  ~PictureCache() {
    if (pixmap) fl_delete_offscreen(pixmap);
  }
};

ControlPainter::ControlPainter(FontTable& fonts) : fonts_(fonts) {}

ControlPainter::~ControlPainter() = default;

void ControlPainter::Forget(const TControl* control) { pictures_.erase(control); }

ControlPainter::PictureCache& ControlPainter::UpdatedPicture(const TImage& image) {
  std::unique_ptr<PictureCache>& cache = pictures_[&image];
  const TCanvas& canvas = *image.Picture();
  const DisplayList& ops = canvas.Ops();
  const int width = image.PictureWidth(), height = image.PictureHeight();
  // A new pixmap, filled white, is made on first use, when the picture's size changes, or when the
  // canvas was cleared since. Its drawn count starts at zero so every operation still kept is
  // replayed.
  if (!cache || cache->width != width || cache->height != height || canvas.Clears() != cache->clears) {
    cache = std::make_unique<PictureCache>();
    cache->clears = canvas.Clears();
    cache->pixmap = fl_create_offscreen(width, height);
    cache->width = width;
    cache->height = height;
    fl_begin_offscreen(cache->pixmap);
    FillRGB({0, 0, width, height}, 0xFFFFFF);
    fl_end_offscreen();
  }
  // Drawn since: at the end of the list, whatever earlier copies of them it no longer holds.
  if (cache->drawn < canvas.Recorded()) {
    // drawn counts operations ever recorded, not positions in the list, so FirstIndexSince turns
    // it into the index of the first one not yet in the pixels.
    const std::size_t first = canvas.FirstIndexSince(cache->drawn);
    fl_begin_offscreen(cache->pixmap);
    // Replayed at the pixmap's origin and clipped to the whole picture.
    ReplayDisplayList(ops.data() + first, ops.data() + ops.size(), 0, 0, {0, 0, width, height}, fonts_);
    fl_end_offscreen();
    cache->drawn = canvas.Recorded();
  }
  return *cache;
}

void ControlPainter::PaintImage(TControl& control, const Rect& bounds, const Rect& visible, const PaintState&) {
  auto& image = static_cast<TImage&>(control);
  if (!image.HasPicture()) return;  // nothing drawn yet: what lies below shows
  // Only the picture's own size is copied, clipped to what is visible. With bounds at 10, 20, a
  // 100×50 picture and visible 0, 0, 60, 60, shown is 10, 20, 50, 40, taken from pixel 0, 0.
  Rect shown = Rect{bounds.x, bounds.y, image.PictureWidth(), image.PictureHeight()}.Intersect(visible);
  if (shown.Empty()) return;
  PictureCache& picture = UpdatedPicture(image);
  fl_copy_offscreen(shown.x, shown.y, shown.w, shown.h, picture.pixmap, shown.x - bounds.x, shown.y - bounds.y);
}

void ControlPainter::FillRect(const Rect& r, TColor color) {
  if (color != clNone) FillRGB(r, ColorToRGB(color));
}

// Indexed by the control's kind as an int, so the entries must stay in the order of that
// enumeration and number kControlKinds.
const ControlPainter::KindPainter ControlPainter::kPainters[kControlKinds] = {
    &ControlPainter::PaintPlain,       &ControlPainter::PaintSelfDrawn,   &ControlPainter::PaintLabel,
    &ControlPainter::PaintImage,       &ControlPainter::PaintPanel,       &ControlPainter::PaintButton,
    &ControlPainter::PaintSpeedButton, &ControlPainter::PaintCheckBox,    &ControlPainter::PaintRadioButton,
    &ControlPainter::PaintUpDown,      &ControlPainter::PaintPageControl, &ControlPainter::PaintScrollBox,
    &ControlPainter::PaintProgressBar, &ControlPainter::PaintAnimate,
};

void ControlPainter::Paint(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state) {
  (this->*kPainters[static_cast<int>(control.Kind())])(control, bounds, visible, state);
}

void ControlPainter::PaintPlain(TControl& control, const Rect&, const Rect& visible, const PaintState&) {
  if (control.IsWindowed()) FillRect(visible, control.Color);
}

// Grids and data-aware texts draw themselves; their drawing is made now, as they are shown.
void ControlPainter::PaintSelfDrawn(TControl& control, const Rect& bounds, const Rect& visible, const PaintState&) {
  ReplayDisplayList(dynamic_cast<CanvasPaintedControl&>(control).PaintNow(), bounds.x, bounds.y, visible, fonts_);
}

void ControlPainter::PaintLabel(TControl& control, const Rect& bounds, const Rect& visible, const PaintState&) {
  auto& label = static_cast<TLabel&>(control);
  if (!label.Transparent) FillRect(visible, label.Color);
  DrawText(label, label.Caption, bounds, visible, label.Alignment, label.Layout, label.WordWrap, label.Enabled);
}

void ControlPainter::PaintPanel(TControl& control, const Rect& bounds, const Rect& visible, const PaintState&) {
  auto& panel = static_cast<TPanel&>(control);
  ClipTo clip(bounds, visible);
  Rect inner = bounds;
  // A cut other than lowered or raised draws nothing. Each one draws BevelWidth rings, so width 2
  // with both cuts leaves inner 4 pixels in on every side.
  auto bevel = [&](TBevelCut cut) {
    if (cut != bvLowered && cut != bvRaised) return;
    std::uint32_t topLeft = cut == bvRaised ? Highlight() : Shadow();
    std::uint32_t bottomRight = cut == bvRaised ? Shadow() : Highlight();
    for (int i = 0; i < panel.BevelWidth; ++i) inner = Ring(inner, topLeft, bottomRight);
  };
  bevel(panel.BevelOuter);
  bevel(panel.BevelInner);
  FillRect(inner, panel.Color);
  // The caption is clipped to the inside of the bevels, never wrapped, and always drawn enabled.
  DrawText(panel, panel.Caption, inner, visible.Intersect(inner), panel.Alignment,
           PanelLayout(panel.VerticalAlignment), false, true);
}

void ControlPainter::PaintButton(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state) {
  PaintButtonFace(control, bounds, visible, state.pressed == &control, false);
}

void ControlPainter::PaintSpeedButton(TControl& control, const Rect& bounds, const Rect& visible,
                                      const PaintState& state) {
  PaintButtonFace(control, bounds, visible, state.pressed == &control, static_cast<TSpeedButton&>(control).Flat);
}

void ControlPainter::PaintButtonFace(TControl& control, const Rect& bounds, const Rect& visible, bool down, bool flat) {
  ClipTo clip(bounds, visible);
  Rect inner = bounds;
  // A pressed button sinks even when flat; a flat one at rest has no edge at all.
  if (down) {
    inner = Sunken(bounds);
  } else if (!flat) {
    inner = Raised(bounds);
  }
  FillRGB(inner, Face());
  // The caption moves one pixel right and down while pressed.
  Rect textBox = down ? Rect{inner.x + 1, inner.y + 1, inner.w, inner.h} : inner;
  DrawText(control, control.Caption, textBox, visible.Intersect(inner), taCenter, tlCenter, false,
           control.Enabled);
}

void ControlPainter::PaintCheckBox(TControl& control, const Rect& bounds, const Rect& visible, const PaintState&) {
  auto& box = static_cast<TCheckBox&>(control);
  ClipTo clip(bounds, visible);
  FillRect(visible, box.Color);
  constexpr int kBox = 13;
  // The 13-pixel box is centred vertically, so a 17-pixel control puts it 2 pixels down.
  Rect square{bounds.x, bounds.y + (bounds.h - kBox) / 2, kBox, kBox};
  Rect inside = Sunken(square);
  FillRGB(inside, box.Enabled ? ColorToRGB(clWindow) : Face());
  if (box.Checked) {
    // The classic tick: seven columns three pixels tall, down then up.
    SetRGB(box.Enabled ? 0x000000 : Shadow());
    static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
    // Column i starts kTop[i] + 2 rows into the inside, so column 2 covers rows 6 to 8 and column
    // 6 rows 2 to 4.
    for (int i = 0; i < 7; ++i) fl_rectf(inside.x + 1 + i, inside.y + 2 + kTop[i], 1, 3);
  }
  Rect text{bounds.x + kBox + 4, bounds.y, bounds.w - kBox - 4, bounds.h};
  DrawText(box, box.Caption, text, visible.Intersect(text), taLeftJustify, tlCenter, false, box.Enabled);
}

void ControlPainter::PaintRadioButton(TControl& control, const Rect& bounds, const Rect& visible, const PaintState&) {
  auto& radio = static_cast<TRadioButton&>(control);
  ClipTo clip(bounds, visible);
  FillRect(visible, radio.Color);
  constexpr int kCircle = 12;
  const int x = bounds.x, y = bounds.y + (bounds.h - kCircle) / 2;
  // The classic sunken circle: shadow above left, light below right, white inside.
  auto halves = [&](int inset, std::uint32_t upper, std::uint32_t lower) {
    // Each pair of pies splits a disc at 45 and 225 degrees, counted anticlockwise from three
    // o'clock: the upper-left half, then the lower-right. Inset 1 gives a 10-pixel disc.
    const int d = kCircle - 2 * inset;
    SetRGB(upper);
    fl_pie(x + inset, y + inset, d, d, 45, 225);
    SetRGB(lower);
    fl_pie(x + inset, y + inset, d, d, 225, 405);
  };
  halves(0, Shadow(), Highlight());
  halves(1, kDarkShadow, Face());
  SetRGB(radio.Enabled ? ColorToRGB(clWindow) : Face());
  // An 8-pixel disc fills the middle; the check dot is 4 pixels at offset 4, central in the
  // 12-pixel circle.
  fl_pie(x + 2, y + 2, kCircle - 4, kCircle - 4, 0, 360);
  if (radio.Checked) {
    SetRGB(radio.Enabled ? 0x000000 : Shadow());
    fl_pie(x + 4, y + 4, 4, 4, 0, 360);
  }
  Rect text{bounds.x + kCircle + 5, bounds.y, bounds.w - kCircle - 5, bounds.h};
  DrawText(radio, radio.Caption, text, visible.Intersect(text), taLeftJustify, tlCenter, false, radio.Enabled);
}

void ControlPainter::PaintUpDown(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state) {
  auto& upDown = static_cast<TUpDown&>(control);
  ClipTo clip(bounds, visible);
  const bool vertical = upDown.Orientation == udVertical;
  // The first half is the upper or the left arrow.
  Rect first = vertical ? Rect{bounds.x, bounds.y, bounds.w, bounds.h / 2} : Rect{bounds.x, bounds.y, bounds.w / 2, bounds.h};
  Rect second = vertical ? Rect{bounds.x, first.Bottom(), bounds.w, bounds.h - first.h}
                         : Rect{first.Right(), bounds.y, bounds.w - first.w, bounds.h};
  const bool pressed = state.pressed == &upDown;
  // Press coordinates are taken relative to the control; the button they name matters only while
  // this control is the pressed one.
  const TUDBtnType held = upDown.ButtonAt(state.pressX - bounds.x, state.pressY - bounds.y);
  auto arrowButton = [&](const Rect& r, TUDBtnType button, int direction) {
    const bool down = pressed && held == button;
    Rect inner = down ? Sunken(r) : Raised(r);
    FillRGB(inner, Face());
    // A small solid triangle pointing up (0), down (1), left (2) or right (3).
    const int size = std::max(2, std::min(inner.w, inner.h) / 3);
    const int cx = inner.x + inner.w / 2 + (down ? 1 : 0), cy = inner.y + inner.h / 2 + (down ? 1 : 0);
    SetRGB(upDown.Enabled ? 0x000000 : Shadow());
    switch (direction) {
      case 0: fl_polygon(cx - size, cy + size / 2, cx + size, cy + size / 2, cx, cy - size / 2 - 1); break;
      case 1: fl_polygon(cx - size, cy - size / 2, cx + size, cy - size / 2, cx, cy + size / 2 + 1); break;
      case 2: fl_polygon(cx + size / 2, cy - size, cx + size / 2, cy + size, cx - size / 2 - 1, cy); break;
      default: fl_polygon(cx - size / 2, cy - size, cx - size / 2, cy + size, cx + size / 2 + 1, cy); break;
    }
  };
  if (vertical) {
    // Vertical: the upper half is btNext and the lower btPrev. Horizontal: the left is btPrev and
    // the right btNext.
    arrowButton(first, btNext, 0);
    arrowButton(second, btPrev, 1);
  } else {
    arrowButton(first, btPrev, 2);
    arrowButton(second, btNext, 3);
  }
}

void ControlPainter::PaintPageControl(TControl& control, const Rect& bounds, const Rect& visible, const PaintState&) {
  auto& pages = static_cast<TPageControl&>(control);
  ClipTo clip(bounds, visible);
  FillRect(visible, pages.Color);
  const std::vector<TRect> tabs = pages.TabRects();
  const TRect page = pages.PageRect();
  // The frame round the pages, two pixels outside the page rectangle.
  Rect frame{bounds.x + page.Left - 2, bounds.y + page.Top - 2, page.Width() + 4, page.Height() + 4};
  // The frame is a raised double ring filled with the face colour.
  FillRGB(Ring(Ring(frame, Highlight(), kDarkShadow), Face(), Shadow()), Face());
  const int active = pages.ActivePageIndex;
  auto drawTab = [&](int index) {
    const TRect& t = tabs[index];
    Rect r{bounds.x + t.Left, bounds.y + t.Top, t.Width(), t.Height()};
    // The active tab grows 2 pixels to each side and upward and 1 downward, covering the frame's
    // top edge beneath it.
    if (index == active) r = {r.x - 2, r.y - 2, r.w + 4, r.h + 3};  // raised into the frame
    SetRGB(Face());
    fl_rectf(r.x, r.y, r.w, r.h);
    SetRGB(Highlight());
    // Light left edge with a one-pixel corner step and a light top edge, then shadow and dark
    // shadow on the right. There is no bottom edge, so the tab opens into the page.
    fl_rectf(r.x, r.y + 2, 1, r.h - 2);
    fl_rectf(r.x + 1, r.y + 1, 1, 1);
    fl_rectf(r.x + 2, r.y, r.w - 4, 1);
    SetRGB(Shadow());
    fl_rectf(r.Right() - 2, r.y + 1, 1, r.h - 1);
    SetRGB(kDarkShadow);
    fl_rectf(r.Right() - 1, r.y + 2, 1, r.h - 2);
    DrawText(pages, pages.Pages(index)->Caption, r, visible.Intersect(r), taCenter, tlCenter, false, pages.Enabled);
  };
  // The active tab last: it overlaps its neighbours.
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
    if (i != active) drawTab(i);
  // An active index outside the tabs, such as -1, draws no raised tab.
  if (active >= 0 && active < static_cast<int>(tabs.size())) drawTab(active);
}

void ControlPainter::PaintScrollBox(TControl& control, const Rect& bounds, const Rect& visible, const PaintState&) {
  auto& box = static_cast<TScrollBox&>(control);
  ClipTo clip(bounds, visible);
  FillRect(visible, box.Color);
  // The sunken ring is drawn over the fill; the interior it returns is not used.
  if (box.BorderStyle != bsNone) Sunken(bounds);
}

void ControlPainter::PaintProgressBar(TControl& control, const Rect& bounds, const Rect& visible, const PaintState&) {
  auto& bar = static_cast<TProgressBar&>(control);
  ClipTo clip(bounds, visible);
  Rect inner = Ring(bounds, Shadow(), Highlight());
  FillRGB(inner, Face());
  int span = bar.Max - bar.Min;
  // With Max not above Min, only the empty sunken track is drawn.
  if (span <= 0 || inner.Empty()) return;
  int done = std::clamp(bar.Position - bar.Min, 0, span);
  Rect track = inner.Inset(1);
  // The product is taken in long long; a 200-pixel track at Position 37 of 0 to 100 fills 74
  // pixels.
  int filled = static_cast<int>(static_cast<long long>(track.w) * done / span);
  // Blocks as the classic control draws them, the last one cut at the filled width.
  int block = std::max(4, track.h * 2 / 3);
  SetRGB(ColorToRGB(clHighlight));
  for (int x = 0; x < filled; x += block + 2)
    fl_rectf(track.x + x, track.y, std::min(block, filled - x), track.h);
}

void ControlPainter::PaintAnimate(TControl& control, const Rect& bounds, const Rect& visible, const PaintState& state) {
  auto& animate = static_cast<TAnimate&>(control);
  const int frame = state.animationFrame;
  ClipTo clip(bounds, visible);
  FillRect(visible, animate.Color);
  if (!animate.Active) return;
  // A row of eight dots with one lit, moving on every tick.
  constexpr int kDots = 8;
  // Dot size is half the height or a sixteenth of the width, whichever is smaller, at least 3. A
  // 160×20 control gives dots of 10 every 20 pixels, with the 150-pixel row starting 5 in.
  int size = std::max(3, std::min(bounds.h / 2, bounds.w / (2 * kDots)));
  int step = size * 2;
  int left = bounds.x + (bounds.w - step * kDots + size) / 2;
  int top = bounds.y + (bounds.h - size) / 2;
  for (int i = 0; i < kDots; ++i) {
    SetRGB(i == frame % kDots ? ColorToRGB(clHighlight) : Shadow());
    fl_rectf(left + i * step, top, size, size);
  }
}

void ControlPainter::DrawText(const TControl& control, const std::string& text, const Rect& box,
                              const Rect& visible, TAlignment alignment, TTextLayout layout, bool wordWrap,
                              bool enabled) {
  // Nothing is measured or drawn for empty text or an empty visible area.
  if (text.empty() || visible.Empty()) return;
  const TFont& font = *control.Font;
  const LineMetrics metrics = fonts_.Select(font);
  auto width = [](const std::string& s) { return static_cast<int>(fl_width(s.c_str(), static_cast<int>(s.size()))); };
  // Rows break at the box width only when wordWrap is set; otherwise only the caption's own line
  // breaks count.
  std::vector<std::string> lines = TextLines(text, wordWrap, box.w, width);
  int lineHeight = metrics.Height();
  int total = lineHeight * static_cast<int>(lines.size());
  // Two 16-pixel rows centred in a 40-pixel box start 4 pixels down; for tlBottom the last row
  // ends at the box's bottom.
  int top = layout == tlTop ? box.y : layout == tlCenter ? box.y + (box.h - total) / 2 : box.Bottom() - total;

  struct Row {
    int x, width;
  };
  std::vector<Row> rows;
  Rect extent;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int w = width(lines[i]);
    int x = alignment == taLeftJustify ? box.x : alignment == taRightJustify ? box.Right() - w : box.x + (box.w - w) / 2;
    rows.push_back({x, w});
    // Each row's rectangle is one pixel wider and taller than its text, room for the embossed copy
    // drawn one pixel down and right.
    extent = extent.Union({x, top + lineHeight * static_cast<int>(i), w + 1, lineHeight + 1});
  }
  // Text wholly out of sight is not drawn: far enough away, its position would wrap round in X's
  // 16-bit coordinates and bring it back into sight.
  if (extent.Intersect(visible).Empty()) return;
  // Text that stays inside its box needs no clip region: the common case, and the cheap one.
  ClipTo clip(extent, visible);
  auto drawAll = [&](int dx, int dy) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      int baseline = top + lineHeight * static_cast<int>(i) + metrics.ascent + dy;
      int x = rows[i].x + dx;
      fl_draw(lines[i].c_str(), static_cast<int>(lines[i].size()), x, baseline);
      // Underline sits one pixel below the baseline; strike-out sits a third of the ascent above
      // it.
      if (font.Style & fsUnderline) fl_xyline(x, baseline + 1, x + rows[i].width - 1);
      if (font.Style & fsStrikeOut) {
        int y = baseline - metrics.ascent / 3;
        fl_xyline(x, y, x + rows[i].width - 1);
      }
    }
  };
  if (enabled) {
    SetColor(font.Color);
    drawAll(0, 0);
  } else {
    // Disabled text is embossed: a light copy one pixel down and right, the shadow on top.
    SetRGB(Highlight());
    drawAll(1, 1);
    SetRGB(Shadow());
    drawAll(0, 0);
  }
}
