#include "platform/ui/fltk/key_reader.h"

#include "platform/ui/fltk/xlib.h"  // first: it must be the one that reads X11

#include <FL/Fl.H>
#include <X11/XKBlib.h>
#include <poll.h>

#include <array>
#include <chrono>

namespace key_reader {
namespace {

// A repeat's release and press leave the server together; a release read alone waits this long
// for its press before it counts as let go.
constexpr std::chrono::milliseconds kPressWait{20};

struct {
  bool started = false;
  bool pressesAlone = false;  // the server sends a held key's repeats as presses alone
  std::array<bool, 256> down{};
  XKeyEvent last{};  // the event read last, and what it was
  Stroke lastStroke = Stroke::kNone;
} state;

bool SameEvent(const XKeyEvent& a, const XKeyEvent& b) {
  return a.type == b.type && a.serial == b.serial && a.time == b.time && a.keycode == b.keycode &&
         a.window == b.window && a.send_event == b.send_event;
}

// What comes next of the released key in the events read so far, however many others lie between.
enum class Next { kNothingYet, kItsRepeat, kOther };

Next NextOfKey(const XKeyEvent& release) {
  struct Look {
    const XKeyEvent* release;
    Next next = Next::kNothingYet;
  } look{&release};
  // Looks at every queued event (and those waiting on the connection) and takes none.
  auto examine = [](Display*, XEvent* e, XPointer data) -> Bool {
    auto& look = *reinterpret_cast<Look*>(data);
    const bool sameKey = (e->type == KeyPress || e->type == KeyRelease) && !e->xkey.send_event &&
                         e->xkey.keycode == look.release->keycode;
    if (look.next == Next::kNothingYet && sameKey)
      look.next = e->type == KeyPress && e->xkey.time == look.release->time ? Next::kItsRepeat : Next::kOther;
    return False;
  };
  XEvent unused;
  XCheckIfEvent(fl_display, &unused, examine, reinterpret_cast<XPointer>(&look));
  return look.next;
}

bool ReleaseRepeats(const XKeyEvent& release) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + kPressWait;
  Next next = NextOfKey(release);
  for (auto now = Clock::now(); next == Next::kNothingYet && now < until; now = Clock::now()) {
    pollfd connection{ConnectionNumber(fl_display), POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    poll(&connection, 1, static_cast<int>(left) + 1);
    next = NextOfKey(release);
  }
  return next == Next::kItsRepeat;
}

Stroke Classify(const XKeyEvent& key) {
  const unsigned code = key.keycode % state.down.size();
  // Another program's key, sent straight to the window: it is what it says.
  if (key.send_event) return key.type == KeyPress ? Stroke::kPress : Stroke::kRelease;
  if (key.type == KeyPress) {
    if (state.down[code]) return Stroke::kRepeat;
    state.down[code] = true;
    return Stroke::kPress;
  }
  if (!state.pressesAlone && ReleaseRepeats(key)) return Stroke::kNone;
  state.down[code] = false;
  return Stroke::kRelease;
}

// Whether the next event is a press of the key let go, of the same moment, looked for as FLTK
// looks for it.
bool PressOfSameMomentNext(const XKeyEvent& release) {
  if (!XEventsQueued(fl_display, QueuedAfterFlush)) return false;
  XEvent next;
  XPeekEvent(fl_display, &next);
  return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

int OnEvent(void* event, void*) {
  auto* e = static_cast<XEvent*>(event);
  if (e->type == KeymapNotify) {  // the keys down as one of our windows gets the keyboard
    for (unsigned code = 0; code < state.down.size(); ++code)
      state.down[code] = e->xkeymap.key_vector[code / 8] & (1 << (code % 8));
    return 0;
  }
  const Stroke stroke = Read(*e);
  if (stroke == Stroke::kNone && e->type == KeyRelease) return 1;  // FLTK hands on the press alone
  // FLTK takes a release followed at once by a press of the key and the moment for a repeat, and
  // hands on the press alone. A release known to be one is moved a moment back.
  if (stroke == Stroke::kRelease && PressOfSameMomentNext(e->xkey)) {
    e->xkey.time -= 1;
    state.last.time = e->xkey.time;
  }
  return 0;
}

}  // namespace

void Start() {
  if (state.started) return;
  state.started = true;
  Bool supported = False;
  state.pressesAlone = XkbSetDetectableAutoRepeat(fl_display, True, &supported) && supported;
  Fl::add_system_handler(OnEvent, nullptr);
}

Stroke Read(const XEvent& event) {
  if (event.type != KeyPress && event.type != KeyRelease) return Stroke::kNone;
  if (SameEvent(event.xkey, state.last)) return state.lastStroke;
  state.lastStroke = Classify(event.xkey);
  state.last = event.xkey;
  return state.lastStroke;
}

}  // namespace key_reader
