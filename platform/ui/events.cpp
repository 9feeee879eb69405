/*
 * Turns what a backend reports (presses, clicks, key strokes, resizes, scrolls, activation and
 * close requests) into calls on the form model. Pointer events go through Target, which finds the
 * control under a client-area point, then FocusOnPress and LocalPoint, which converts the point to
 * that control's coordinates. State shared between calls lives in Application: the last press for
 * double clicks, the keys held down with the form and control they went down in, and the active
 * form. A key's press must be recorded by DispatchKey before its repeats or its release do
 * anything. Handlers that run control code are wrapped in Application->HandleEvent.
 */
#include "platform/ui/events.h"

#include <cstdlib>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/canvas.h"

namespace {

// A null form counts as taking no input, so every caller can pass a form unchecked.
bool TakesInput(const TForm* form) { return form && form->Visible && form->Enabled; }

// The control a press at (x, y) of the form's client area reaches, or nullptr.
TControl* Target(TForm* form, int x, int y) {
  if (!TakesInput(form)) return nullptr;
  // The range is half-open: x == ClientWidth() already lies outside and reaches no control.
  if (x < 0 || y < 0 || x >= form->ClientWidth() || y >= form->ClientHeight()) return nullptr;
  return form->ControlAtPoint(x, y);
}

// (x, y) of the form's client area in the control's own coordinates.
TPoint LocalPoint(const TControl* control, int x, int y) {
  int left = 0, top = 0;
  control->PositionInForm(left, top);
  // A control placed at (30, 40) in the form turns a press at (35, 50) into (5, 10).
  return {x - left, y - top};
}

// A press moves the focus to the controls that take it so.
void FocusOnPress(TControl* target) {
  // Only windowed controls can take the focus; the static_cast below relies on this check.
  if (!target->IsWindowed()) return;
  auto* control = static_cast<TWinControl*>(target);
  if (control->TakesFocusOnPress()) control->SetFocus();
}

}  // namespace

void DispatchClick(TForm* form, int x, int y) {
  TControl* target = Target(form, x, y);
  if (!target) return;
  // The focus moves before MouseClick runs, so the handler already sees the new focus.
  FocusOnPress(target);
  const TPoint at = LocalPoint(target, x, y);
  Application->HandleEvent(form, [&] { target->MouseClick(at.X, at.Y); });
}

bool IsSecondPressOfDoubleClick(const TApplication::Press& before, const TApplication::Press& press) {
  // A later time is required, so a press stamped before the last one never pairs with it. Example:
  // a first press at 1000 ms at (10, 10) and a second at 1400 ms at (12, 9) make a double click
  // (400 <= 500, dx 2 <= 2, dy 1); the same second press at (13, 10) does not (dx 3).
  return before.form == press.form && press.timeMs >= before.timeMs &&
         press.timeMs - before.timeMs <= kDoubleClickMs && std::abs(press.x - before.x) <= kDoubleClickSlop &&
         std::abs(press.y - before.y) <= kDoubleClickSlop;
}

bool DispatchPress(TForm* form, int x, int y, std::int64_t timeMs) {
  // Measured against the last press before NotePress below replaces it.
  const bool quick = IsSecondPressOfDoubleClick(Application->LastPress(), {form, x, y, timeMs});
  TControl* target = Target(form, x, y);
  // Not a double click: this press becomes the first one the next press is measured against, and
  // false leaves the click to the release.
  if (!quick || !target || target->RepeatPressIsClick()) {
    Application->NotePress({form, x, y, timeMs});
    return false;
  }
  Application->NotePress({});  // a third press begins afresh
  FocusOnPress(target);
  const TPoint at = LocalPoint(target, x, y);
  Application->HandleEvent(form, [&] { target->MouseDblClick(at.X, at.Y); });
  return true;
}

