/*
 * Implements the form and application objects over a pluggable UI backend; each method that needs
 * a window asks Backend() and falls back, or does nothing, when there is none. A form's outer
 * Width and Height include a frame derived from its border style, so its client size is computed
 * from them. Keyboard focus moves along the depth-first tab order, and every scroll box holding
 * the focused control scrolls to show it. The application keeps the form list, the main and active
 * forms, the keys held down, a stack of forms at work and the timers, which fire earliest first.
 * Run shows the main form and waits on the backend until Terminate is called.
 */
#include "platform/ui/forms.h"

#include <algorithm>
#include <cstdio>

#include "platform/sysutils/aside.h"
#include "platform/ui/backend.h"
#include "platform/ui/events.h"

namespace {

// Extra outer width and height a frame adds around the client area.
struct FrameSize {
  int width, height;
};

// Window frame and title bar around the client area, per border style: those of the desktop the
// windows were designed on, a 4-pixel sizing border or a 3-pixel fixed one on each side and a
// 26-pixel title bar (22 for tool windows). The designed sizes hold their contents with them.
FrameSize FrameFor(TBorderStyle style) {
  // Each pair covers both sides: bsSizeable gives {8, 8 + 26} = {8, 34}, so a 320 by 240 client
  // area needs a 328 by 274 window.
  constexpr int kSizing = 2 * 4, kFixed = 2 * 3, kCaption = 26, kToolCaption = 22;
  switch (style) {
    case bsNone: return {0, 0};
    case bsSingle: return {kFixed, kFixed + kCaption};
    case bsSizeable: return {kSizing, kSizing + kCaption};
    case bsDialog: return {kFixed, kFixed + kCaption};
    case bsToolWindow: return {kFixed, kFixed + kToolCaption};
    case bsSizeToolWin: return {kSizing, kSizing + kToolCaption};
  }
  // Reached only for a style outside the switch; such a form is treated as frameless.
  return {0, 0};
}

}  // namespace

// --- TForm ---

TForm::TForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  // The frame is cached so a later BorderStyle change can still recover the client size measured
  // with the old frame.
  const FrameSize frame = FrameFor(BorderStyle);
  frameWidth_ = frame.width;
  frameHeight_ = frame.height;
  Visible.SetQuietly(false);
  ParentColor.SetQuietly(false);
  ParentFont.SetQuietly(false);
  // Width and Height include the frame, so the client area starts at 320 by 240.
  Width.SetQuietly(320 + frameWidth_);
  Height.SetQuietly(240 + frameHeight_);
  if (Application) Application->FormAdded(this);
}

TForm::~TForm() {
  // The backend is told first, then the application drops the form from its lists.
  if (UiBackend* backend = Backend()) backend->FormDestroyed(this);
  if (Application) Application->FormDestroyed(this);
}

int TForm::FrameWidth() const { return FrameFor(BorderStyle).width; }
int TForm::FrameHeight() const { return FrameFor(BorderStyle).height; }
// Clamped at 0 for a form narrower than its own frame.
int TForm::ClientWidth() const { return std::max(0, Width - FrameWidth()); }
int TForm::ClientHeight() const { return std::max(0, Height - FrameHeight()); }

// Sets the outer size: a 400 by 300 client area with a fixed frame becomes 406 by 332.
void TForm::SetClientSize(int width, int height) {
  Width = width + FrameWidth();
  Height = height + FrameHeight();
}

