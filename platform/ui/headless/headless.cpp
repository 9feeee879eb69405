/*
 * Drives the application for tests without a display. A fake millisecond clock moves only in
 * Advance and WaitForEvents, posted actions wait in a queue, and dialogs take scripted answers,
 * while shown forms, dialogs and prints are recorded. Each input method routes through the shared
 * dispatch funnels and then calls Flush, which paints every control marked since the last pass.
 * Shown forms sit in a bottom-to-top stack: showing a form puts it on top and activates it, and
 * hiding the active one activates the form below.
 */
#include "platform/ui/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/sysutils/aside.h"
#include "platform/ui/shown_area.h"

HeadlessBackend::HeadlessBackend() { SetBackend(this); }

// --- Clock and loop

void HeadlessBackend::Advance(std::int64_t ms) {
  // Negative ms are clamped to zero, so Advance never moves the clock backwards.
  const std::int64_t target = now_ + std::max<std::int64_t>(0, ms);
  // The loop treats a negative result as no timer pending, and any other result as the time the
  // next timer is due.
  std::int64_t next = Application->FireDueTimers();
  Flush();
  // With now_ 0, Advance(100) and timers due at 30 and 70, the clock steps to 30 and fires, then
  // to 70 and fires; a next time past 100 ends the loop and the clock lands on 100.
  while (next >= 0 && next <= target) {
    now_ = std::max(now_, next);
    next = Application->FireDueTimers();
    Flush();
  }
  now_ = target;
}

bool HeadlessBackend::RunPosted() {
  if (posted_.empty()) return false;
  // The action is moved out and popped before it runs, so anything it posts joins the queue for a
  // later call.
  std::function<void()> action = std::move(posted_.front());
  posted_.pop_front();
  Application->HandleEvent(action);
  Flush();
  return true;
}

bool HeadlessBackend::RunEndedWork() {
  if (!Application->RunEndedWork()) return false;
  Flush();
  return true;
}

void HeadlessBackend::ProcessMessages() {
  // Drains posted work and ended work until both are empty, then fires due timers once without
  // moving the clock.
  while (RunPosted() || RunEndedWork()) {
  }
  Application->FireDueTimers();
  Flush();
}

void HeadlessBackend::WaitForEvents() {
  if (RunPosted() || RunEndedWork()) return;
  if (aside::AnyStarted()) {  // real work on a real thread: give it real time, the clock stays
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return;
  }
  const std::int64_t next = Application->FireDueTimers();
  Flush();
  if (next < 0) {
    Application->Terminate();
    return;
  }
  // Jumps the clock to the next due timer and fires it; std::max keeps the clock from going back
  // when that time has already passed.
  now_ = std::max(now_, next);
  Application->FireDueTimers();
  Flush();
}

// Work aside is real work on a real thread: run what is posted and due, then give it a moment
// of real time (the fake clock stays where the test put it).
void HeadlessBackend::WaitForEventsAtMost(int maxWaitMs) {
  ProcessMessages();
  // Waits at most 2 ms of real time, however large maxWaitMs is.
  std::this_thread::sleep_for(std::chrono::milliseconds(std::min(maxWaitMs, 2)));
}

// --- Input

void HeadlessBackend::ClickAt(TForm* form, int x, int y) {
  DispatchClick(form, x, y);
  Flush();
}

void HeadlessBackend::Click(TControl* control) {
  ClickControl(control);
  Flush();
}

void HeadlessBackend::ClickUpDown(TUpDown* upDown, TUDBtnType button) {
  ::ClickUpDown(upDown, button);
  Flush();
}

void HeadlessBackend::ClickTab(TPageControl* pages, int index) {
  ::ClickTab(pages, index);
  Flush();
}

void HeadlessBackend::PressAt(TForm* form, int x, int y) {
  // A press that DispatchPress does not take becomes a plain click.
  if (!DispatchPress(form, x, y, now_)) DispatchClick(form, x, y);
  Flush();
}

