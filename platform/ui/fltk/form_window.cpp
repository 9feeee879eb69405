#include "platform/ui/fltk/form_window.h"

#include "platform/ui/fltk/xlib.h"  // first: it must be the one that reads X11

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <X11/Xatom.h>

#include <algorithm>

#include "platform/ui/events.h"
#include "platform/ui/grids.h"
#include "platform/ui/fltk/fltk_impl.h"
#include "platform/ui/fltk/key_reader.h"

namespace {

constexpr int kMinWidth = 112;  // the smallest a sizeable window gets
constexpr int kMinHeight = 27;
constexpr int kMaxDamageRects = 64;  // past this one bounding box is cheaper than the region
constexpr int kWheelStep = 48;
constexpr double kRepeatDelay = 0.4;  // an arrow held this long starts repeating ...
constexpr double kRepeatInterval = 0.05;  // ... this often

TVirtualKey VirtualKey(int key) {
  switch (key) {
    case FL_Tab: return VK_TAB;
    case FL_Enter:
    case FL_KP_Enter: return VK_RETURN;
    case ' ': return VK_SPACE;
    case FL_Page_Up: return VK_PRIOR;
    case FL_Page_Down: return VK_NEXT;
    case FL_End: return VK_END;
    case FL_Home: return VK_HOME;
    case FL_Left: return VK_LEFT;
    case FL_Up: return VK_UP;
    case FL_Right: return VK_RIGHT;
    case FL_Down: return VK_DOWN;
    default: return VK_NONE;
  }
}

int ClientW(const TForm* form) { return std::max(1, form->ClientWidth()); }
int ClientH(const TForm* form) { return std::max(1, form->ClientHeight()); }
bool Sizeable(const TForm* form) { return form->BorderStyle == bsSizeable || form->BorderStyle == bsSizeToolWin; }

}  // namespace

FormWindow::FormWindow(TForm* form, FltkBackend::Impl& backend)
    : Fl_Double_Window(form->Left, form->Top, ClientW(form), ClientH(form)),
      form_(form),
      backend_(backend),
      painter_(backend.painter),
      appliedLeft_(form->Left),
      appliedTop_(form->Top) {
  inner_ = new Fl_Group(0, 0, w(), h());
  inner_->box(FL_NO_BOX);
  inner_->clip_children(1);
  inner_->resizable(nullptr);
  inner_->end();
  end();
  resizable(nullptr);  // the model places everything; FLTK must not scale the bars
  callback(OnClose, this);
  if (form->BorderStyle == bsNone) border(0);
  if (Sizeable(form)) size_range(kMinWidth, kMinHeight);
  SyncFromModel();
}

FormWindow::~FormWindow() {
  Fl::remove_timeout(OnClampDue, this);
  Fl::remove_timeout(OnRepeat, this);
}

void FormWindow::Detach() {
  Fl::remove_timeout(OnRepeat, this);
  form_ = nullptr;
  pressed_ = nullptr;
  scroll_.clear();
  clampDue_.clear();
}

void FormWindow::SyncFromModel() {
  if (!form_) return;
  const std::string& caption = form_->Caption;
  if (!label() || caption != label()) {
    copy_label(caption.c_str());
    StoreTitles(*this);
  }
  const Rect wanted{form_->Left, form_->Top, ClientW(form_), ClientH(form_)};
  // Where the program puts the window, not where the user moved it, its frame goes on the screen.
  const bool placing = placing_ || wanted.x != appliedLeft_ || wanted.y != appliedTop_ || wanted.w != w() ||
                       wanted.h != h();
  Rect fitted = FitToScreen(wanted);
  if (placing) fitted = FrameOnScreen(fitted);
  if (fitted.w != wanted.w || fitted.h != wanted.h) {
    designed_ = {0, 0, wanted.w, wanted.h};
  } else if (wanted.w != w() || wanted.h != h()) {
    designed_ = {};  // the program asked for another size, which fits
  }
  int cw = fitted.w, ch = fitted.h;
  bool moved = fitted.x != appliedLeft_ || fitted.y != appliedTop_;
  if (cw != w() || ch != h() || moved) {
    applying_ = true;
    if (shown() && (cw != w() || ch != h())) {
      requested_.emplace_back(cw, ch);
      if (requested_.size() > 8) requested_.pop_front();
    }
    resize(moved ? fitted.x : x(), moved ? fitted.y : y(), cw, ch);
    // After the resize: FLTK fixes the size of a window it resizes that has no resizable child.
    if (Sizeable(form_)) {
      size_range(kMinWidth, kMinHeight);
    } else {
      size_range(cw, ch, cw, ch);
    }
    if (shown()) OfferNoMaximiseIfOneSize(fl_xid(this));
    applying_ = false;
    appliedLeft_ = fitted.x;
    appliedTop_ = fitted.y;
  }
  if (!(fitted == wanted)) {  // the model learns what the screen allows, as from a window manager
    form_->Left.SetQuietly(fitted.x);
    form_->Top.SetQuietly(fitted.y);
    DispatchScreenFit(form_, cw, ch);
  }
  if (shown() && form_->FormStyle != appliedStyle_) ApplyStayOnTop();
}

