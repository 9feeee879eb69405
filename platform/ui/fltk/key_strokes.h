#pragma once
// What each key event of the X server is, told from the events in the order they come; no X here.
// X repeats a held key as a release and a press of one moment, unless the server can be asked to
// send the presses alone: such a release is no release, and a press of a key that is down already
// is a repeat. A release whose press may still be on its way is held back, never waited for: it is
// decided by what comes next, or let go when its time runs out.
#include <array>
#include <functional>
#include <optional>

namespace key_reader {

enum class Stroke {
  kNone,     // no key event, or a release that only repeats its key: FLTK never sees that one
  kPress,    // a key pressed anew
  kRepeat,   // a key held down, pressed again by the server
  kRelease,  // a key let go
};

// An event as the reader takes it: everything but a key event counts as `kOther`.
struct KeyEvent {
  enum Kind { kPress, kRelease, kOther } kind = kOther;
  unsigned code = 0;
  unsigned long time = 0;
  bool sent = false;  // another program's, sent straight to the window: it is what it says
};

// Whether a key event makes the window the server gave it to the keyboard's owner before it is
// handled, as a focus-in would have. Without a window manager the keys go to the window under the
// pointer, and one mapped there never hears that it has them; a key another program sent says
// nothing of where the keyboard is.
bool TakesKeyboard(const KeyEvent& e, bool hasKeyboard);

// What the events read so far hold next of a released key, however many others lie between.
enum class Next { kNothingYet, kItsRepeat, kOther };
// `soFar` carried past the event `e`, which was read after `release`.
Next Look(Next soFar, const KeyEvent& release, const KeyEvent& e);
// Looks through the events read and not yet handled for what comes next of a released key.
using LookAhead = std::function<Next(const KeyEvent& release)>;

// What the event arriving now is, and what becomes of it.
struct Answer {
  enum Verdict {
    kHandOn,    // FLTK gets it now, as `stroke`
    kDrop,      // a repeat's release: nobody gets it
    kHold,      // a release its press may follow: kept back until it is decided
    kHeldFirst  // the release kept back was let go: it goes first, this event again after it
  } verdict = kHandOn;
  Stroke stroke = Stroke::kNone;
  friend bool operator==(const Answer&, const Answer&) = default;
};

class KeyStrokes {
 public:
  explicit KeyStrokes(bool pressesAlone) : pressesAlone_(pressesAlone) {}

  // Each event as it arrives, in the order the server sent them; `queued` looks at those read after it.
  Answer Arrive(const KeyEvent& e, const LookAhead& queued);
  // The time for the held release's press ran out: true when it counts as let go (and arrives
  // again, first), false when its press came meanwhile.
  bool Expire(const LookAhead& queued);
  // The release kept back, if any.
  const std::optional<KeyEvent>& Held() const { return held_; }
  // The keys the server reports down as one of our windows gets the keyboard.
  void KeysDown(const std::array<bool, 256>& down) { down_ = down; }

 private:
  bool pressesAlone_;
  std::array<bool, 256> down_{};
  std::optional<KeyEvent> held_;
  bool returning_ = false;  // the held release was let go and is on its way back
};

}  // namespace key_reader