void HeadlessBackend::DblClickAt(TForm* form, int x, int y) {
  // Both presses happen at the same now_, so the second one always falls within the double-click
  // time.
  PressAt(form, x, y);
  PressAt(form, x, y);
}

void HeadlessBackend::Key(TVirtualKey key, TShiftState shift) {
  KeyDown(key, shift);
  KeyUp(key, shift);
}

void HeadlessBackend::KeyDown(TVirtualKey key, TShiftState shift) {
  DispatchKey(Application->ActiveForm(), key, shift, KeyAction::kPress);
  Flush();
}

void HeadlessBackend::KeyRepeat(TVirtualKey key, TShiftState shift) {
  DispatchKey(Application->ActiveForm(), key, shift, KeyAction::kRepeat);
  Flush();
}

void HeadlessBackend::KeyUp(TVirtualKey key, TShiftState shift) {
  DispatchKey(Application->ActiveForm(), key, shift, KeyAction::kRelease);
  Flush();
}

void HeadlessBackend::Activate(TForm* form) {
  DispatchActivate(form);
  Flush();
}

void HeadlessBackend::CloseByUser(TForm* form) {
  DispatchClose(form);
  Flush();
}

// --- Repaint

void HeadlessBackend::ControlChanged(TControl* control) {
  // Only marks the control; painting waits for Flush. The set paints a control once however often
  // it asks, while RepaintRequests still counts every call.
  ++repaintRequests_;
  dirty_.insert(control);
}

void HeadlessBackend::FormDestroyed(TForm* form) {
  RemoveFromStack(form);
  // A form made later at the same address is a new window, never shown.
  std::erase_if(showCounts_, [&](const auto& entry) { return entry.first == form; });
}

// Unmarks a destroyed control so that the next Flush never reaches it.
void HeadlessBackend::ControlDestroyed(TControl* control) { dirty_.erase(control); }

void HeadlessBackend::Flush() {
  if (dirty_.empty()) return;
  ++repaints_;
  lastRepaintSize_ = static_cast<int>(dirty_.size());
  // Controls that draw themselves record their drawing now, as a real paint would run them;
  // what they change while drawing waits for the next pass.
  std::unordered_set<TControl*> painting;
  // The swap empties dirty_ before any drawing starts. Controls that are not Showing are dropped
  // from this pass rather than kept pending.
  painting.swap(dirty_);
  for (TControl* control : painting)
    if (auto* painted = dynamic_cast<CanvasPaintedControl*>(control); painted && control->Showing())
      painted->PaintNow();
}

void HeadlessBackend::MarkSelfPainted(TWinControl* parent) {
  // Walks the whole tree of windowed children, marking every self-painted control at any depth.
  for (TControl* child : parent->ChildList()) {
    if (dynamic_cast<CanvasPaintedControl*>(child)) dirty_.insert(child);
    if (auto* windowed = dynamic_cast<TWinControl*>(child)) MarkSelfPainted(windowed);
  }
}

// --- Windows

void HeadlessBackend::ShowForm(TForm* form) {
  MarkSelfPainted(form);  // drawn at the next flush, as a window's first paint draws all
  RemoveFromStack(form);
  stack_.push_back(form);
  // showCounts_ is a list searched by address, so the first show adds an entry with a count of 1
  // and every later show increments it.
  auto count = std::find_if(showCounts_.begin(), showCounts_.end(),
                            [&](const auto& entry) { return entry.first == form; });
  if (count == showCounts_.end())
    showCounts_.emplace_back(form, 1);
  else
    ++count->second;
  // A window that is shown takes the focus, as a window manager gives it.
  DispatchActivate(form);
}

void HeadlessBackend::HideForm(TForm* form) {
  RemoveFromStack(form);
  // Hiding a form that is not active leaves the focus where it is.
  if (Application->ActiveForm() != form) return;
  // The window below the hidden one becomes active.
  Application->NoteActiveForm(nullptr);
  if (!stack_.empty()) DispatchActivate(stack_.back());
}

void HeadlessBackend::RemoveFromStack(TForm* form) {
  stack_.erase(std::remove(stack_.begin(), stack_.end(), form), stack_.end());
}