void ClickControl(TControl* control) {
  // A form is centred by its client size because ClickControlAt gives the form itself offset (0,
  // 0); a 400 by 300 client area is clicked at (200, 150).
  if (auto* form = dynamic_cast<TForm*>(control))
    ClickControlAt(form, form->ClientWidth() / 2, form->ClientHeight() / 2);
  else if (control)
    ClickControlAt(control, control->Width / 2, control->Height / 2);
}

void ClickControlAt(TControl* control, int x, int y) {
  if (!control || !control->Showing()) return;
  TForm* form = control->ParentForm();
  if (!form) return;
  int left = 0, top = 0;
  // Other controls are shifted into the form's client coordinates, which DispatchClick expects.
  if (control != form) control->PositionInForm(left, top);
  DispatchClick(form, left + x, top + y);
}

void ClickUpDown(TUpDown* upDown, TUDBtnType button) {
  if (!upDown) return;
  const int w = upDown->Width, h = upDown->Height;
  const bool vertical = upDown->Orientation == udVertical;
  // Vertically, btNext is the upper arrow; horizontally, btNext is the right one, so the left
  // arrow is btPrev.
  const bool first = (button == btNext) == vertical;  // the upper or the left arrow
  // Each arrow is hit in the middle of its half: with h = 21 the upper arrow is clicked at y 5,
  // the lower at 10 + (21 - 10) / 2 = 15.
  if (vertical)
    ClickControlAt(upDown, w / 2, first ? h / 4 : h / 2 + (h - h / 2) / 2);
  else
    ClickControlAt(upDown, first ? w / 4 : w / 2 + (w - w / 2) / 2, h / 2);
}

void ClickTab(TPageControl* pages, int index) {
  if (!pages) return;
  if (index < 0 || index >= pages->PageCount()) return;
  const TRect tab = pages->TabRect(index);
  ClickControlAt(pages, tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2);
}

void DispatchActivate(TForm* form) {
  // An already active form gets no second OnActivate.
  if (!form || !form->Visible || Application->ActiveForm() == form) return;
  Application->NoteActiveForm(form);
  Application->HandleEvent(form, [&] {
    if (form->OnActivate) form->OnActivate(form);
  });
}

void DispatchKeyboardLost(TForm* form) {
  if (form) Application->ForgetKeysHeldIn(form);
}

void DispatchClose(TForm* form) {
  if (form) Application->HandleEvent(form, [&] { form->Close(); });
}

namespace {

// The window already has this size: the model only learns it.
void LearnSize(TForm* form, int clientWidth, int clientHeight) {
  // The client size plus the frame gives the outer size; a 400-wide client area with a FrameWidth
  // of 8 gives Width 408.
  form->Width.SetQuietly(clientWidth + form->FrameWidth());
  form->Height.SetQuietly(clientHeight + form->FrameHeight());
  if (UiBackend* backend = Backend()) backend->ControlChanged(form);
}

}  // namespace

void DispatchResize(TForm* form, int clientWidth, int clientHeight) {
  if (!form) return;
  // A user resize clears the cut-to-screen mark, while a screen fit sets it only when the size
  // differs.
  form->SetSizeCutToScreen(false);
  LearnSize(form, clientWidth, clientHeight);
}

void DispatchScreenFit(TForm* form, int clientWidth, int clientHeight) {
  if (!form) return;
  if (clientWidth != form->ClientWidth() || clientHeight != form->ClientHeight()) form->SetSizeCutToScreen(true);
  LearnSize(form, clientWidth, clientHeight);
}

void DispatchScroll(TScrollingWinControl* control, int x, int y) {
  if (!control) return;
  // Both positions change quietly, and the backend is told once for the pair.
  control->HorzScrollBar->Position.SetQuietly(x);
  control->VertScrollBar->Position.SetQuietly(y);
  if (UiBackend* backend = Backend()) backend->ControlChanged(control);
}

