#pragma once
// Real windows on FLTK 1.3 under X11. Each form is one double-buffered window that draws the
// widget model's tree itself; only scroll bars are FLTK widgets. No FLTK type appears here.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/backend.h"

class FltkBackend final : public UiBackend {
 public:
  // Opens the X display ($DISPLAY); throws Exception when there is none.
  FltkBackend();
  ~FltkBackend() override;
  FltkBackend(const FltkBackend&) = delete;
  FltkBackend& operator=(const FltkBackend&) = delete;

  void ShowForm(TForm* form) override;
  void HideForm(TForm* form) override;
  void ControlChanged(TControl* control) override;
  void FormDestroyed(TForm* form) override;
  void ControlDestroyed(TControl* control) override;

  void ProcessMessages() override;
  void WaitForEvents() override;
  void WaitForEventsAtMost(int maxWaitMs) override;
  std::int64_t NowMs() override;

  void ShowMessage(const std::string& text) override;
  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  bool ExecuteFileDialog(TOpenDialog& dialog) override;
  void ShowError(const std::string& text) override;
  // Paints the form offscreen and prints the picture (platform/os/page_printer.h); closing the
  // form or ending the program meanwhile cancels the print.
  void PrintForm(TForm* form, const std::function<void()>& pictureTaken) override;

  TextSize MeasureText(const TFont& font, const std::string& text) override;
  int ScreenWidth() override;
  int ScreenHeight() override;

  // For tests, tools and benchmarks: the X window showing the form (0 while it has none) ...
  unsigned long WindowId(TForm* form) const;
  // ... one complete repaint of it, returning once the X server has drawn it ...
  void RepaintNow(TForm* form);
  // ... and the paint of whatever changed since the last one, likewise.
  void PaintPending();

  class Impl;

 private:
  void WaitAtMost(double seconds);
  std::unique_ptr<Impl> impl_;
};

// A program's entry on real windows: installs the backend, runs `start` (the program's WinMain)
// and ends the application while the backend still hears of its windows. Without a display the
// reason goes to stderr under `program`'s name and the result is 1.
int RunOnRealWindows(const char* program, int (*start)());