// A window larger than the screen's work area would run off it with no way to reach the rest:
// it is cut to the work area and scrolls.
Rect FormWindow::FitToScreen(const Rect& client) {
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh, client.x + client.w / 2, client.y + client.h / 2);
  // No frame is this large: a window smaller by as much fits without asking X about its frame.
  constexpr int kLargestFrame = 64;
  if (client.w + kLargestFrame <= sw && client.h + kLargestFrame <= sh) return client;
  return FitIntoArea(client, Frame(), {sx, sy, sw, sh});
}

// As the window manager reports it once it has framed the window, else the form's own.
FrameExtents FormWindow::Frame() {
  FrameExtents frame;
  if (shown() && ReadFrameExtents(fl_xid(this), frame)) return frame;
  const int side = form_->FrameWidth() / 2;
  return {side, side, form_->FrameHeight() - side, side};
}

// Moved, if need be, so that the window manager's frame lies inside the work area: a window the
// program places at the top of the screen would have its title bar above it, out of reach.
Rect FormWindow::FrameOnScreen(const Rect& client) {
  if (!WindowManagerRuns()) return client;  // no frame
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh, client.x + client.w / 2, client.y + client.h / 2);
  return PlaceInArea(client, Frame(), {sx, sy, sw, sh});
}

void FormWindow::PlaceFramed() {
  if (!form_ || !shown()) return;
  placing_ = true;
  SyncFromModel();
  placing_ = false;
}

namespace {

void AskWmState(Window window, bool add, const char* first, const char* second = nullptr) {
  auto atom = [](const char* name) { return static_cast<long>(XInternAtom(fl_display, name, False)); };
  constexpr long kFromApplication = 1;
  SendToWindowManager(window, "_NET_WM_STATE", add ? 1 : 0, atom(first), second ? atom(second) : 0, kFromApplication);
}

}  // namespace

void FormWindow::ApplyStayOnTop() {
  if (!form_ || !shown()) return;
  appliedStyle_ = form_->FormStyle;
  const bool above = appliedStyle_ == fsStayOnTop && !backend_.steppedDown;
  if (appliedStyle_ == fsStayOnTop) keptOnTop_ = true;
  UpdateOwner();
  if (!above && !aboveAsked_) return;  // nothing to take back
  aboveAsked_ = above;
  AskWmState(fl_xid(this), above, "_NET_WM_STATE_ABOVE");
}

void FormWindow::Map() {
  if (!form_ || shown()) return;
  if (form_->FormStyle == fsStayOnTop) keptOnTop_ = true;
  owner_ = keptOnTop_ ? 0 : backend_.OwnerFor(form_);
  placing_ = true;  // with the frame the form's border style suggests, until the real one is known
  SyncFromModel();
  placing_ = false;
  backend_.MapTopLevel(*this, owner_, false);
}

void FormWindow::UpdateOwner() {
  if (!form_ || !shown()) return;
  const unsigned long owner = keptOnTop_ ? 0 : backend_.OwnerFor(form_);
  if (owner == owner_) return;
  owner_ = owner;
  if (owner)
    XSetTransientForHint(fl_display, fl_xid(this), owner);
  else
    XDeleteProperty(fl_display, fl_xid(this), XA_WM_TRANSIENT_FOR);
}

