#pragma once
// What the widget model needs of a backend. Exactly one is installed at a time: the real-window
// backend in the programs, the headless one in tests.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/forms.h"

struct TextSize {
  int width = 0;
  int height = 0;
};

class UiBackend {
 public:
  // A backend being destroyed uninstalls itself.
  virtual ~UiBackend();

  // Forms: create peers on the first show (replaying every property), map, raise, activate.
  // Activation goes back into the model through DispatchActivate; so does the activation of
  // the window below one that is hidden.
  virtual void ShowForm(TForm* form) = 0;
  virtual void HideForm(TForm* form) = 0;
  // A property of the control changed; repaint it after the running handler returns. Comes for
  // every real change, often many times per control in one handler: keep a set, paint once.
  // May come while the control is still being constructed: only note the pointer.
  // A control that is a CanvasPaintedControl (grids, data-aware texts) is painted by replaying
  // its PaintNow(), which may run the program's drawing handlers.
  virtual void ControlChanged(TControl* control) = 0;
  // The form is being destroyed, before its controls: it leaves every window list now, while it
  // is still a form (a control's own report comes when only its TControl part is left).
  virtual void FormDestroyed(TForm* form) = 0;
  // The control is being destroyed: drop everything that refers to it. A parent's children
  // are destroyed (and reported) before the parent.
  virtual void ControlDestroyed(TControl* control) = 0;

  // The event loop: handle what is pending without waiting ...
  virtual void ProcessMessages() = 0;
  // ... or wait for the next event or due timer and handle it.
  virtual void WaitForEvents() = 0;
  // ... or wait at most this long: the turn taken by a caller waiting on work aside (aside.h).
  virtual void WaitForEventsAtMost(int maxWaitMs) = 0;
  virtual std::int64_t NowMs() = 0;

  virtual void ShowMessage(const std::string& text) = 0;
  virtual int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
  virtual bool ExecuteFileDialog(TOpenDialog& dialog) = 0;
  virtual void ShowError(const std::string& text) = 0;

  // The form print operation (TForm::Print): the client area as painted, one page on the default
  // printer; throws Exception with a Turkish message when that fails. `pictureTaken` (if any) runs
  // once the picture is taken, before the page is sent.
  virtual void PrintForm(TForm* form, const std::function<void()>& pictureTaken) = 0;

  virtual TextSize MeasureText(const TFont& font, const std::string& text) = 0;
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
};

// Installing replaces the previous backend; the model calls nothing while none is installed.
// The installed backend's event loop is also the pump of every wait on work aside.
void SetBackend(UiBackend* backend);
UiBackend* Backend();
