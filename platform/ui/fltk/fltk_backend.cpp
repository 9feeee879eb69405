#include "platform/ui/fltk/fltk_backend.h"

#include "platform/ui/fltk/xlib.h"  // first: it must be the one that reads X11

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/ui/events.h"
#include "platform/ui/fltk/fltk_impl.h"
#include "platform/ui/fltk/key_reader.h"
#include "platform/os/page_printer.h"
#include "platform/sysutils/aside.h"

// ---------------------------------------------------------------------------------------------
// Impl

namespace {

// Work started aside that ends wakes whichever loop FLTK runs (the event loop, a dialog's, a
// wait's) through a pipe, and its `done` runs there.
std::atomic<int> wakeWriteEnd{-1};

void WakeLoop() {
  const char byte = 1;
  if (write(wakeWriteEnd.load(), &byte, 1) < 0) {
  }  // a full pipe already wakes the loop
}

void OnWake(int fd, void*) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
  if (Application)
    while (Application->RunEndedWork()) {
    }
}

}  // namespace

FltkBackend::Impl::Impl() : start(std::chrono::steady_clock::now()) {
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) throw Exception("Olay döngüsü kurulamadı.");
  ReadStartEnvironment();
  Fl::add_check(OnCheck, this);
  WatchUserInput();
  os::SetStartEnvironment([this] { return StartEnvironment(); });
  wakeWriteEnd = wakePipe[1];
  Fl::add_fd(wakePipe[0], FL_READ, OnWake);
  aside::SetWake(&WakeLoop);
}

FltkBackend::Impl::~Impl() {
  aside::SetWake(nullptr);
  Fl::remove_fd(wakePipe[0]);
  wakeWriteEnd = -1;
  close(wakePipe[0]);
  close(wakePipe[1]);
  os::SetStartEnvironment({});
  StopWatchingUserInput();
  Fl::remove_check(OnCheck, this);
  Fl::remove_timeout(OnFocusCheck, this);
  Fl::remove_timeout(OnAnimationTick, this);
}

FormWindow* FltkBackend::Impl::WindowOf(const TControl* form) const {
  auto it = windows.find(form);
  return it == windows.end() ? nullptr : it->second;
}

void FltkBackend::Impl::OnCheck(void* data) { static_cast<Impl*>(data)->ProcessChanges(); }

void FltkBackend::Impl::ProcessChanges() {
  if (changed.empty()) return;
  auto controls = std::move(changed);
  changed.clear();
  for (TControl* control : controls) {
    if (auto* form = dynamic_cast<TForm*>(control)) {
      if (FormWindow* window = WindowOf(form)) window->FormChanged();
      continue;
    }
    FormWindow* window = WindowOf(control->ParentForm());
    if (!window) continue;
    window->DamageControl(control);
    Track(control);
  }
}

void FltkBackend::Impl::OnAnimationTick(void* data) {
  auto* self = static_cast<Impl*>(data);
  ++self->animationFrame;
  for (auto it = self->animating.begin(); it != self->animating.end();) {
    TAnimate* animate = it->second;
    FormWindow* window = animate->Showing() ? self->WindowOf(animate->ParentForm()) : nullptr;
    if (!animate->Active || !window) {
      it = self->animating.erase(it);
      continue;
    }
    window->DamageControl(animate);
    ++it;
  }
  if (!self->animating.empty()) Fl::repeat_timeout(kAnimationSeconds, OnAnimationTick, data);
}

void FltkBackend::Impl::Track(TControl* control) {
  if (control->Kind() != ControlKind::kAnimate) return;
  auto* animate = static_cast<TAnimate*>(control);
  if (!animate->Active || animating.count(animate)) return;
  animating.emplace(animate, animate);
  if (!Fl::has_timeout(OnAnimationTick, this)) Fl::add_timeout(kAnimationSeconds, OnAnimationTick, this);
}

// A window just mapped is waited for, so that the next paint reaches the screen.
void FltkBackend::Impl::AwaitExposure() {
  auto waiting = std::move(awaitingExpose);
  awaitingExpose.clear();
  for (FormWindow* window : waiting) {
    for (int i = 0; i < 200 && live.count(window); ++i) {
      Fl_X* x = Fl_X::i(window);
      if (!x || !x->wait_for_expose) break;
      Fl::wait(0.005);
    }
    if (!live.count(window)) continue;
    window->PlaceFramed();
    window->AskToBeActive();
  }
}

void FltkBackend::Impl::Activate(TForm* form) {
  auto it = std::find(stack.begin(), stack.end(), form);
  if (it != stack.end() && it + 1 != stack.end()) {
    stack.erase(it);
    stack.push_back(form);
  }
  DispatchActivate(form);
}

void FltkBackend::Impl::Forget(const TControl* control) {
  changed.erase(const_cast<TControl*>(control));
  animating.erase(control);
  painter.Forget(control);
  stack.erase(std::remove(stack.begin(), stack.end(), control), stack.end());
  for (FormWindow* window : live) window->Forget(control);
}

// ---------------------------------------------------------------------------------------------
// Backend

FltkBackend::FltkBackend() : impl_(std::make_unique<Impl>()) {
  // FLTK keeps one display connection for the process; a later backend reuses it.
  if (!fl_display) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw Exception("X ekranı açılamadı");
    FontTable::RegisterSubstitutes();  // before FLTK opens its first font
    fl_open_display(display);
  }
  key_reader::Start();
}

FltkBackend::~FltkBackend() {
  for (auto& [form, window] : impl_->windows) {
    window->Detach();
    window->hide();
    delete window;
  }
  impl_->windows.clear();
  impl_->live.clear();
  Fl::do_widget_deletion();
  Fl::flush();
}