void FormWindow::AskToBeActive() {
  constexpr long kFromApplication = 1;
  const long time = backend_.userTime ? static_cast<long>(backend_.userTime) : CurrentTime;
  if (form_ && shown()) SendToWindowManager(fl_xid(this), "_NET_ACTIVE_WINDOW", kFromApplication, time);
}

void FormWindow::MarkSplash() {
  if (!form_ || !shown() || form_->BorderStyle != bsNone) return;
  Display* display = fl_display;
  Atom splash = XInternAtom(display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
  XChangeProperty(display, fl_xid(this), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&splash), 1);
  AskWmState(fl_xid(this), true, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
}

// ---------------------------------------------------------------------------------------------
// Geometry

// Inside the border; the children are still placed from the control's own top-left corner, as
// the model places them for routing clicks, so the border only clips them.
Rect FormWindow::ClientRect(TWinControl* control, const Rect& bounds) const {
  if (dynamic_cast<TCustomGrid*>(control)) return bounds.Inset(TCustomGrid::kBorderWidth);
  auto* box = dynamic_cast<TScrollBox*>(control);
  return box && box->BorderStyle != bsNone ? bounds.Inset(2) : bounds;
}

Rect FormWindow::ViewRect(TWinControl* control, const Rect& client) const {
  auto it = scroll_.find(control);
  if (it == scroll_.end() || !it->second.seen) return client;
  return {client.x, client.y, it->second.layout.viewWidth, it->second.layout.viewHeight};
}

ChildArea FormWindow::ChildView() const {
  return [this](TWinControl& control, const Rect& bounds) { return ViewRect(&control, ClientRect(&control, bounds)); };
}

Rect FormWindow::VisibleRect(TControl* control) const {
  if (!form_) return {};
  return VisibleInForm(*control, *form_, ViewRect(form_, {0, 0, w(), h()}), ChildView());
}

// ---------------------------------------------------------------------------------------------
// Damage

void FormWindow::DamageRect(const Rect& r) {
  if (r.Empty() || !shown()) return;
  pendingBounds_ = pendingBounds_.Union(r);
  if (++pendingCount_ <= kMaxDamageRects) {
    damage(FL_DAMAGE_ALL, r.x, r.y, r.w, r.h);
  } else {
    pendingOverflow_ = true;
  }
}

void FormWindow::FormChanged() {
  SyncFromModel();
  if (!form_) return;
  // Children report their own changes; the form paints only its colour and its scrolling.
  Looks now{form_->Color, form_->ScrollX(), form_->ScrollY()};
  if (now == looks_) return;
  looks_ = now;
  redraw();
}

void FormWindow::DamageControl(TControl* control) {
  if (!shown()) return;
  if (auto* peer = dynamic_cast<PaintedPeer*>(control->peer.get()); peer && peer->window == this)
    DamageRect(peer->painted);
  DamageRect(VisibleRect(control));
}

void FormWindow::Forget(const TControl* control) {
  if (pressed_ == control) pressed_ = nullptr;
  clampDue_.erase(std::remove(clampDue_.begin(), clampDue_.end(), control), clampDue_.end());
  auto it = scroll_.find(control);
  if (it == scroll_.end()) return;
  for (Fl_Scrollbar* bar : {it->second.horizontal, it->second.vertical}) {
    if (!bar) continue;
    if (bar->visible()) DamageRect({bar->x(), bar->y(), bar->w(), bar->h()});
    // Removing a widget makes FLTK move the focus, which would activate a form that may be
    // half destroyed by now.
    forgetting_ = true;
    bar->parent()->remove(bar);
    Fl::delete_widget(bar);
    forgetting_ = false;
  }
  scroll_.erase(it);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

Fl_Scrollbar* FormWindow::MakeBar(TScrollingWinControl* control, bool horizontal) {
  auto* bar = new Fl_Scrollbar(0, 0, kBarSize, kBarSize);
  bar->type(horizontal ? FL_HORIZONTAL : FL_VERTICAL);
  bar->linesize(16);
  bar->clear_visible();
  // The keys stay with the window, which hands them to the focused control: a bar clicked would
  // take the arrow and page keys for itself.
  bar->clear_visible_focus();
  bar->callback(OnBar, this);
  // The form's own bars lie above everything; a scroll box's are clipped to the form's view.
  if (control == form_) {
    add(bar);
  } else {
    inner_->add(bar);
  }
  return bar;
}

void FormWindow::PlaceBar(Fl_Scrollbar* bar, bool show, const Rect& where) {
  Rect old{bar->x(), bar->y(), bar->w(), bar->h()};
  if (!show) {
    if (bar->visible()) {
      bar->clear_visible();
      DamageRect(old);
    }
    return;
  }
  if (!(old == where)) {
    if (bar->visible()) DamageRect(old);
    bar->resize(where.x, where.y, where.w, where.h);
    DamageRect(where);
  }
  if (!bar->visible()) {
    bar->set_visible();
    DamageRect(where);
  }
}

void FormWindow::LayoutScrolling(TScrollingWinControl* control, const Rect& client) {
  ScrollInfo& info = scroll_[control];
  info.control = control;
  info.seen = true;
  info.client = client;
  int right = 0, bottom = 0;
  control->ContentExtent(right, bottom);
  int contentW = control->HorzScrollBar->Range > 0 ? control->HorzScrollBar->Range.get() : (control->AutoScroll ? right : 0);
  int contentH = control->VertScrollBar->Range > 0 ? control->VertScrollBar->Range.get() : (control->AutoScroll ? bottom : 0);
  info.layout = ComputeScrollLayout(client.w, client.h, contentW, contentH, kBarSize,
                                    control->HorzScrollBar->Visible, control->VertScrollBar->Visible);
  const ScrollLayout& l = info.layout;
  int x = std::clamp(control->ScrollX(), 0, l.maxX);
  int y = std::clamp(control->ScrollY(), 0, l.maxY);
  // Positions the bars cannot show are put right once this paint is over.
  if (x != control->ScrollX() || y != control->ScrollY()) clampDue_.push_back(control);

  auto setUp = [&](Fl_Scrollbar*& bar, bool horizontal, bool show, const Rect& where, int pos, int view, int total,
                   bool tracking) {
    if (!show && !bar) return;
    if (!bar) bar = MakeBar(control, horizontal);
    PlaceBar(bar, show, where);
    if (!show) return;
    // A thumb the user is dragging without tracking stays where the mouse has it.
    if (Fl::pushed() != bar) bar->value(pos, view, 0, total);
    bar->when(tracking ? FL_WHEN_CHANGED : FL_WHEN_RELEASE);
    if (bar->damage()) DamageRect(where);
  };
  setUp(info.horizontal, true, l.horizontal, {client.x, client.Bottom() - kBarSize, l.viewWidth, kBarSize}, x,
        l.viewWidth, contentW, control->HorzScrollBar->Tracking);
  setUp(info.vertical, false, l.vertical, {client.Right() - kBarSize, client.y, kBarSize, l.viewHeight}, y,
        l.viewHeight, contentH, control->VertScrollBar->Tracking);
}

void FormWindow::LayoutScrollBars() {
  for (auto& [control, info] : scroll_) info.seen = false;
  clampDue_.clear();
  Rect client{0, 0, w(), h()};
  LayoutScrolling(form_, client);
  Rect view = ViewRect(form_, client);
  inner_->resize(view.x, view.y, view.w, view.h);
  // A scrolling control's bars are laid out before its children are clipped to what they leave.
  ForEachShown(*form_, -form_->ScrollX(), -form_->ScrollY(), view, ChildView(), [this](const ShownControl& c) {
    if (!c.control->IsWindowed() || c.visible.Empty()) return;
    if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(c.control))
      LayoutScrolling(scrolling, ClientRect(scrolling, c.bounds));
  });
  for (auto& [control, info] : scroll_) {
    if (info.seen) continue;
    if (info.horizontal) PlaceBar(info.horizontal, false, {});
    if (info.vertical) PlaceBar(info.vertical, false, {});
  }
  if (!clampDue_.empty() && !Fl::has_timeout(OnClampDue, this)) Fl::add_timeout(0.0, OnClampDue, this);
}

void FormWindow::OnClampDue(void* data) { static_cast<FormWindow*>(data)->ClampScrollPositions(); }

void FormWindow::ClampScrollPositions() {
  auto due = std::move(clampDue_);
  clampDue_.clear();
  for (const TControl* key : due) {
    auto it = scroll_.find(key);
    if (!form_ || it == scroll_.end()) continue;
    TScrollingWinControl* control = it->second.control;
    const ScrollLayout& l = it->second.layout;
    int x = std::clamp(control->ScrollX(), 0, l.maxX);
    int y = std::clamp(control->ScrollY(), 0, l.maxY);
    if (x != control->ScrollX() || y != control->ScrollY()) DispatchScroll(control, x, y);
  }
}

void FormWindow::OnBar(Fl_Widget* widget, void* data) {
  auto* self = static_cast<FormWindow*>(data);
  for (auto& [key, info] : self->scroll_) {
    if (info.horizontal == widget || info.vertical == widget) {
      self->UserScrolled(info.control);
      return;
    }
  }
}

void FormWindow::UserScrolled(TScrollingWinControl* control) {
  const ScrollInfo& info = scroll_.at(control);
  int x = info.layout.horizontal ? info.horizontal->value() : control->ScrollX();
  int y = info.layout.vertical ? info.vertical->value() : control->ScrollY();
  if (x != control->ScrollX() || y != control->ScrollY()) DispatchScroll(control, x, y);
}

// ---------------------------------------------------------------------------------------------
// Painting

PaintedPeer& FormWindow::Peer(TControl* control) {
  auto* peer = dynamic_cast<PaintedPeer*>(control->peer.get());
  if (!peer) {
    control->peer = std::make_unique<PaintedPeer>();
    peer = static_cast<PaintedPeer*>(control->peer.get());
  }
  peer->window = this;
  return *peer;
}

void FormWindow::flush() {
  if (form_) LayoutScrollBars();
  if (pendingOverflow_) damage(FL_DAMAGE_ALL, pendingBounds_.x, pendingBounds_.y, pendingBounds_.w, pendingBounds_.h);
  pendingCount_ = 0;
  pendingOverflow_ = false;
  pendingBounds_ = {};
  Fl_Double_Window::flush();
}

void FormWindow::draw() {
  if (!form_) {
    fl_color(FL_BACKGROUND_COLOR);
    fl_rectf(0, 0, w(), h());
    return;
  }
  if (!(damage() & ~FL_DAMAGE_CHILD)) {  // only a scroll bar changed
    draw_children();
    return;
  }
  Rect view = ViewRect(form_, {0, 0, w(), h()});
  painter_.FillRect(view, form_->Color);
  looks_ = {form_->Color, form_->ScrollX(), form_->ScrollY()};
  const TControl* held = pressedInside_ ? pressed_ : Application->HeldBySpace();
  PaintState state{held, pressX_, pressY_, backend_.animationFrame};
  PaintChildren(view, state);
  PaintFocusMark();
  // The square between two bars.
  for (const auto& [key, info] : scroll_) {
    if (!info.seen || !info.layout.horizontal || !info.layout.vertical) continue;
    Rect corner{info.client.x + info.layout.viewWidth, info.client.y + info.layout.viewHeight, kBarSize, kBarSize};
    painter_.FillRect(info.control == form_ ? corner : corner.Intersect(view), clBtnFace);
  }
  draw_children();
}

void FormWindow::RenderClientArea(int& width, int& height, std::vector<unsigned char>& rgb) {
  // The model may have changed in the running handler: size and scroll bars as it has them now.
  SyncFromModel();
  if (form_) LayoutScrollBars();
  // A window the screen cut prints whole, from its top-left corner, as it would on a larger screen.
  const bool cut = form_ && !designed_.Empty();
  Rect view = form_ ? ViewRect(form_, {0, 0, w(), h()}) : Rect{};
  if (cut) view = designed_;
  width = std::max(1, view.w);
  height = std::max(1, view.h);
  rgb.assign(static_cast<std::size_t>(width) * height * 3, 0xFF);
  if (!form_) return;
  Fl_Offscreen pixmap = fl_create_offscreen(width, height);
  fl_begin_offscreen(pixmap);
  recordPeers_ = false;
  try {
    painter_.FillRect({0, 0, width, height}, form_->Color);
    PaintState state;
    state.animationFrame = backend_.animationFrame;
    PaintChildren({0, 0, width, height}, state, cut);
    fl_read_image(rgb.data(), 0, 0, width, height);
  } catch (...) {  // a self-drawing control's handler failed: leave the display as it was
    recordPeers_ = true;
    fl_end_offscreen();
    fl_delete_offscreen(pixmap);
    throw;
  }
  recordPeers_ = true;
  fl_end_offscreen();
  fl_delete_offscreen(pixmap);
}

void FormWindow::PaintFocusMark() {
  TWinControl* focused = form_->ActiveControl();
  if (!form_->ShowsFocusMarks() || !focused || !focused->Focused() || !focused->CanFocus()) return;
  const Rect visible = VisibleRect(focused);
  if (visible.Empty() || !fl_not_clipped(visible.x, visible.y, visible.w, visible.h)) return;
  int x = 0, y = 0;
  focused->PositionInForm(x, y);
  const Rect bounds{x, y, focused->Width, focused->Height};
  // Round the caption beside a box or a round button, as the desktop draws it.
  auto aroundCaption = [&](int textLeft) {
    const TextSize text = Backend()->MeasureText(*focused->Font, focused->Caption);
    const int height = std::min(bounds.h, text.height + 2);
    return Rect{bounds.x + textLeft - 2, bounds.y + (bounds.h - height) / 2, text.width + 4, height};
  };
  Rect mark;
  switch (focused->Kind()) {
    case ControlKind::kButton: mark = bounds.Inset(3); break;
    case ControlKind::kCheckBox: mark = aroundCaption(13 + 4); break;
    case ControlKind::kRadioButton: mark = aroundCaption(12 + 5); break;
    case ControlKind::kPageControl: {
      auto* pages = static_cast<TPageControl*>(focused);
      const TRect tab = pages->TabRect(pages->ActivePageIndex);
      if (tab.IsEmpty()) return;
      mark = Rect{bounds.x + tab.Left, bounds.y + tab.Top, tab.Width(), tab.Height()}.Inset(2);
      break;
    }
    default: return;
  }
  mark = mark.Intersect(bounds);
  if (mark.w < 2 || mark.h < 2) return;
  fl_push_clip(visible.x, visible.y, visible.w, visible.h);
  fl_color(FL_BLACK);
  // Every other pixel, also round the corners.
  for (int i = 0; i < mark.w; i += 2) {
    fl_point(mark.x + i, mark.y);
    fl_point(mark.x + i, mark.Bottom() - 1);
  }
  for (int j = 0; j < mark.h; j += 2) {
    fl_point(mark.x, mark.y + j);
    fl_point(mark.Right() - 1, mark.y + j);
  }
  fl_pop_clip();
}

// Hidden controls are visited too, so that their recorded places stay true.
void FormWindow::PaintChildren(const Rect& area, const PaintState& state, bool unscrolled) {
  const int dx = unscrolled ? 0 : -form_->ScrollX(), dy = unscrolled ? 0 : -form_->ScrollY();
  ForEachShown(*form_, dx, dy, area, ChildView(), [&](const ShownControl& c) {
    const Rect& visible = c.visible;
    if (recordPeers_) Peer(c.control).painted = visible;
    if (visible.Empty() || !fl_not_clipped(visible.x, visible.y, visible.w, visible.h)) return;
    painter_.Paint(*c.control, c.bounds, visible, state);
    // One started before its window existed is only noticed here.
    backend_.Track(c.control);
  });
}

// ---------------------------------------------------------------------------------------------
// Events

bool FormWindow::ShowsPress(const TControl* control) { return control && control->RepeatPressIsClick(); }

bool FormWindow::OnScrollBarCorner(int x, int y) const {
  for (const auto& [key, info] : scroll_) {
    if (!info.seen) continue;
    Rect view{info.client.x, info.client.y, info.layout.viewWidth, info.layout.viewHeight};
    if (info.client.Contains(x, y) && !view.Contains(x, y)) return true;
  }
  return false;
}

TScrollingWinControl* FormWindow::ScrollTargetAt(int x, int y) {
  // The innermost area under the mouse that can scroll: the smallest one holding the point.
  TScrollingWinControl* best = nullptr;
  long long bestArea = 0;
  for (const auto& [key, info] : scroll_) {
    if (!info.seen || !(info.layout.vertical || info.layout.horizontal) || !info.client.Contains(x, y)) continue;
    long long area = 1LL * info.client.w * info.client.h;
    if (!best || area < bestArea) {
      best = info.control;
      bestArea = area;
    }
  }
  return best;
}

void FormWindow::Activate() {
  if (form_) backend_.Activate(form_);
}

int FormWindow::HandlePush() {
  int x = Fl::event_x(), y = Fl::event_y();
  if (!form_ || OnScrollBarCorner(x, y)) return 1;
  Activate();
  if (!form_ || Fl::event_button() != FL_LEFT_MOUSE) return 1;
  // The server's time of the press, so a busy loop does not make two slow clicks look quick.
  if (DispatchPress(form_, x, y, static_cast<std::int64_t>(fl_xevent->xbutton.time))) return 1;
  TControl* target = form_->ControlAtPoint(x, y);
  if (auto* upDown = dynamic_cast<TUpDown*>(target)) return PressUpDown(upDown, x, y);
  pressed_ = target;
  pressedInside_ = true;
  pressX_ = x;
  pressY_ = y;
  if (ShowsPress(target)) DamageControl(target);
  return 1;
}

int FormWindow::PressUpDown(TUpDown* upDown, int x, int y) {
  pressed_ = upDown;
  pressedInside_ = true;
  pressX_ = pointerX_ = x;
  pressY_ = pointerY_ = y;
  DamageControl(upDown);
  DispatchClick(form_, x, y);
  // The handler may have taken the control or the whole form away.
  if (form_ && pressed_) Fl::add_timeout(kRepeatDelay, OnRepeat, this);
  return 1;
}

void FormWindow::OnRepeat(void* data) { static_cast<FormWindow*>(data)->RepeatUpDown(); }

void FormWindow::RepeatUpDown() {
  auto* upDown = dynamic_cast<TUpDown*>(pressed_);
  if (!form_ || !upDown) return;
  int left = 0, top = 0;
  upDown->PositionInForm(left, top);
  // Only while the mouse stays on the arrow it pressed.
  const bool sameArrow = form_->ControlAtPoint(pointerX_, pointerY_) == upDown &&
                         upDown->ButtonAt(pointerX_ - left, pointerY_ - top) ==
                             upDown->ButtonAt(pressX_ - left, pressY_ - top);
  if (sameArrow) DispatchClick(form_, pointerX_, pointerY_);
  if (form_ && pressed_ == upDown) Fl::repeat_timeout(kRepeatInterval, OnRepeat, this);
}

int FormWindow::HandleDrag() {
  pointerX_ = Fl::event_x();
  pointerY_ = Fl::event_y();
  bool inside = form_ && form_->ControlAtPoint(Fl::event_x(), Fl::event_y()) == pressed_;
  if (inside != pressedInside_) {
    pressedInside_ = inside;
    if (ShowsPress(pressed_)) DamageControl(pressed_);
  }
  return 1;
}

int FormWindow::HandleRelease() {
  TControl* target = pressed_;
  pressed_ = nullptr;
  pressedInside_ = false;
  Fl::remove_timeout(OnRepeat, this);
  if (!form_ || !target || Fl::event_button() != FL_LEFT_MOUSE) return 1;
  if (ShowsPress(target)) DamageControl(target);
  if (dynamic_cast<TUpDown*>(target)) return 1;  // it stepped when pressed
  int x = Fl::event_x(), y = Fl::event_y();
  // A click is a press and a release on the same control, as the class library has it.
  if (form_->ControlAtPoint(x, y) == target) DispatchClick(form_, x, y);
  return 1;
}

int FormWindow::HandleWheel() {
  int x = Fl::event_x(), y = Fl::event_y();
  TScrollingWinControl* target = form_ ? ScrollTargetAt(x, y) : nullptr;
  if (!target) return 1;
  const ScrollLayout& l = scroll_.at(target).layout;
  int newX = target->ScrollX(), newY = target->ScrollY();
  if (l.vertical && Fl::event_dy()) {
    newY = std::clamp(newY + Fl::event_dy() * kWheelStep, 0, l.maxY);
  } else if (l.horizontal) {
    int delta = Fl::event_dx() ? Fl::event_dx() : Fl::event_dy();
    newX = std::clamp(newX + delta * kWheelStep, 0, l.maxX);
  }
  if (newX != target->ScrollX() || newY != target->ScrollY()) DispatchScroll(target, newX, newY);
  return 1;
}

int FormWindow::HandleKey(int event) {
  const TVirtualKey key = VirtualKey(Fl::event_key());
  if (!form_ || key == VK_NONE) return 0;
  const int state = Fl::event_state();
  TShiftState shift = 0;
  if (state & FL_SHIFT) shift |= ssShift;
  if (state & FL_CTRL) shift |= ssCtrl;
  if (state & FL_ALT) shift |= ssAlt;
  KeyAction action = KeyAction::kRelease;
  if (event != FL_KEYUP) {
    const bool repeat = fl_xevent && key_reader::Read(*fl_xevent) == key_reader::Stroke::kRepeat;
    action = repeat ? KeyAction::kRepeat : KeyAction::kPress;
  }
  DispatchKey(form_, key, shift, action);
  return 1;
}

int FormWindow::handle(int event) {
  switch (event) {
    case FL_KEYDOWN:
    case FL_KEYUP:
      if (HandleKey(event)) return 1;
      break;
    case FL_SHORTCUT:
      // A key that reached no widget with the focus: the window's own when it went down here.
      if (fl_xevent && fl_xevent->xany.window == fl_xid(this) && HandleKey(FL_KEYDOWN)) return 1;
      break;
    case FL_PUSH:
      if (Fl_Double_Window::handle(event)) return 1;  // a scroll bar took it
      return HandlePush();
    case FL_DRAG:
      if (pressed_) return HandleDrag();
      break;
    case FL_RELEASE:
      if (pressed_) return HandleRelease();
      break;
    case FL_MOUSEWHEEL:
      return HandleWheel();
    case FL_FOCUS:
      if (forgetting_) return 1;
      backend_.FocusCame();
      Activate();
      return 1;
    case FL_UNFOCUS:
      backend_.FocusLeft();
      if (form_ && !(Fl::focus() && Fl::focus()->top_window() == this)) DispatchKeyboardLost(form_);
      return 1;
    case FL_ENTER:
    case FL_MOVE:
    case FL_LEAVE:
      Fl_Double_Window::handle(event);
      return 1;
    default:
      break;
  }
  return Fl_Double_Window::handle(event);
}

void FormWindow::OnClose(Fl_Widget*, void* data) {
  auto* self = static_cast<FormWindow*>(data);
  // FLTK closes windows on Escape; these forms do not.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  if (self->form_) DispatchClose(self->form_);
}

void FormWindow::resize(int x, int y, int w, int h) {
  bool sized = w != this->w() || h != this->h();
  bool moved = x != this->x() || y != this->y();
  Fl_Double_Window::resize(x, y, w, h);
  if (applying_ || !form_) return;
  if (moved) {
    form_->Left.SetQuietly(x);
    form_->Top.SetQuietly(y);
    appliedLeft_ = x;
    appliedTop_ = y;
  }
  if (!sized) return;
  // X reports our own size requests back, possibly late: those are not the user's doing.
  auto echo = std::find(requested_.begin(), requested_.end(), std::make_pair(w, h));
  if (echo != requested_.end()) {
    requested_.erase(requested_.begin(), echo + 1);
    return;
  }
  designed_ = {};  // the user's size is the one to print
  DispatchResize(form_, w, h);
}
