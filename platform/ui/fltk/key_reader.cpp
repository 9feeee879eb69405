#include "platform/ui/fltk/key_reader.h"

#include "platform/ui/fltk/xlib.h"  // first: it must be the one that reads X11

#include <FL/Fl_Window.H>
#include <X11/XKBlib.h>

#include <array>
#include <cstddef>
#include <optional>

namespace key_reader {
namespace {

// A repeat's release and press leave the server together, so its press is nearly always read
// with it; a release read alone is held back this long for a press still on its way.
constexpr double kPressWait = 0.005;  // seconds

struct Seen {
  XKeyEvent key{};
  Stroke stroke = Stroke::kNone;
};

struct {
  bool started = false;
  std::optional<KeyStrokes> strokes;
  XEvent held{};                // the release kept back
  std::array<Seen, 16> seen{};  // the key events handed on last, newest at `next - 1`
  std::size_t next = 0;
} state;

bool SameEvent(const XKeyEvent& a, const XKeyEvent& b) {
  return a.type == b.type && a.serial == b.serial && a.time == b.time && a.keycode == b.keycode &&
         a.window == b.window && a.send_event == b.send_event;
}

KeyEvent Of(const XEvent& e) {
  if (e.type != KeyPress && e.type != KeyRelease) return {};
  return {e.type == KeyPress ? KeyEvent::kPress : KeyEvent::kRelease, e.xkey.keycode, e.xkey.time,
          e.xkey.send_event != 0};
}

// Looks at every event read and not handled yet, and at those waiting on the connection, without
// waiting for more; takes none.
Next Queued(const KeyEvent& release) {
  struct Look {
    const KeyEvent* release;
    Next next = Next::kNothingYet;
  } look{&release};
  auto examine = [](Display*, XEvent* e, XPointer data) -> Bool {
    auto& look = *reinterpret_cast<Look*>(data);
    look.next = key_reader::Look(look.next, *look.release, Of(*e));
    return False;
  };
  XEvent unused;
  XCheckIfEvent(fl_display, &unused, examine, reinterpret_cast<XPointer>(&look));
  return look.next;
}

// Whether the next event is a press of the key let go, of the same moment: FLTK takes such a
// pair for a repeat and hands on the press alone.
bool PressOfSameMomentNext(const XKeyEvent& release) {
  if (!XEventsQueued(fl_display, QueuedAfterFlush)) return false;
  XEvent next;
  XPeekEvent(fl_display, &next);
  return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

void OnPressWaitOver(void*) {
  if (state.strokes->Expire(Queued)) XPutBackEvent(fl_display, &state.held);
}

int OnEvent(void* event, void*) {
  auto* e = static_cast<XEvent*>(event);
  const Answer answer = state.strokes->Arrive(Of(*e), Queued);
  if (!state.strokes->Held()) Fl::remove_timeout(OnPressWaitOver);
  switch (answer.verdict) {
    case Answer::kHeldFirst:  // the queue's head becomes the held release, then this event
      XPutBackEvent(fl_display, e);
      XPutBackEvent(fl_display, &state.held);
      return 1;
    case Answer::kHold:
      state.held = *e;
      Fl::add_timeout(kPressWait, OnPressWaitOver);
      return 1;
    case Answer::kDrop:
      return 1;
    case Answer::kHandOn:
      break;
  }
  if (e->type == KeymapNotify) {  // the keys down as one of our windows gets the keyboard
    std::array<bool, 256> down{};
    for (unsigned code = 0; code < down.size(); ++code) down[code] = e->xkeymap.key_vector[code / 8] & (1 << (code % 8));
    state.strokes->KeysDown(down);
  }
  if (e->type != KeyPress && e->type != KeyRelease) return 0;
  // FLTK hands a release only to the widget with its focus: a window that has the keys without
  // having heard so takes the focus first, or its releases would go nowhere.
  Fl_Window* window = fl_find(e->xany.window);
  if (window && TakesKeyboard(Of(*e), window->contains(Fl::focus()))) Fl::handle(FL_FOCUS, window);
  // A release followed by a fresh press of its moment: moved a moment back, so FLTK hands on both.
  if (answer.stroke == Stroke::kRelease && PressOfSameMomentNext(e->xkey)) e->xkey.time -= 1;
  state.seen[state.next++ % state.seen.size()] = {e->xkey, answer.stroke};
  return 0;
}

// Asks the server to send a held key's presses alone, or not; true when it does now.
bool AskPressesAlone(bool alone) {
  Bool supported = False;
  const bool detectable = XkbSetDetectableAutoRepeat(fl_display, alone ? True : False, &supported);
  return detectable && supported;
}

}  // namespace

void Start() {
  if (state.started) return;
  state.started = true;
  state.strokes.emplace(AskPressesAlone(true));
  Fl::add_system_handler(OnEvent, nullptr);
}

bool RepeatAsReleaseAndPress(bool on) {
  Start();
  Fl::remove_timeout(OnPressWaitOver);
  const bool alone = AskPressesAlone(!on);
  state.strokes.emplace(alone);
  return !alone;
}

Stroke Read(const XEvent& event) {
  if (event.type != KeyPress && event.type != KeyRelease) return Stroke::kNone;
  for (std::size_t i = 1; i <= state.seen.size() && i <= state.next; ++i) {
    const Seen& seen = state.seen[(state.next - i) % state.seen.size()];
    if (SameEvent(seen.key, event.xkey)) return seen.stroke;
  }
  return event.type == KeyPress ? Stroke::kPress : Stroke::kRelease;
}

void AddReader(Fl_System_Handler handler, void* data) {
  Fl::add_system_handler(handler, data);
  if (!state.started) return;
  // FLTK asks the handler added last first.
  Fl::remove_system_handler(OnEvent);
  Fl::add_system_handler(OnEvent, nullptr);
}

void RemoveReader(Fl_System_Handler handler) { Fl::remove_system_handler(handler); }

}  // namespace key_reader
