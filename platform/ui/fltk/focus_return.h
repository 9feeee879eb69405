#pragma once
// Who gets the keyboard after a box or dialog closes; no X here. The window manager hands the
// keyboard of a closed window to a window of its choosing, which under some is the program's main
// window rather than the one the box belonged to. The owner takes it back from another window of
// ours, never from another program's, and takes it itself when the manager leaves it with nobody.
namespace focus_return {

// Where the keyboard is, looked at after the box closed.
enum class Holder {
  kNobody,        // no window, the root or the window manager's own
  kOwner,         // the window the box belonged to
  kOurOther,      // another window of this program
  kOtherProgram,  // another program's window
};

enum class Step {
  kDone,  // leave the keyboard where it is
  kWait,  // the window manager is yet to give it
  kTake,  // give it to the owner, with a time of now
};

struct AfterBox {
  bool boxHadKeyboard = false;  // when it closed: else the user was elsewhere
  bool ownerOnScreen = false;
  bool letGo = false;    // the window manager has taken note of the closed box (or gave no sign in time)
  bool settled = false;  // and some time has passed since
  Holder holder = Holder::kNobody;
};

Step Next(const AfterBox& now);

}  // namespace focus_return
