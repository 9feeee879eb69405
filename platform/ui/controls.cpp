/*
 * Implements the behaviour behind the widget model: ownership, the parent's child and tab lists,
 * property-change dispatch, focus bookkeeping, hit-testing, and the rules of each concrete
 * control. Assigning a Prop reaches PropertyChanged, which tells the backend about the control
 * (and its parent for geometry or visibility), then runs the virtual Changed override for
 * control-specific effects. A parent keeps two lists: controls_ in paint order, with the last on
 * top, and tabList_ with only windowed children in Tab order. ParentProperty keeps both lists up
 * to date on a parent change, and the destructors keep them up to date when controls go away. The
 * page control and its sheets keep each other's pointers, and each side clears the other's before
 * it is torn down.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/backend.h"
#include "platform/ui/forms.h"

namespace {

// Removes one element, searching from the back: children and components usually leave in
// reverse order of arrival, so this stays cheap for forms with thousands of them.
template <class T>
void EraseFromBack(std::vector<T*>& list, T* item) {
  auto it = std::find(list.rbegin(), list.rend(), item);
  // std::next(it).base() turns the reverse iterator into a forward one at the same element; an
  // item not in the list leaves it unchanged.
  if (it != list.rend()) list.erase(std::next(it).base());
}

// Without a backend nothing is told, so the model works on its own.
void NotifyChanged(TControl* control) {
  if (UiBackend* backend = Backend()) backend->ControlChanged(control);
}

// Sets a flag for the duration of a scope, even when a handler throws.
class FlagScope {
 public:
  // The destructor restores the saved value rather than false, so nested scopes leave an outer
  // flag set.
  explicit FlagScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = saved_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace

// --- TComponent ---

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  // Registering here is what lets the owner's destructor delete this component.
  if (owner_) owner_->components_.push_back(this);
}

// Owned components go first; only then does this one leave its owner's list.
TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

// Each deleted component removes itself from components_ in its destructor, which is what makes
// the loop end; taking the back deletes the last created first.
void TComponent::DestroyComponents() {
  while (!components_.empty()) delete components_.back();  // each removes itself
}

void TComponent::RemoveComponent(TComponent* component) { EraseFromBack(components_, component); }

// --- ParentProperty ---

ParentProperty& ParentProperty::operator=(TWinControl* parent) {
  // Assigning the current parent, or the control itself, changes nothing and notifies no one.
  if (parent == parent_ || parent == self_) return *this;
  // Only windowed controls are kept in a parent's tabList_ as well.
  auto* windowed = dynamic_cast<TWinControl*>(self_);
  if (TWinControl* old = parent_) {
    EraseFromBack(old->controls_, self_);
    if (windowed) EraseFromBack(old->tabList_, windowed);
    // Cleared before the old parent is notified, so the backend already sees the control detached.
    parent_ = nullptr;
    // A parent that is deleting its children is not told about each one leaving.
    if (!old->destroying_) NotifyChanged(old);
  }
  // Joining at the end makes the control topmost and last in Tab order.
  parent_ = parent;
  if (parent_) {
    parent_->controls_.push_back(self_);
    if (windowed) parent_->tabList_.push_back(windowed);
    // The parent's font and colour are taken over where ParentFont / ParentColor still hold.
    self_->ParentFontChanged();
    self_->ParentColorChanged();
    NotifyChanged(parent_);
  }
  NotifyChanged(self_);
  // Passing this property's address lets overrides test for &Parent (labels, tab sheets).
  self_->Changed(this);
  return *this;
}

// --- TControl ---

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), Font(new TFont(this)) {}

// Only controls_ is cleaned here; ~TWinControl, which runs first, has already taken a windowed
// control out of tabList_.
TControl::~TControl() {
  if (TWinControl* parent = Parent) {
    EraseFromBack(parent->controls_, static_cast<TControl*>(this));
    if (!parent->destroying_) NotifyChanged(parent);
  }
  if (UiBackend* backend = Backend()) backend->ControlDestroyed(this);
  delete Font;
}

// Each field is a separate assignment, so each one fires its own PropertyChanged.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
}

void TControl::BringToFront() {
  TWinControl* parent = Parent;
  if (!parent) return;
  auto& list = parent->controls_;
  auto it = std::find(list.begin(), list.end(), this);
  // A control already on top, or not in the list, causes no notification; the Tab order never
  // changes here.
  if (it == list.end() || it + 1 == list.end()) return;
  list.erase(it);
  list.push_back(this);
  NotifyChanged(parent);
  NotifyChanged(this);
}

void TControl::Invalidate() { NotifyChanged(this); }

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

bool TControl::Showing() const {
  const TControl* control = this;
  for (;;) {
    if (!control->Visible) return false;
    TWinControl* parent = control->Parent;
    // The chain must end at a form: a visible control in a tree with no form at the top is not
    // showing.
    if (!parent) return dynamic_cast<const TForm*>(control) != nullptr;
    control = parent;
  }
}

// A form is its own ParentForm.
TForm* TControl::ParentForm() const {
  const TControl* control = this;
  while (control) {
    if (auto* form = dynamic_cast<const TForm*>(control)) return const_cast<TForm*>(form);
    control = control->Parent.get();
  }
  return nullptr;
}

// Offsets are summed up to the form, excluding it, and each parent's scroll is subtracted; e.g.
// Left 10 in a scroll box at Left 20 scrolled by 5 gives x = 10 - 5 + 20 = 25.
void TControl::PositionInForm(int& x, int& y) const {
  x = 0;
  y = 0;
  const TControl* control = this;
  while (control && !dynamic_cast<const TForm*>(control)) {
    x += control->Left;
    y += control->Top;
    TWinControl* parent = control->Parent;
    if (parent) {
      x -= parent->ScrollX();
      y -= parent->ScrollY();
    }
    control = parent;
  }
}

// Own bookkeeping comes first, then the backend and the parent are told, then Changed runs, then
// focus is handled.
void TControl::PropertyChanged(const void* property) {
  // A font or colour set directly breaks inheritance, but not while one is being copied from the
  // parent (applyingParent_); SetQuietly avoids re-entering here.
  if (property == Font) {
    if (!applyingParent_) ParentFont.SetQuietly(false);
  } else if (property == &Color) {
    if (!applyingParent_) ParentColor.SetQuietly(false);
  } else if (property == &ParentFont) {
    ParentFontChanged();
  } else if (property == &ParentColor) {
    ParentColorChanged();
  }
  NotifyChanged(this);
  // Moving, resizing or hiding a child changes what the parent's area shows, so the parent is told
  // too.
  const bool concernsParent = property == &Visible || property == &Left || property == &Top ||
                              property == &Width || property == &Height;
  if (concernsParent && Parent.get()) NotifyChanged(Parent.get());
  Changed(property);
  // Only windowed controls hold the focus, or hold the control that has it.
  if ((property != &Visible && property != &Enabled) || !IsWindowed() || !Parent.get()) return;
  TForm* form = ParentForm();
  if (!form) return;
  // The changed flag's new value decides: true returns the focus, false moves it away.
  if (property == &Enabled ? Enabled.get() : Visible.get())
    form->FocusReturning(this);
  else
    form->FocusLeaving(this);
}

void TControl::ParentFontChanged() {
  TWinControl* parent = Parent;
  if (!ParentFont || !parent) return;
  // Keeps the Font change this copy causes from clearing ParentFont.
  FlagScope scope(applyingParent_);
  Font->Assign(*parent->Font);
}

void TControl::ParentColorChanged() {
  TWinControl* parent = Parent;
  if (!ParentColor || !parent) return;
  FlagScope scope(applyingParent_);
  // Goes through the Prop, so the control's own children inherit in turn through
  // TWinControl::Changed.
  Color = parent->Color;
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// destroying_ makes each child's ~TControl skip notifying this control; each child's destructor
// erases it from controls_, which ends the loop.
TWinControl::~TWinControl() {
  // Children go first, while this control's peer still exists to hold theirs.
  destroying_ = true;
  while (!controls_.empty()) delete controls_.back();  // each leaves the list itself
  // The form must not keep pointers to a control that is going away.
  if (TForm* form = ParentForm()) {
    if (form->activeControl_ == this) form->activeControl_ = nullptr;
    if (form->focusLost_ == this) form->focusLost_ = nullptr;
  }
  // ~TControl does not touch tabList_, so the entry is removed here.
  if (TWinControl* parent = Parent) EraseFromBack(parent->tabList_, this);
  if (Application) Application->ControlGone(this);
}

int TWinControl::GetTabOrder() const {
  TWinControl* parent = Parent;
  if (!parent) return -1;
  const auto& tabs = parent->tabList_;
  return static_cast<int>(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

// The control is taken out first and the index is clamped to the shorter list; e.g. [A,B,C] with B
// set to 5 clamps to 2, giving [A,C,B]; a negative order makes it first.
void TWinControl::SetTabOrder(int order) {
  TWinControl* parent = Parent;
  if (!parent) return;
  auto& tabs = parent->tabList_;
  tabs.erase(std::find(tabs.begin(), tabs.end(), this));
  order = std::clamp(order, 0, static_cast<int>(tabs.size()));
  tabs.insert(tabs.begin() + order, this);
}

// The same walk as Showing, but every level must also be enabled.
bool TWinControl::CanFocus() const {
  const TControl* control = this;
  for (;;) {
    if (!control->Visible || !control->Enabled) return false;
    TWinControl* parent = control->Parent;
    if (!parent) return dynamic_cast<const TForm*>(control) != nullptr;
    control = parent;
  }
}

// All three must hold: the form's active control, the form active, and the application active.
bool TWinControl::Focused() const {
  const TForm* form = ParentForm();
  return form && form->ActiveControl() == this && form->Active() && Application->Active();
}

void TWinControl::SetFocus() {
  if (TForm* form = ParentForm()) form->SetActiveControl(this);
}

// Only children that follow the parent take the new font or colour; a windowed child passes it on
// to its own children the same way.
void TWinControl::Changed(const void* property) {
  if (property == Font) {
    for (TControl* child : controls_) child->ParentFontChanged();
  } else if (property == &Color) {
    for (TControl* child : controls_) child->ParentColorChanged();
  }
}

TControl* TWinControl::ControlAtPoint(int x, int y) {
  // Client coordinates are turned into layout coordinates; e.g. y 10 in a box scrolled by 30 hits
  // a child at Top 35 and Height 10. Left and top edges count as inside; right and bottom edges do
  // not.
  const int cx = x + ScrollX(), cy = y + ScrollY();
  auto inside = [&](const TControl* c) {
    return c->Visible && cx >= c->Left && cy >= c->Top && cx < c->Left + c->Width &&
           cy < c->Top + c->Height;
  };
  // Windowed children lie above everything painted on this control; the last child is on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* child = *it;
    if (!child->IsWindowed() || !inside(child)) continue;
    // A disabled windowed child ends the search and also hides the graphic controls beneath it.
    if (!child->Enabled) return nullptr;
    return static_cast<TWinControl*>(child)->ControlAtPoint(cx - child->Left, cy - child->Top);
  }
  // A disabled graphic control is transparent to the mouse.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    // Graphic children are tried only when no windowed child was hit.
    TControl* child = *it;
    if (!child->IsWindowed() && child->Enabled && inside(child)) return child;
  }
  return this;
}

// --- TLabel ---

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  Width.SetQuietly(65);
  Height.SetQuietly(17);
}

// Each of these can change the measured text; a new parent can bring a new font.
void TLabel::Changed(const void* property) {
  if (property == &Caption || property == Font || property == &AutoSize || property == &WordWrap ||
      property == &Parent)
    AdjustBounds();
}

void TLabel::AdjustBounds() {
  UiBackend* backend = Backend();
  if (!AutoSize || !backend) return;
  const std::string& text = Caption.get();
  // An empty caption is measured as one blank, so the label keeps one line's height.
  const TextSize size = backend->MeasureText(*Font, text.empty() ? std::string(" ") : text);
  if (WordWrap) {
    // Keeps its width and grows downwards, a line per width's worth of text.
    const int width = std::max(1, Width.get());
    // The line count is the text width divided by Width, rounded up, at least 1; e.g. text 150
    // wide in Width 65 gives (150+64)/65 = 3 lines.
    Height = size.height * std::max(1, (size.width + width - 1) / width);
    return;
  }
  // Keeps the right edge: Left 100, Width 65, text 40 gives Left 125, still ending at 165. This
  // must run before Width changes.
  if (Alignment == taRightJustify) Left = Left + Width - size.width;
  Width = size.width;
  Height = size.height;
}

// --- Windowed controls ---

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
  Width.SetQuietly(185);
  Height.SetQuietly(41);
  Alignment.SetQuietly(taCenter);
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  Width.SetQuietly(75);
  Height.SetQuietly(25);
  TabStop = true;
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  Width.SetQuietly(23);
  Height.SetQuietly(22);
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  Width.SetQuietly(97);
  Height.SetQuietly(17);
  TabStop = true;
}

// Changed then fires OnClick, once for each toggle.
void TCheckBox::Click() { Checked = !Checked; }

void TCheckBox::Changed(const void* property) {
  TWinControl::Changed(property);
  // The base Click is called because the override would toggle Checked again.
  if (property == &Checked) TControl::Click();
}

// --- TRadioButton ---

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
  Width.SetQuietly(113);
  Height.SetQuietly(17);
}

void TRadioButton::Click() { Checked = true; }

bool TRadioButton::KeyDown(TVirtualKey Key, TShiftState) {
  const bool forward = Key == VK_RIGHT || Key == VK_DOWN;
  // Other keys return false so the caller can handle them.
  if (!forward && Key != VK_LEFT && Key != VK_UP) return false;
  TWinControl* parent = Parent;
  if (!parent) return true;
  std::vector<TRadioButton*> group;
  for (TWinControl* control : parent->TabList())
    if (auto* radio = dynamic_cast<TRadioButton*>(control); radio && (radio == this || radio->CanFocus()))
      group.push_back(radio);
  // The group is the parent's radio buttons in Tab order that can take the focus, plus this one in
  // any case.
  const auto at = std::find(group.begin(), group.end(), this) - group.begin();
  const auto count = static_cast<std::ptrdiff_t>(group.size());
  // Adding count - 1 instead of subtracting 1 keeps the index from going negative; with 3 buttons,
  // going back from 0 lands on 2.
  TRadioButton* next = group[(at + (forward ? 1 : count - 1)) % count];
  next->SetFocus();
  // Selecting it clears the others and fires OnClick through Changed.
  next->Click();
  return true;
}

void TRadioButton::Changed(const void* property) {
  TWinControl::Changed(property);
  // Only the selected button stays a Tab stop; the others drop out as they are cleared.
  if (property == &Checked) TabStop = Checked;
  if (property != &Checked || !Checked) return;
  if (TWinControl* parent = Parent) {
    // A copy: nothing fires while the others turn off, but the list must not move under us.
    const std::vector<TControl*> siblings = parent->ChildList();
    for (TControl* sibling : siblings)
      if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this) radio->Checked = false;
  }
  TControl::Click();
}

// --- TUpDown ---

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) {
  Width.SetQuietly(17);
  Height.SetQuietly(25);
}

// Vertical: the upper half is btNext (Height 25: Y below 12). Horizontal: the right half is
// btNext.
TUDBtnType TUpDown::ButtonAt(int X, int Y) const {
  if (Orientation == udVertical) return Y < Height / 2 ? btNext : btPrev;
  return X >= Width / 2 ? btNext : btPrev;
}

void TUpDown::MouseClick(int X, int Y) { ClickButton(ButtonAt(X, Y)); }

void TUpDown::ClickButton(TUDBtnType Button) {
  // Working in long long keeps Position + step and the negation from overflowing int.
  const long long step = Button == btNext ? Increment.get() : -static_cast<long long>(Increment.get());
  // Min and Max are swapped when they are set the wrong way round.
  const int low = std::min(Min.get(), Max.get()), high = std::max(Min.get(), Max.get());
  // E.g. Position 98 with Increment 5 stops at 100; a Position that code set outside the range is
  // pulled back into it.
  const int next = static_cast<int>(std::clamp<long long>(Position + step, low, high));
  if (next == Position) return;
  Position = next;
  if (OnClick) OnClick(this, Button);
}

// --- TTabSheet ---

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  Visible.SetQuietly(false);  // its page control shows it when it becomes the active page
}

// Leaving the page control first lets it pick a new active page; ~TPageControl has already cleared
// pageControl_ when it is itself going away.
TTabSheet::~TTabSheet() {
  if (pageControl_) pageControl_->RemovePage(this);
}

// The page bookkeeping happens in Changed, when Parent reports the change.
void TTabSheet::SetPageControl(TPageControl* pageControl) { Parent = pageControl; }

int TTabSheet::GetPageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index) {
  if (pageControl_) pageControl_->MovePage(this, index);
}

void TTabSheet::Changed(const void* property) {
  TWinControl::Changed(property);
  // Leaves the old page control, then joins the new one at the end; a parent that is not a page
  // control only leaves.
  if (property == &Parent) {
    auto* now = dynamic_cast<TPageControl*>(Parent.get());
    if (now == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    if (now) now->InsertPage(this);
  } else if (property == &Caption && pageControl_) {
    // The tab is painted by the page control, and a wider tab may start another row.
    pageControl_->PlacePages();
    pageControl_->Invalidate();
  }
}

// --- TPageControl ---

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  Width.SetQuietly(289);
  Height.SetQuietly(193);
  TabStop = true;
}

TPageControl::~TPageControl() {
  // The pages go with the children next; they need not find us any more.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
  pages_.clear();
  active_ = nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // Only its own pages are accepted; nullptr hides the old page and leaves none active.
  if (page == active_ || (page && page->pageControl_ != this)) return;
  TTabSheet* old = active_;
  active_ = page;
  if (page) page->Visible = true;
  if (old) old->Visible = false;
  Invalidate();
}

int TPageControl::GetActivePageIndex() const { return active_ ? active_->PageIndex : -1; }

// An index out of range means no active page.
void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? pages_[index] : nullptr);
}

void TPageControl::InsertPage(TTabSheet* page) {
  page->pageControl_ = this;
  pages_.push_back(page);
  page->Visible = false;
  // A page added to a page control with no active page becomes active and is shown.
  if (!active_) SetActivePage(page);
  PlacePages();
  Invalidate();
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  const auto index = it - pages_.begin();
  pages_.erase(it);
  page->pageControl_ = nullptr;
  if (active_ == page) {
    // The page that takes its place in the row becomes active, as a user would expect.
    active_ = nullptr;
    // The next page takes its place, or the last page if it was last; with [A,B,C] and C active, B
    // follows. active_ is cleared first so SetActivePage leaves the removed page's Visible alone.
    if (!pages_.empty()) SetActivePage(pages_[std::min<std::size_t>(index, pages_.size() - 1)]);
  }
  PlacePages();
  Invalidate();
}

void TPageControl::MovePage(TTabSheet* page, int index) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  pages_.erase(it);
  // Clamped against the list without the page, so a large index moves it last; the active page
  // stays the same.
  index = std::clamp(index, 0, PageCount());
  pages_.insert(pages_.begin() + index, page);
  PlacePages();
  Invalidate();
}

std::vector<TRect> TPageControl::TabRects() const {
  constexpr int kMargin = 2;     // before the first tab and above the first row
  constexpr int kPadding = 6;    // either side of a caption
  constexpr int kRowExtra = 7;   // a row is this much taller than a line of text
  UiBackend* backend = Backend();
  auto measure = [&](const std::string& text) { return backend ? backend->MeasureText(*Font, text) : TextSize{}; };
  const int rowHeight = measure("A").height + kRowExtra;
  std::vector<TRect> rects;
  int x = kMargin, top = kMargin;
  for (const TTabSheet* page : pages_) {
    const int width = measure(page->Caption.get()).width + 2 * kPadding;
    // A tab starts a new row only if it is not first in its row, so a tab wider than the control
    // still gets a row. E.g. Width 100 and tabs 40 wide: x 2, then 42; the third tab would reach
    // 122 > 98, so it wraps. Without MultiLine there is one row, even past the edge.
    if (MultiLine && x > kMargin && x + width > Width - kMargin) {
      x = kMargin;
      top += rowHeight;
    }
    rects.push_back({x, top, x + width, top + rowHeight});
    x += width;
  }
  return rects;
}

// The whole layout is worked out again on each call; an index out of range gives an empty TRect.
TRect TPageControl::TabRect(int index) const {
  const std::vector<TRect> rects = TabRects();
  return index >= 0 && index < static_cast<int>(rects.size()) ? rects[index] : TRect{};
}

int TPageControl::IndexOfTabAt(int X, int Y) const {
  const std::vector<TRect> rects = TabRects();
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (rects[i].Contains(X, Y)) return static_cast<int>(i);
  return -1;
}

TRect TPageControl::PageRect() const {
  int tabsBottom = 0;
  for (const TRect& tab : TabRects()) tabsBottom = std::max(tabsBottom, tab.Bottom);
  // The max calls keep the rectangle from turning inside out on a small control.
  const int top = pages_.empty() ? kBorder : tabsBottom + 2;
  return {kBorder, top, std::max(kBorder, Width - kBorder), std::max(top, Height - kBorder)};
}

void TPageControl::PlacePages() {
  const TRect r = PageRect();
  for (TTabSheet* page : pages_) page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

// A click outside every tab is the plain click; a click on the active tab does nothing and fires
// no OnChange.
void TPageControl::MouseClick(int X, int Y) {
  const int index = IndexOfTabAt(X, Y);
  if (index < 0) {
    Click();
    return;
  }
  if (pages_[index] == active_) return;
  SetActivePage(pages_[index]);
  if (OnChange) OnChange(this);
}

void TPageControl::SelectNextPage(bool forward, bool wrap) {
  const int count = PageCount();
  if (count == 0) return;
  const int at = ActivePageIndex;
  // With no active page the first one is chosen; with wrap, forward from the last of 3 gives
  // (3+3)%3 = 0.
  int next = at < 0 ? 0 : at + (forward ? 1 : -1);
  if (wrap)
    next = (next + count) % count;
  else
    next = std::clamp(next, 0, count - 1);
  if (at >= 0 && next == at) return;
  TForm* form = ParentForm();
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  // The focused control's parents are searched for the page that is about to be hidden, and the
  // focus moves off it first.
  for (TControl* c = focused; c && at >= 0; c = c->Parent.get())
    if (c == pages_[at]) {
      SetFocus();
      break;
    }
  SetActivePage(pages_[next]);
  if (OnChange) OnChange(this);
}

// The arrow keys never wrap.
bool TPageControl::KeyDown(TVirtualKey Key, TShiftState) {
  switch (Key) {
    case VK_LEFT:
    case VK_UP: SelectNextPage(false, false); return true;
    case VK_RIGHT:
    case VK_DOWN: SelectNextPage(true, false); return true;
    default: return false;
  }
}

// The font and MultiLine change the tab rows, and the size changes the page rectangle.
void TPageControl::Changed(const void* property) {
  TWinControl::Changed(property);
  if (property == Font || property == &Width || property == &Height || property == &MultiLine) PlacePages();
}

// The scroll bar's own property address is passed on, so the owner repaints through its own
// PropertyChanged.
void TControlScrollBar::PropertyChanged(const void* property) {
  if (owner_) owner_->PropertyChanged(property);
}

// Members are set up in the order they are declared, so the raw pointers are set before horz_ /
// vert_ take ownership of the same objects.
TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      HorzScrollBar(new TControlScrollBar(this)),
      VertScrollBar(new TControlScrollBar(this)),
      horz_(HorzScrollBar),
      vert_(VertScrollBar) {}

// The result is in layout coordinates, with no scroll applied; hidden children are skipped, and
// with none left both are 0.
void TScrollingWinControl::ContentExtent(int& right, int& bottom) const {
  right = 0;
  bottom = 0;
  for (const TControl* child : ChildList()) {
    if (!child->Visible) continue;
    right = std::max(right, child->Left + child->Width);
    bottom = std::max(bottom, child->Top + child->Height);
  }
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  Width.SetQuietly(185);
  Height.SetQuietly(41);
}

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
  Width.SetQuietly(150);
  Height.SetQuietly(16);
}

TAnimate::TAnimate(TComponent* AOwner) : TWinControl(AOwner) {
  Width.SetQuietly(100);
  Height.SetQuietly(80);
}

// --- TImage ---

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  Width.SetQuietly(105);
  Height.SetQuietly(105);
}

TImage::~TImage() = default;

TCanvas* TImage::GetCanvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>();
    // The picture keeps the size the image had at this moment, even if the image is resized later.
    pictureWidth_ = Width;
    pictureHeight_ = Height;
    canvas_->OnChange = [this] { Invalidate(); };
    Invalidate();  // the white picture shows from now on
  }
  return canvas_.get();
}

const DisplayList& TImage::Drawing() const {
  // A static empty list keeps the returned reference valid.
  static const DisplayList kNothing;
  return canvas_ ? canvas_->Ops() : kNothing;
}

// --- TTimer ---

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  // The first tick is due Interval ms after creation; without a backend, time is counted from 0.
  Restart();
  if (Application) Application->RegisterTimer(this);
}

TTimer::~TTimer() {
  if (Application) Application->UnregisterTimer(this);
}

void TTimer::Restart() {
  UiBackend* backend = Backend();
  dueAt_ = (backend ? backend->NowMs() : 0) + Interval;
}

// Any change restarts from now: Interval 500 set at 10000 makes it due at 10500.
void TTimer::PropertyChanged(const void* /*property*/) { Restart(); }

void TTimer::Fire(std::int64_t now) {
  // Scheduled first, so a handler that changes Interval or Enabled has the last word.
  dueAt_ = now + Interval;
  if (OnTimer) OnTimer(this);
}