void FltkBackend::ShowForm(TForm* form) {
  FormWindow*& window = impl_->windows[form];
  if (!window) {
    window = new FormWindow(form, *impl_);
    impl_->live.insert(window);
  } else {
    window->SyncFromModel();
  }
  if (!window->shown()) {
    window->Map();
    impl_->awaitingExpose.push_back(window);
    window->MarkSplash();
  } else {
    window->show();  // raises it
    window->AskToBeActive();
  }
  window->ApplyStayOnTop();  // and the owner
  auto& stack = impl_->stack;
  stack.erase(std::remove(stack.begin(), stack.end(), form), stack.end());
  stack.push_back(form);
  // A window that is shown takes the focus; a window manager would say so later, maybe never.
  DispatchActivate(form);
}

void FltkBackend::HideForm(TForm* form) {
  if (FormWindow* window = impl_->WindowOf(form)) window->hide();
  auto& stack = impl_->stack;
  stack.erase(std::remove(stack.begin(), stack.end(), form), stack.end());
  if (!Application || Application->ActiveForm() != form) return;
  // The window below the hidden one becomes active.
  Application->NoteActiveForm(nullptr);
  if (!stack.empty()) DispatchActivate(stack.back());
}

void FltkBackend::ControlChanged(TControl* control) { impl_->changed.insert(control); }

// The window goes before the form's controls do: nothing it does on the way (hiding, focus
// moving) may reach a form that is half destroyed.
void FltkBackend::FormDestroyed(TForm* form) {
  std::erase(impl_->stack, form);
  if (FormWindow* window = impl_->WindowOf(form)) {
    impl_->windows.erase(form);
    impl_->live.erase(window);
    window->Detach();
    window->hide();
    Fl::delete_widget(window);  // it may be inside its own event handler right now
  }
}

void FltkBackend::ControlDestroyed(TControl* control) {
  // Only addresses from here on: the control is half destroyed.
  if (auto* peer = dynamic_cast<PaintedPeer*>(control->peer.get()); peer && impl_->live.count(peer->window))
    peer->window->DamageRect(peer->painted);
  impl_->Forget(control);
}

void FltkBackend::ProcessMessages() {
  impl_->AwaitExposure();
  if (Application) Application->FireDueTimers();
  impl_->ProcessChanges();
  Fl::check();
  // What the handlers just did is on screen when this returns.
  impl_->ProcessChanges();
  Fl::flush();
}

void FltkBackend::WaitForEvents() { WaitAtMost(1e20); }

void FltkBackend::WaitForEventsAtMost(int maxWaitMs) { WaitAtMost(maxWaitMs / 1000.0); }

void FltkBackend::WaitAtMost(double seconds) {
  impl_->AwaitExposure();
  std::int64_t next = Application ? Application->FireDueTimers() : -1;
  double timeout = next < 0 ? seconds : static_cast<double>(std::max<std::int64_t>(0, next - NowMs())) / 1000.0;
  Fl::wait(std::min(timeout, seconds));  // paints first (after the check that turns changes into damage), then waits
  if (Application) Application->FireDueTimers();
}

std::int64_t FltkBackend::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now() - impl_->start).count();
}

TextSize FltkBackend::MeasureText(const TFont& font, const std::string& text) {
  const LineMetrics metrics = impl_->fonts.Select(font);
  auto width = [](const std::string& s) { return static_cast<int>(fl_width(s.c_str(), static_cast<int>(s.size()))); };
  TextSize size;
  auto lines = TextLines(text, false, 0, width);
  for (const auto& line : lines) size.width = std::max(size.width, width(line));
  size.height = metrics.Height() * static_cast<int>(lines.size());
  return size;
}

void FltkBackend::PrintForm(TForm* form, const std::function<void()>& pictureTaken) {
  os::RgbImage image;
  if (FormWindow* window = impl_->WindowOf(form)) {
    window->RenderClientArea(image.width, image.height, image.pixels);
  } else {
    // Never shown: a window of its own, painted but never mapped, does the painting.
    FormWindow scratch(form, *impl_);
    scratch.RenderClientArea(image.width, image.height, image.pixels);
    scratch.Detach();
  }
  const std::string& caption = form->Caption;
  const std::string title = caption.empty() && Application ? Application->Title : caption;
  const int pixelsPerInch = form->PixelsPerInch;  // the work reads no control: the loop may change them
  // Before any turn of the loop: the form in its print-time looks is never painted.
  if (pictureTaken) pictureTaken();
  const bool shown = form->Visible;
  try {
    // The print server may be slow to answer: the windows repaint and answer meanwhile.
    os::PrintImage(image, pixelsPerInch, title,
                   [&] { return (shown && !form->Visible) || (Application && Application->Terminated()); });
  } catch (const os::PrintCancelled&) {
    // The user closed the window: nothing to tell.
  } catch (const os::PrintError& e) {
    throw Exception(e.what());
  }
}

int FltkBackend::ScreenWidth() { return Fl::w(); }
int FltkBackend::ScreenHeight() { return Fl::h(); }

unsigned long FltkBackend::WindowId(TForm* form) const {
  FormWindow* window = impl_->WindowOf(form);
  return window ? fl_xid(window) : 0;
}

void FltkBackend::RepaintNow(TForm* form) {
  impl_->ProcessChanges();
  FormWindow* window = impl_->WindowOf(form);
  if (!window || !window->shown()) return;
  window->redraw();
  Fl::flush();
  XSync(fl_display, False);
}

void FltkBackend::PaintPending() {
  impl_->ProcessChanges();
  Fl::flush();
  XSync(fl_display, False);
}

int RunOnRealWindows(const char* program, int (*start)()) {
  try {
    FltkBackend backend;
    SetBackend(&backend);
    const int result = start();
    ResetApplication();
    return result;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 1;
  }
}
