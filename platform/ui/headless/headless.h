#pragma once
// The test backend: no display, a fake clock, scripted answers for dialogs and a record of
// what the program asked. User input enters through the same funnels (events.h) as with real
// windows, so a test clicks exactly where a user would.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"

class HeadlessBackend : public UiBackend {
 public:
  struct DialogRecord {
    std::string text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
  };
  struct FileDialogRecord {
    std::string title, filter, initialDir, defaultExt, fileName;
    bool save = false;
  };

  // Installs itself; the base destructor uninstalls it.
  HeadlessBackend();

  // --- Clock: moves time on, firing the timers due on the way in due order.
  void Advance(std::int64_t ms);

  // --- Dialog answers, used first in first out. A dialog with no answer queued is recorded
  // in UnexpectedDialogs() and answered mrCancel / cancelled, so the test can fail on it.
  void QueueAnswer(int modalResult) { answers_.push_back(modalResult); }
  void QueueFileName(const std::string& fileName) { files_.push_back({true, fileName}); }
  void QueueCancel() { files_.push_back({false, {}}); }
  const std::vector<std::string>& Messages() const { return messages_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  const std::vector<DialogRecord>& Dialogs() const { return dialogs_; }
  const std::vector<FileDialogRecord>& FileDialogs() const { return fileDialogs_; }
  const std::vector<std::string>& UnexpectedDialogs() const { return unexpected_; }
  // The form each message, question and error box belonged to, in the order they came, as the
  // real backend chooses it (ChooseBoxOwner; no dialog runs here); nullptr for none.
  const std::vector<TForm*>& BoxOwners() const { return boxOwners_; }

  // --- Printing: each TForm::Print is recorded instead of printed, with what the page shows:
  // every control visible at that moment, in paint order, cut to its parents and the client area.
  struct PrintedControl {
    TControl* control;
    int left, top, width, height;  // in the client area
    TColor color, fontColor;
    std::string caption;
  };
  struct PrintRecord {
    TForm* form;
    int width, height, pixelsPerInch;
    TColor color;
    std::vector<PrintedControl> controls;
    // The control as printed, or nullptr when it was not on the page.
    const PrintedControl* Find(const TControl* control) const;
  };
  const std::vector<PrintRecord>& Prints() const { return prints_; }
  // The next print fails with this message, as a missing printer would.
  void FailNextPrint(const std::string& message) { printFailures_.push_back(message); }
  // Runs while the next print's page is being sent, as the event loop runs the user's clicks then.
  void DuringNextPrint(std::function<void()> action) { duringPrint_ = std::move(action); }

  // --- User input, routed as the real backend routes it; repaints afterwards.
  void ClickAt(TForm* form, int x, int y);
  void Click(TControl* control);
  void ClickUpDown(TUpDown* upDown, TUDBtnType button);
  void ClickTab(TPageControl* pages, int index);
  // A press and release at the fake clock's present time, through the double-click rule: a
  // second one within the double-click time is a double click where the control takes one.
  void PressAt(TForm* form, int x, int y);
  void DblClickAt(TForm* form, int x, int y);  // two presses at once
  // Keys typed into the active form, as the keyboard sends them: a press and a release, or each
  // on its own, and the repeats of a key held down.
  void Key(TVirtualKey key, TShiftState shift = 0);
  void KeyDown(TVirtualKey key, TShiftState shift = 0);
  void KeyRepeat(TVirtualKey key, TShiftState shift = 0);
  void KeyUp(TVirtualKey key, TShiftState shift = 0);
  void Activate(TForm* form);
  void CloseByUser(TForm* form);
  // Work for the event loop: runs on the next ProcessMessages or WaitForEvents.
  void Post(std::function<void()> action) { posted_.push_back(std::move(action)); }

  // --- Repaint accounting.
  int RepaintRequests() const { return repaintRequests_; }  // ControlChanged calls
  int Repaints() const { return repaints_; }                // passes that painted something
  int LastRepaintSize() const { return lastRepaintSize_; }  // controls painted by the last pass
  bool RepaintPending(TControl* control) const { return dirty_.count(control) != 0; }
  int PendingRepaints() const { return static_cast<int>(dirty_.size()); }
  // The event loop's paint step: paints every changed control at once. Controls that draw
  // themselves (grids, data-aware texts) run their drawing here; tests read it from their
  // Canvas->Ops().
  void Flush();

  // --- Windows: shown forms from bottom to top, and how often each was shown.
  const std::vector<TForm*>& ShownForms() const { return stack_; }
  bool IsShown(const TForm* form) const;
  int ShowCount(const TForm* form) const;
  TForm* Active() const { return Application->ActiveForm(); }
  void SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }

  // --- UiBackend
  void ShowForm(TForm* form) override;
  void HideForm(TForm* form) override;
  void ControlChanged(TControl* control) override;
  void FormDestroyed(TForm* form) override;
  void ControlDestroyed(TControl* control) override;
  void ProcessMessages() override;
  // Runs posted work or the `done` of ended work aside; else, while work aside is pending, waits
  // a moment of real time for it; else moves the clock to the next timer; with none of these,
  // nothing could ever happen, so it ends the loop (Application->Terminate) instead of hanging
  // the test.
  void WaitForEvents() override;
  void WaitForEventsAtMost(int maxWaitMs) override;
  std::int64_t NowMs() override { return now_; }
  void ShowMessage(const std::string& text) override {
    NoteBoxOwner();
    messages_.push_back(text);
  }
  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  bool ExecuteFileDialog(TOpenDialog& dialog) override;
  void ShowError(const std::string& text) override {
    NoteBoxOwner();
    errors_.push_back(text);
  }
  void PrintForm(TForm* form, const std::function<void()>& pictureTaken) override;
  // Deterministic metrics: 0.6 of the pixel height per character, pixel height + 2 high.
  TextSize MeasureText(const TFont& font, const std::string& text) override;
  int ScreenWidth() override { return screenWidth_; }
  int ScreenHeight() override { return screenHeight_; }

 private:
  struct FileAnswer {
    bool chosen;
    std::string fileName;
  };
  void NoteBoxOwner();
  bool RunPosted();
  bool RunEndedWork();
  void MarkSelfPainted(TWinControl* parent);
  void RemoveFromStack(TForm* form);

  std::int64_t now_ = 0;
  std::deque<int> answers_;
  std::deque<FileAnswer> files_;
  std::deque<std::function<void()>> posted_;
  std::vector<std::string> messages_, errors_, unexpected_;
  std::vector<TForm*> boxOwners_;
  std::vector<DialogRecord> dialogs_;
  std::vector<PrintRecord> prints_;
  std::deque<std::string> printFailures_;
  std::function<void()> duringPrint_;
  std::vector<FileDialogRecord> fileDialogs_;
  std::unordered_set<TControl*> dirty_;
  int repaintRequests_ = 0, repaints_ = 0, lastRepaintSize_ = 0;
  std::vector<TForm*> stack_;
  std::vector<std::pair<const TForm*, int>> showCounts_;
  int screenWidth_ = 1280, screenHeight_ = 1024;
};

// A fresh application object and headless backend for one test; both go at the end.
class HeadlessSession {
 public:
  HeadlessSession() { ResetApplication(); }
  ~HeadlessSession() { ResetApplication(); }  // forms go while the backend still hears of it
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;
  HeadlessBackend ui;
};
