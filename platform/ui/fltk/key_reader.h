#pragma once
// The keys of the X server as the user pressed them. Each key event is classified once, as it
// arrives at FLTK's display (key_strokes.h tells how); a release that only repeats its key never
// reaches FLTK, and one whose repeating press may still be on its way reaches it once decided.
// Which keys are down is told by the key events in the order they came, and by the keys the
// server reports down as one of our windows gets the keyboard; never by asking the server now,
// which may be ahead of the events the program has read.
#include <FL/Fl.H>

#include "platform/ui/fltk/key_strokes.h"

union _XEvent;

namespace key_reader {

// Reads FLTK's display from now on; once for the process, later calls do nothing.
void Start();
// Asks the server to repeat a held key as a release and a press, as a server that cannot send the
// presses alone does, or (false) for the presses alone again, and reads the keys so from now on.
// For the tests of both ways; called with no key down. True when the server repeats so now.
bool RepeatAsReleaseAndPress(bool on);
// What a key event that has arrived is; looked up, never classified again. Any other event, or
// one older than those kept, is what it says.
Stroke Read(const _XEvent& event);
// A handler of X events that reads their strokes: it sees each event after the key reader.
void AddReader(Fl_System_Handler handler, void* data);
void RemoveReader(Fl_System_Handler handler);

}  // namespace key_reader
