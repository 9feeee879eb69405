#pragma once
// The backend's private state, shared by its source files.
#include <chrono>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui/fltk/fltk_backend.h"
#include "platform/ui/fltk/fonts.h"
#include "platform/ui/fltk/form_window.h"
#include "platform/ui/fltk/painter.h"
#include "platform/os/process.h"

class Fl_Window;

class FltkBackend::Impl {
 public:
  static constexpr double kAnimationSeconds = 0.1;

  Impl();
  ~Impl();
  FormWindow* WindowOf(const TControl* form) const;

  // Turns the controls that changed since the last paint into damage on their windows; FLTK
  // runs it before it paints, and the event loop before it waits.
  void ProcessChanges();
  // Repaints the control on the animation clock while it is an animation that runs.
  void Track(TControl* control);
  void AwaitExposure();
  // The form becomes the active window and the top of the stack.
  void Activate(TForm* form);
  void Forget(const TControl* control);

  // Stacking (stacking.cpp). The X window that owns a form's window, so that the window manager
  // keeps it above that one; 0 for none.
  unsigned long OwnerFor(const TForm* form) const;
  // Creates and maps a top-level window that is not shown yet, carrying from the start what the
  // window manager needs to place it: its owner (0 for none) and the time of the user's input, or,
  // for a window the user did not ask for, that it is not to take the focus.
  void MapTopLevel(Fl_Window& window, unsigned long owner, bool modal, bool focusOnMap = true);
  // What a program started now learns: the active window, which owns its windows, and the user's
  // input that started it.
  os::Environment StartEnvironment();
  // What the program that started this one told it; read once at start, as its windows tell the
  // programs this one starts their own.
  void ReadStartEnvironment();
  void WatchUserInput();
  void StopWatchingUserInput();
  // The X focus left one of our windows, or came to one. While another program's window has it,
  // our windows kept on top step down, so that what the user just opened is not covered.
  void FocusLeft();
  void FocusCame();
  // Shows a dialog window (a message box, a file dialog) owned by the window it was opened from
  // and centred over it: a window manager keeps it above that window, kept on top or not. It
  // takes the keyboard where the window manager gives it, or itself without one.
  void ShowDialog(Fl_Window& dialog);
  void AwaitFocusDecision(Fl_Window& dialog, bool modalWhenMapped);
  // Hides an answered dialog. One that has the keyboard gives it back to the window it belongs to.
  void CloseDialog(Fl_Window& dialog);
  bool steppedDown = false;
  unsigned long opener = 0;  // the window of the program that started this one, 0 for none
  std::string startupId;  // this program's, until its first window carries it
  unsigned long userTime = 0;  // X time of the user's last press or key in our windows
  int started = 0;  // programs started, for unique startup ids
  unsigned long demandingAttention = 0;  // a dialog left without the focus, until it gets it

  // FLTK's font table is global and keeps the names it is given: so is ours.
  FontTable& fonts = SharedFontTable();
  ControlPainter painter{fonts};
  int animationFrame = 0;
  std::unordered_map<const TControl*, FormWindow*> windows;  // by form
  std::unordered_set<FormWindow*> live;
  std::vector<TForm*> stack;  // shown forms, bottom to top
  std::unordered_set<TControl*> changed;
  // Keyed by the control so that a half-destroyed one can still be found by address.
  std::unordered_map<const TControl*, TAnimate*> animating;
  std::vector<FormWindow*> awaitingExpose;
  std::chrono::steady_clock::time_point start;
  int wakePipe[2] = {-1, -1};  // read end, write end

 private:
  static void OnCheck(void* data);
  static void OnFocusCheck(void* data);
  static int OnFocusIn(void* event, void* data);
  static void OnAnimationTick(void* data);
};

// A window that has one size offers no maximise button; call after each change of its size range,
// which FLTK tells the window manager anew.
void OfferNoMaximiseIfOneSize(unsigned long window);

// FLTK stores a window's title and icon title in WM_NAME and WM_ICON_NAME as UTF-8 typed as
// Latin-1, which a tool or window manager reading them shows garbled: stored again as the desktop
// asks, as Latin-1 where that holds the text, else as compound text. Call after FLTK set a title.
void StoreTitles(Fl_Window& window);

// Whether a window manager runs: one is listening for the requests to map windows.
bool WindowManagerRuns();
// The window manager's frame around a window as it reports it; false until it does.
bool ReadFrameExtents(unsigned long window, FrameExtents& frame);

// A request to the window manager, as an EWMH client message about `window`.
void SendToWindowManager(unsigned long window, const char* type, long first, long second, long third = 0,
                         long fourth = 0);