void TForm::DoCreate() {
  // created_ makes OnCreate run at most once however often DoCreate is called.
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TForm::Show() {
  // Assigning Visible goes through Changed, which runs OnShow and then ShowWindow; an already
  // visible form skips OnShow and only goes through ShowWindow again.
  if (!Visible) {
    Visible = true;  // Changed() shows the window
    return;
  }
  ShowWindow();
}

void TForm::Hide() { Visible = false; }

void TForm::Close() {
  // OnClose runs in both cases; closing the main form ends the Run loop instead of hiding it.
  if (OnClose) OnClose(this);
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else
    Hide();
}

bool TForm::Active() const { return Application && Application->ActiveForm() == this; }

void TForm::Print(const std::function<void()>& pictureTaken) {
  UiBackend* backend = Backend();
  if (!backend) throw Exception("Yazdırılamadı: pencere sistemi yok.");
  // The windows answer while a page is sent, the print buttons too.
  if (Application->printing_)
    throw Exception("Bir sayfa şu an yazıcıya gönderiliyor; bu yazdırma isteği alınmadı. O sayfanın gönderilmesi bitmeden başka bir sayfa yazdırılamaz.");
  bool& printing = Application->printing_;
  printing = true;
  // Clears the flag when PrintForm returns or throws, so a failed print does not block every later
  // one.
  struct Done {
    bool& printing;
    ~Done() { printing = false; }
  } done{printing};
  backend->PrintForm(this, pictureTaken);
}

namespace {

// Every windowed control of `parent`, in the order Tab walks them.
void CollectInTabOrder(const TWinControl* parent, std::vector<TWinControl*>& out) {
  // Depth first: each control comes right before its own windowed children.
  for (TWinControl* control : parent->TabList()) {
    out.push_back(control);
    CollectInTabOrder(control, out);
  }
}

// The tab stop that can take the focus next after `from` (before it, going back), round the
// end; from a control not in the list, the first (or last). nullptr when there is none.
TWinControl* NextTabStop(const TForm* form, const TWinControl* from, bool forward) {
  std::vector<TWinControl*> all;
  CollectInTabOrder(form, all);
  const int n = static_cast<int>(all.size());
  const auto it = std::find(all.begin(), all.end(), from);
  // A missing `from` starts just outside the list: -1 going forward makes the first step land on
  // index 0, n going back lands on n - 1.
  const int start = it != all.end() ? static_cast<int>(it - all.begin()) : (forward ? -1 : n);
  for (int step = 1; step <= n; ++step) {
    // Adding n before the second modulo keeps backward indices non-negative; with n = 0 the loop
    // never runs, so there is no modulo by zero.
    const int i = ((forward ? start + step : start - step) % n + n) % n;
    if (all[i]->TabStop && all[i]->CanFocus()) return all[i];
  }
  return nullptr;
}

// Scrolls the scroll box `area` so that `control`, somewhere inside it, shows whole, or at
// least its top-left corner.
void ScrollInView(TScrollBox* area, const TControl* control) {
  int x = 0, y = 0;
  // Sums each control's offset up to the scroll box, taking off the scroll position of every
  // container in between to get the position inside the box's scrolled content.
  for (const TControl* c = control; c && c != area; c = c->Parent.get()) {
    x += c->Left;
    y += c->Top;
    if (TWinControl* parent = c->Parent; parent && parent != area) {
      x -= parent->ScrollX();
      y -= parent->ScrollY();
    }
  }
  // Two pixels per side are taken off the visible size when the box has a border.
  const int border = area->BorderStyle != bsNone ? 2 * 2 : 0;
  auto scroll = [](TControlScrollBar* bar, int start, int size, int view) {
    if (!bar->Visible) return;
    int position = bar->Position;
    // Brings the far end into view first, then the start, so a control larger than the view shows
    // its start: start 500, size 40, view 300 moves position 0 to 240.
    if (start + size > position + view) position = start + size - view;
    if (start < position) position = start;
    bar->Position = std::max(0, position);
  };
  // A box that neither scrolls on its own nor has a scroll range set is left alone.
  if (!area->AutoScroll && area->VertScrollBar->Range == 0 && area->HorzScrollBar->Range == 0) return;
  scroll(area->HorzScrollBar, x, control->Width, area->ClientWidth() - border);
  scroll(area->VertScrollBar, y, control->Height, area->ClientHeight() - border);
}

// Whether `inner` is `outer` or lies inside it.
bool IsOrHolds(const TControl* outer, const TControl* inner) {
  for (const TControl* c = inner; c; c = c->Parent.get())
    if (c == outer) return true;
  return false;
}

}  // namespace

void TForm::SetActiveControl(TWinControl* control) {
  // Any explicit choice of a control drops the one remembered by FocusLeaving.
  if (control) focusLost_ = nullptr;
  if (control == activeControl_) return;
  if (activeControl_) activeControl_->Invalidate();
  activeControl_ = control;
  if (!control) return;
  control->Invalidate();
  // Every scroll box among the ancestors scrolls, innermost first.
  for (TWinControl* parent = control->Parent; parent; parent = parent->Parent)
    if (auto* box = dynamic_cast<TScrollBox*>(parent)) ScrollInView(box, control);
}

void TForm::FocusFirst() {
  if (!activeControl_) SetActiveControl(NextTabStop(this, nullptr, true));
}

void TForm::SelectNext(bool forward) { SetActiveControl(NextTabStop(this, activeControl_, forward)); }

void TForm::FocusLeaving(TControl* control) {
  // Acts only when `control` is or holds the focused control; focus moves to the next tab stop,
  // and if there is none the old control is kept for FocusReturning.
  if (!IsOrHolds(control, activeControl_)) return;
  TWinControl* leaving = activeControl_;
  SetActiveControl(NextTabStop(this, activeControl_, true));
  if (!activeControl_) focusLost_ = leaving;
}

TWinControl* TForm::FocusComingBack(const TControl* control) const {
  // Gives back the remembered control only while no control has focus, when it lies inside
  // `control` and when it and every container up to the form are visible and enabled.
  if (activeControl_ || !focusLost_ || !IsOrHolds(control, focusLost_)) return nullptr;
  for (const TControl* c = focusLost_; c != this; c = c->Parent.get())
    if (!c || !c->Visible || !c->Enabled) return nullptr;
  return focusLost_;
}

void TForm::FocusReturning(TControl* control) {
  if (TWinControl* back = FocusComingBack(control)) SetActiveControl(back);
}

void TForm::SelectNextSibling(bool forward) {
  TWinControl* from = activeControl_;
  TWinControl* parent = from ? from->Parent.get() : nullptr;
  if (!parent) return;
  const std::vector<TWinControl*>& all = parent->TabList();
  const int n = static_cast<int>(all.size());
  // A control missing from the list gives start = n, which the modulo below still maps into the
  // list.
  const int start = static_cast<int>(std::find(all.begin(), all.end(), from) - all.begin());
  // Stops before n so the active control itself is never picked; controls that take focus when
  // pressed count here as well as tab stops.
  for (int step = 1; step < n; ++step) {
    TWinControl* next = all[((forward ? start + step : start - step) % n + n) % n];
    if ((next->TabStop || next->TakesFocusOnPress()) && next->CanFocus()) {
      SetActiveControl(next);
      return;
    }
  }
}

void TForm::NoteKeyboardUsed() {
  // Only the first call repaints the focused control.
  if (keyboardUsed_) return;
  keyboardUsed_ = true;
  if (activeControl_) activeControl_->Invalidate();
}

void TForm::CenterOnDesktop() {
  // Clamped at 0 so a form larger than the screen keeps its top-left corner on it.
  Left = std::max(0, (Screen->Width() - Width) / 2);
  Top = std::max(0, (Screen->Height() - Height) / 2);
}

void TForm::ShowWindow() {
  // Placement happens only on the first show; later shows keep the current position.
  if (!shownOnce_) {
    shownOnce_ = true;
    if (Position == poDesktopCenter || Position == poScreenCenter) {
      CenterOnDesktop();
    } else if (Position == poMainFormCenter) {
      TForm* main = Application ? Application->MainForm() : nullptr;
      // With no main form, or when this is the main form, it is centred on the desktop instead.
      if (main && main != this) {
        Left = std::max(0, main->Left + (main->Width - Width) / 2);
        Top = std::max(0, main->Top + (main->Height - Height) / 2);
      } else {
        CenterOnDesktop();
      }
    }
  }
  if (UiBackend* backend = Backend()) backend->ShowForm(this);
}

void TForm::HideWindow() {
  if (UiBackend* backend = Backend()) backend->HideForm(this);
}

void TForm::Changed(const void* property) {
  TScrollingWinControl::Changed(property);
  // An explicit size change clears sizeCutToScreen_.
  if (property == &Width || property == &Height) sizeCutToScreen_ = false;
  if (property == &Visible) {
    if (Visible) {
      if (OnShow) OnShow(this);
      ShowWindow();
    } else
      HideWindow();
  } else if (property == &BorderStyle) {
    // The client area keeps its size; the outer size follows the new frame.
    const int clientWidth = Width - frameWidth_, clientHeight = Height - frameHeight_;
    // frameWidth_ still held the old frame when the client size was read above: bsSizeable to
    // bsDialog with a 320 wide client area takes Width from 328 to 326.
    frameWidth_ = FrameWidth();
    frameHeight_ = FrameHeight();
    SetClientSize(clientWidth, clientHeight);
  }
}

// --- TApplication ---

TApplication* Application = new TApplication();

namespace {
TScreen screenInstance;

// The form a timer belongs to, through its owners; nullptr for none.
TForm* FormOwning(const TComponent* component) {
  // Walks up the owner chain to the nearest form.
  for (TComponent* owner = component->Owner(); owner; owner = owner->Owner())
    if (auto* form = dynamic_cast<TForm*>(owner)) return form;
  return nullptr;
}
}
TScreen* Screen = &screenInstance;

void ResetApplication() {
  // Deleting the application destroys everything it owns before a fresh one is made.
  delete Application;
  Application = new TApplication();
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  // The forms and their timers report back while they go, so they go while our lists exist.
  DestroyComponents();
}

void TApplication::FormAdded(TForm* form) { forms_.push_back(form); }

void TApplication::FormCreated(TForm* form) {
  // The first form whose creation is reported becomes the main form.
  if (!mainForm_) mainForm_ = form;
  form->DoCreate();
}

void TApplication::NoteKeyDown(const HeldKey& held) {
  // A new press replaces an earlier record of the same key, so each key is held at most once.
  TakeKeyDown(held.key);
  heldKeys_.push_back(held);
}

TApplication::HeldKey TApplication::TakeKeyDown(TVirtualKey key) {
  auto it = std::find_if(heldKeys_.begin(), heldKeys_.end(), [&](const HeldKey& h) { return h.key == key; });
  // A key that is not held gives a default HeldKey.
  if (it == heldKeys_.end()) return {};
  const HeldKey held = *it;
  heldKeys_.erase(it);
  return held;
}

const TApplication::HeldKey* TApplication::FindHeldKey(TVirtualKey key) const {
  for (const HeldKey& held : heldKeys_)
    if (held.key == key) return &held;
  return nullptr;
}

void TApplication::ForgetKeysHeldIn(const TForm* form) {
  // The records are gathered first and repainted only after they are all erased.
  std::vector<HeldKey> forgotten;
  std::erase_if(heldKeys_, [&](const HeldKey& held) {
    if (held.form != form) return false;
    forgotten.push_back(held);
    return true;
  });
  for (const HeldKey& held : forgotten)
    if (held.control) held.control->Invalidate();
}

TWinControl* TApplication::HeldBySpace() const {
  const HeldKey* held = FindHeldKey(VK_SPACE);
  // Only a space held on the control that still has its form's focus counts, and only when that
  // control reacts to space.
  if (!held || !held->control || !held->form || held->form->ActiveControl() != held->control) return nullptr;
  return held->control->PressedBySpace() ? held->control : nullptr;
}

void TApplication::ControlGone(const TWinControl* control) {
  for (HeldKey& held : heldKeys_) {
    // The records stay, with their pointers cleared, so a later release of the key still finds its
    // record.
    if (held.control == control) held.control = nullptr;
    if (held.form == control) held.form = nullptr;
  }
}

// AtWork pushes on construction and pops the last entry on destruction, acting as a stack.
TApplication::AtWork::AtWork(TForm* form) { Application->atWork_.push_back(form); }

TApplication::AtWork::~AtWork() {
  if (Application && !Application->atWork_.empty()) Application->atWork_.pop_back();
}

void TApplication::FormDestroyed(TForm* form) {
  // A destroyed form is replaced by nullptr rather than removed, so each AtWork still pops its own
  // entry.
  std::replace(atWork_.begin(), atWork_.end(), form, static_cast<TForm*>(nullptr));
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
  if (activeForm_ == form) activeForm_ = nullptr;
}

void TApplication::NoteActiveForm(TForm* form) {
  if (form == activeForm_) return;
  // The old form's focused control is repainted, then the new form gets its first tab stop if
  // nothing has focus yet.
  if (activeForm_ && activeForm_->ActiveControl()) activeForm_->ActiveControl()->Invalidate();
  activeForm_ = form;
  if (!form) return;
  form->FocusFirst();
  if (form->ActiveControl()) form->ActiveControl()->Invalidate();
}

void TApplication::NoteActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (activeForm_ && activeForm_->ActiveControl()) activeForm_->ActiveControl()->Invalidate();
}

