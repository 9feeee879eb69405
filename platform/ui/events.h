#pragma once
// The one funnel per kind of user event. Backends call these and nothing else to deliver what
// the user did; every handler runs inside Application->HandleEvent.
#include <cstdint>

#include "platform/ui/forms.h"

// A press and release at (x, y) of the form's client area: routed by TWinControl::ControlAtPoint.
void DispatchClick(TForm* form, int x, int y);
// A left press at (x, y) at `timeMs` on a clock that never goes back. A second press within
// kDoubleClickMs and kDoubleClickSlop pixels of the first is a double click, sent here to the
// control under it, unless that control takes a quick second press as one more click. Returns
// true when the press was taken as a double click; otherwise the backend sends the click when
// the button is released.
constexpr std::int64_t kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 2;
bool DispatchPress(TForm* form, int x, int y, std::int64_t timeMs);
// The rule itself, for a window of the backend's own (a file dialog's list): whether `press`
// makes a double click with the press before it.
bool IsSecondPressOfDoubleClick(const TApplication::Press& before, const TApplication::Press& press);
// Clicks a control as a user would: at its centre, or at (x, y) of the control, through the
// same routing.
void ClickControl(TControl* control);
void ClickControlAt(TControl* control, int x, int y);
// A click in the middle of one arrow of an up-down, or of one tab of a page control.
void ClickUpDown(TUpDown* upDown, TUDBtnType button);
void ClickTab(TPageControl* pages, int index);
void DispatchActivate(TForm* form);
// The form's window lost the keyboard: the keys held down in it are forgotten, so letting them go
// presses nothing, and a control held pushed in by Space is drawn up.
void DispatchKeyboardLost(TForm* form);
// The user asked to close the window (title bar button).
void DispatchClose(TForm* form);
// The user resized the window to this client size.
void DispatchResize(TForm* form, int clientWidth, int clientHeight);
// The backend fitted the window into the screen at this client size: the model learns it as it
// learns a resize, but as a size cut to the screen (TForm::SizeCutToScreen) when it differs.
void DispatchScreenFit(TForm* form, int clientWidth, int clientHeight);
// The user scrolled a scroll box or an auto-scrolling form.
void DispatchScroll(TScrollingWinControl* control, int x, int y);

// A key of the active form's window went down, repeats while held, or was let go. The backend
// tells a repeat (the key held, not pressed anew) from a press. Keys go to the form's focused
// control while it can take them: Tab and Shift+Tab move the focus, Ctrl+Tab and
// Ctrl+Shift+Tab turn the page control holding the focus (else the form's only page control),
// Enter presses a focused button, Space clicks the focused control it was pressed on when let
// go there, the arrows on a control that takes none itself move the focus among its parent's
// controls (TForm::SelectNextSibling), other keys go to the control's KeyDown. A key repeats,
// or is let go, to any effect only in the form it went down in: one held across a window's
// show does nothing in it.
enum class KeyAction { kPress, kRepeat, kRelease };
void DispatchKey(TForm* form, TVirtualKey key, TShiftState shift, KeyAction action);