bool HeadlessBackend::IsShown(const TForm* form) const {
  return std::find(stack_.begin(), stack_.end(), form) != stack_.end();
}

int HeadlessBackend::ShowCount(const TForm* form) const {
  for (const auto& [shown, count] : showCounts_)
    if (shown == form) return count;
  return 0;
}

// --- Dialogs

void HeadlessBackend::NoteBoxOwner() {
  TForm* asking = Application->FormAtWork();
  TForm* active = Application->ActiveForm();
  TForm* main = Application->MainForm();
  TForm* owner = nullptr;
  // Both kDialog and kNone record nullptr as the owner.
  switch (ChooseBoxOwner(IsShown(asking), false, IsShown(active), IsShown(main))) {
    case BoxOwner::kAsking: owner = asking; break;
    case BoxOwner::kActive: owner = active; break;
    case BoxOwner::kMain: owner = main; break;
    case BoxOwner::kDialog:
    case BoxOwner::kNone: break;
  }
  boxOwners_.push_back(owner);
}

int HeadlessBackend::MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  NoteBoxOwner();
  dialogs_.push_back({text, type, buttons});
  // Without a queued answer, the dialog is recorded as unexpected and answered mrCancel; it still
  // counts in Dialogs() and BoxOwners().
  if (answers_.empty()) {
    unexpected_.push_back(text);
    return mrCancel;
  }
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

bool HeadlessBackend::ExecuteFileDialog(TOpenDialog& dialog) {
  fileDialogs_.push_back({dialog.Title, dialog.Filter, dialog.InitialDir, dialog.DefaultExt,
                          dialog.FileName, dialog.IsSaveDialog()});
  if (files_.empty()) {
    // An untitled file dialog is recorded as unexpected under a generic name.
    unexpected_.push_back(dialog.Title.empty() ? std::string("file dialog") : dialog.Title);
    return false;
  }
  const FileAnswer answer = files_.front();
  files_.pop_front();
  // The dialog's FileName changes only when a file was chosen; a queued cancel leaves it as the
  // program set it.
  if (answer.chosen) dialog.FileName = answer.fileName;
  return answer.chosen;
}

// --- Printing

const HeadlessBackend::PrintedControl* HeadlessBackend::PrintRecord::Find(const TControl* control) const {
  for (const PrintedControl& printed : controls)
    if (printed.control == control) return &printed;
  return nullptr;
}

void HeadlessBackend::PrintForm(TForm* form, const std::function<void()>& pictureTaken) {
  PrintRecord record{form, form->ClientWidth(), form->ClientHeight(), form->PixelsPerInch, form->Color, {}};
  // This backend draws no borders or scroll bars: a control's children may show in all of it.
  ForEachShown(*form, -form->ScrollX(), -form->ScrollY(), {0, 0, record.width, record.height}, nullptr,
               [&record](const ShownControl& c) {
                 const Rect& s = c.visible;
                 if (s.Empty()) return;
                 TControl* control = c.control;
                 record.controls.push_back(
                     {control, s.x, s.y, s.w, s.h, control->Color, control->Font->Color, control->Caption});
               });
  // pictureTaken and the during-print action run before a queued failure is thrown, so a failed
  // print still runs both but adds no record to Prints().
  if (pictureTaken) pictureTaken();
  // std::exchange clears duringPrint_, so the action runs for this one print only.
  if (auto during = std::exchange(duringPrint_, {})) during();
  if (!printFailures_.empty()) {
    const std::string message = printFailures_.front();
    printFailures_.pop_front();
    throw Exception(message);
  }
  prints_.push_back(std::move(record));
}

// --- Metrics

TextSize HeadlessBackend::MeasureText(const TFont& font, const std::string& text) {
  int characters = 0;
  for (unsigned char byte : text)
    if ((byte & 0xC0) != 0x80) ++characters;  // UTF-8 lead bytes only
  const int pixels = font.PixelHeight();
  return {static_cast<int>(std::lround(0.6 * pixels * characters)), pixels + 2};
}