void TApplication::RegisterTimer(TTimer* timer) { timers_.push_back(timer); }

void TApplication::UnregisterTimer(TTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

// Returns the earliest due time left after firing, or -1 when no timer is due or there is no
// backend; a negative DueAt marks a stopped timer.
std::int64_t TApplication::FireDueTimers() {
  UiBackend* backend = Backend();
  if (!backend) return -1;
  const std::int64_t now = backend->NowMs();
  // One at a time, earliest first, looking again after each: a handler may stop, restart or
  // delete any timer.
  for (;;) {
    TTimer* next = nullptr;
    for (TTimer* timer : timers_) {
      const std::int64_t due = timer->DueAt();
      // Strict < keeps the first listed timer among ties.
      if (due >= 0 && due <= now && (!next || due < next->DueAt())) next = timer;
    }
    if (!next) break;
    // Each handler runs through HandleEvent with the form owning the timer, or nullptr.
    HandleEvent(FormOwning(next), [&] { next->Fire(now); });
  }
  std::int64_t earliest = -1;
  for (TTimer* timer : timers_) {
    const std::int64_t due = timer->DueAt();
    if (due >= 0 && (earliest < 0 || due < earliest)) earliest = due;
  }
  return earliest;
}

bool TApplication::RunEndedWork() {
  // Runs at most one ended piece of work per call; returns whether there was one.
  std::function<void()> done = aside::TakeEnded();
  if (!done) return false;
  HandleEvent(done);
  return true;
}

void TApplication::ProcessMessages() {
  if (UiBackend* backend = Backend()) backend->ProcessMessages();
}

void TApplication::Run() {
  // Terminate called before Run makes it return without showing anything; losing the backend also
  // ends the loop.
  if (terminated_) return;
  if (mainForm_) mainForm_->Show();
  while (!terminated_) {
    UiBackend* backend = Backend();
    if (!backend) break;
    backend->WaitForEvents();
  }
}

void TApplication::Terminate() { terminated_ = true; }

void TApplication::ShowException(const std::exception& e) {
  if (UiBackend* backend = Backend())
    backend->ShowError(e.what());
  else
    std::fprintf(stderr, "%s\n", e.what());
}

// --- Screen, message boxes, file dialogs ---

int TScreen::Width() const {
  UiBackend* backend = Backend();
  // Without a backend the screen is taken as 1280 by 1024.
  return backend ? backend->ScreenWidth() : 1280;
}

int TScreen::Height() const {
  UiBackend* backend = Backend();
  return backend ? backend->ScreenHeight() : 1024;
}

BoxOwner ChooseBoxOwner(bool askingOnScreen, bool dialogRunning, bool activeOnScreen, bool mainOnScreen) {
  // Owners in falling priority: the asking form, a running dialog, the active form, the main form.
  if (askingOnScreen) return BoxOwner::kAsking;
  if (dialogRunning) return BoxOwner::kDialog;
  if (activeOnScreen) return BoxOwner::kActive;
  return mainOnScreen ? BoxOwner::kMain : BoxOwner::kNone;
}

void ShowMessage(const std::string& Msg) {
  if (UiBackend* backend = Backend())
    backend->ShowMessage(Msg);
  else
    std::fprintf(stderr, "%s\n", Msg.c_str());
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int /*HelpCtx*/) {
  UiBackend* backend = Backend();
  // Without a backend the answer is mrCancel.
  return backend ? backend->MessageDlg(Msg, DlgType, Buttons) : mrCancel;
}

bool TOpenDialog::Execute() {
  UiBackend* backend = Backend();
  // False when there is no backend.
  return backend && backend->ExecuteFileDialog(*this);
}
