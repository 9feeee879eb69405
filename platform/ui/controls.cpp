#include "platform/ui/controls.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui/backend.h"
#include "platform/ui/forms.h"

namespace {

std::string Lowered(const std::string& text) {
  std::string result = text;
  for (char& ch : result) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return result;
}

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && Lowered(a) == Lowered(b);
}

// Removes one element, searching from the back: children and components usually leave in
// reverse order of arrival, so this stays cheap for forms with thousands of them.
template <class T>
void EraseFromBack(std::vector<T*>& list, T* item) {
  auto it = std::find(list.rbegin(), list.rend(), item);
  if (it != list.rend()) list.erase(std::next(it).base());
}

void NotifyChanged(TControl* control) {
  if (UiBackend* backend = Backend()) backend->ControlChanged(control);
}

// Sets a flag for the duration of a scope, even when a handler throws.
class FlagScope {
 public:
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
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) delete components_.back();  // each removes itself
}

void TComponent::RemoveComponent(TComponent* component) {
  EraseFromBack(components_, component);
  nameIndex_.clear();
  indexed_ = 0;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  const std::string key = Lowered(name);
  auto lookup = [&]() -> TComponent* {
    auto hit = nameIndex_.find(key);
    return hit != nameIndex_.end() && SameText(hit->second->Name, name) ? hit->second : nullptr;
  };
  if (TComponent* found = lookup()) return found;
  // Components created since the last look-up, as a form built by rule asks for each one.
  for (; indexed_ < components_.size(); ++indexed_) {
    TComponent* component = components_[indexed_];
    if (!component->Name.empty()) nameIndex_.insert_or_assign(Lowered(component->Name), component);
  }
  if (TComponent* found = lookup()) return found;
  // A component may have been renamed since it was indexed.
  nameIndex_.clear();
  for (TComponent* component : components_)
    if (!component->Name.empty()) nameIndex_.try_emplace(Lowered(component->Name), component);
  indexed_ = components_.size();
  return lookup();
}

// --- ParentProperty ---

ParentProperty& ParentProperty::operator=(TWinControl* parent) {
  if (parent == parent_ || parent == self_) return *this;
  if (TWinControl* old = parent_) {
    EraseFromBack(old->controls_, self_);
    parent_ = nullptr;
    if (!old->destroying_) NotifyChanged(old);
  }
  parent_ = parent;
  if (parent_) {
    parent_->controls_.push_back(self_);
    self_->ParentFontChanged();
    self_->ParentColorChanged();
    NotifyChanged(parent_);
  }
  NotifyChanged(self_);
  self_->Changed(this);
  return *this;
}

// --- TControl ---

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), Font(new TFont(this)) {}

TControl::~TControl() {
  if (TWinControl* parent = Parent) {
    EraseFromBack(parent->controls_, static_cast<TControl*>(this));
    if (!parent->destroying_) NotifyChanged(parent);
  }
  if (UiBackend* backend = Backend()) backend->ControlDestroyed(this);
  delete Font;
}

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
    if (!parent) return dynamic_cast<const TForm*>(control) != nullptr;
    control = parent;
  }
}

TForm* TControl::ParentForm() const {
  const TControl* control = this;
  while (control) {
    if (auto* form = dynamic_cast<const TForm*>(control)) return const_cast<TForm*>(form);
    control = control->Parent.get();
  }
  return nullptr;
}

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

void TControl::PropertyChanged(const void* property) {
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
  const bool concernsParent = property == &Visible || property == &Left || property == &Top ||
                              property == &Width || property == &Height;
  if (concernsParent && Parent.get()) NotifyChanged(Parent.get());
  Changed(property);
}

void TControl::ParentFontChanged() {
  TWinControl* parent = Parent;
  if (!ParentFont || !parent) return;
  FlagScope scope(applyingParent_);
  Font->Assign(*parent->Font);
}

void TControl::ParentColorChanged() {
  TWinControl* parent = Parent;
  if (!ParentColor || !parent) return;
  FlagScope scope(applyingParent_);
  Color = parent->Color;
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Children go first, while this control's peer still exists to hold theirs.
  destroying_ = true;
  while (!controls_.empty()) delete controls_.back();  // each leaves the list itself
}

void TWinControl::Changed(const void* property) {
  if (property == Font) {
    for (TControl* child : controls_) child->ParentFontChanged();
  } else if (property == &Color) {
    for (TControl* child : controls_) child->ParentColorChanged();
  }
}

TControl* TWinControl::ControlAtPoint(int x, int y) {
  const int cx = x + ScrollX(), cy = y + ScrollY();
  auto inside = [&](const TControl* c) {
    return c->Visible && cx >= c->Left && cy >= c->Top && cx < c->Left + c->Width &&
           cy < c->Top + c->Height;
  };
  // Windowed children lie above everything painted on this control; the last child is on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* child = *it;
    if (!child->IsWindowed() || !inside(child)) continue;
    if (!child->Enabled) return nullptr;
    return static_cast<TWinControl*>(child)->ControlAtPoint(cx - child->Left, cy - child->Top);
  }
  // A disabled graphic control is transparent to the mouse.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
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

void TLabel::Changed(const void* property) {
  if (property == &Caption || property == Font || property == &AutoSize || property == &WordWrap ||
      property == &Parent)
    AdjustBounds();
}

void TLabel::AdjustBounds() {
  UiBackend* backend = Backend();
  if (!AutoSize || !backend) return;
  const std::string& text = Caption.get();
  const TextSize size = backend->MeasureText(*Font, text.empty() ? std::string(" ") : text);
  if (WordWrap) {
    // Keeps its width and grows downwards, a line per width's worth of text.
    const int width = std::max(1, Width.get());
    Height = size.height * std::max(1, (size.width + width - 1) / width);
    return;
  }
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

void TCheckBox::Click() { Checked = !Checked; }

void TCheckBox::Changed(const void* property) {
  TWinControl::Changed(property);
  if (property == &Checked) TControl::Click();
}

void TControlScrollBar::PropertyChanged(const void* property) {
  if (owner_) owner_->PropertyChanged(property);
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      HorzScrollBar(new TControlScrollBar(this)),
      VertScrollBar(new TControlScrollBar(this)),
      horz_(HorzScrollBar),
      vert_(VertScrollBar) {}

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

// --- TTimer ---

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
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

void TTimer::PropertyChanged(const void* /*property*/) { Restart(); }

void TTimer::Fire(std::int64_t now) {
  // Scheduled first, so a handler that changes Interval or Enabled has the last word.
  dueAt_ = now + Interval;
  if (OnTimer) OnTimer(this);
}