namespace {

// The page control Ctrl+Tab turns: the one holding the focus, else the form's only one showing.
TPageControl* PagesToTurn(TForm* form, TWinControl* focused) {
  // The nearest page control at or above the focused control wins, even if others are on the form.
  for (TControl* c = focused; c; c = c->Parent.get())
    if (auto* pages = dynamic_cast<TPageControl*>(c)) return pages;
  TPageControl* only = nullptr;
  std::vector<TWinControl*> open{form};
  while (!open.empty()) {
    TWinControl* parent = open.back();
    open.pop_back();
    for (TWinControl* control : parent->TabList()) {
      // A control that cannot take the focus is skipped with everything inside it, since it is
      // never pushed onto open.
      if (!control->CanFocus()) continue;
      if (auto* pages = dynamic_cast<TPageControl*>(control)) {
        // A second focusable page control means there is no only one, so Ctrl+Tab turns nothing.
        if (only) return nullptr;
        only = pages;
      }
      open.push_back(control);
    }
  }
  return only;
}

void PressKey(TForm* form, TVirtualKey key, TShiftState shift, bool repeat) {
  TWinControl* focused = form->ActiveControl();
  if (focused && !focused->CanFocus()) focused = nullptr;  // no key reaches a hidden or disabled control
  // Any Alt combination, Alt+Tab included, does nothing here.
  if (shift & ssAlt) return;
  if (key == VK_TAB) {
    if (!(shift & ssCtrl)) {
      form->SelectNext(!(shift & ssShift));
    } else if (TPageControl* pages = PagesToTurn(form, focused)) {
      pages->SelectNextPage(!(shift & ssShift), true);
    }
    return;
  }
  // With Ctrl held, only Tab above has an effect.
  if (!focused || (shift & ssCtrl)) return;
  if (key == VK_RETURN) {
    // Repeats are ignored, so holding Enter clicks once.
    if (!repeat && focused->PressedByEnter()) focused->Click();
    return;
  }
  if (key == VK_SPACE) {
    // Space only redraws on the press; the click comes from ReleaseKey.
    if (!repeat && focused->PressedBySpace()) focused->Invalidate();  // drawn pushed in while held
    return;
  }
  const bool arrow = key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
  if (arrow && !focused->TakesArrows()) {
    form->SelectNextSibling(key == VK_RIGHT || key == VK_DOWN);
    return;
  }
  if (key != VK_NONE) focused->KeyDown(key, shift);
}

void ReleaseKey(TForm* form, TVirtualKey key) {
  // The held record is taken for any key's release, so each release clears its own record.
  const TApplication::HeldKey held = Application->TakeKeyDown(key);
  if (key != VK_SPACE || held.form != form || !held.control) return;
  held.control->Invalidate();
  TWinControl* focused = form->ActiveControl();
  // The click needs the Space's control to still hold the focus in a form that takes input;
  // otherwise the control is only drawn up.
  if (!TakesInput(form) || focused != held.control || !focused->CanFocus() || !focused->PressedBySpace()) return;
  Application->HandleEvent(form, [&] { focused->Click(); });
}

}  // namespace

void DispatchKey(TForm* form, TVirtualKey key, TShiftState shift, KeyAction action) {
  // Releases are handled even for a form that takes no input, so a control pushed in by Space is
  // still drawn up.
  if (action == KeyAction::kRelease) {
    if (form) ReleaseKey(form, key);
    return;
  }
  if (!TakesInput(form)) return;
  if (action == KeyAction::kPress) {
    // The focused control is recorded here, and ReleaseKey later compares it with the control
    // focused at release.
    Application->NoteKeyDown({key, form, form->ActiveControl()});
    form->NoteKeyboardUsed();
  } else {
    const TApplication::HeldKey* held = Application->FindHeldKey(key);
    if (!held || held->form != form) return;
  }
  Application->HandleEvent(form, [&] { PressKey(form, key, shift, action == KeyAction::kRepeat); });
}
