#pragma once
// The keys of the X server as the user pressed them. X repeats a held key as a release and a
// press of one moment, unless the server can be asked to send the presses alone (which it is):
// such a release is no release, and a press of a key that is down already is a repeat. Which keys
// are down is told by the key events in the order they came, and by the keys the server reports
// down as one of our windows gets the keyboard; never by asking the server now, which may be
// ahead of the events the program has read.
union _XEvent;

namespace key_reader {

enum class Stroke {
  kNone,     // no key event, or a release that only repeats its key: FLTK never sees that one
  kPress,    // a key pressed anew
  kRepeat,   // a key held down, pressed again by the server
  kRelease,  // a key let go
};

// Reads FLTK's display from now on; once for the process, later calls do nothing.
void Start();
// What the key event is. A release is told by the press that follows it: it may wait briefly for
// one still on its way. The same event may be asked about again, by each of its readers.
Stroke Read(const _XEvent& event);

}  // namespace key_reader
