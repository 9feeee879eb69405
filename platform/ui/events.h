#pragma once
// The one funnel per kind of user event. Backends call these and nothing else to deliver what
// the user did; every handler runs inside Application->HandleEvent.
#include "platform/ui/forms.h"

// A press and release at (x, y) of the form's client area: routed by TWinControl::ControlAtPoint.
void DispatchClick(TForm* form, int x, int y);
void DispatchDblClick(TForm* form, int x, int y);
// Clicks a control as a user would: at its centre, or at (x, y) of the control, through the
// same routing.
void ClickControl(TControl* control);
void ClickControlAt(TControl* control, int x, int y);
// A click in the middle of one arrow of an up-down, or of one tab of a page control.
void ClickUpDown(TUpDown* upDown, TUDBtnType button);
void ClickTab(TPageControl* pages, int index);
void DispatchActivate(TForm* form);
// The user asked to close the window (title bar button).
void DispatchClose(TForm* form);
// The user resized the window to this client size.
void DispatchResize(TForm* form, int clientWidth, int clientHeight);
// The user scrolled a scroll box or an auto-scrolling form.
void DispatchScroll(TScrollingWinControl* control, int x, int y);
