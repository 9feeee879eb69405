#pragma once
// The backend's private state, shared by its source files.
#include <chrono>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui/fltk/fltk_backend.h"
#include "platform/ui/fltk/fonts.h"
#include "platform/ui/fltk/form_window.h"
#include "platform/ui/fltk/painter.h"

class FltkBackend::Impl {
 public:
  static constexpr double kAnimationSeconds = 0.1;

  Impl();
  ~Impl();
  FormWindow* WindowOf(const TControl* form) const;

  // Turns the controls that changed since the last paint into damage on their windows; FLTK
  // runs it before it paints, and the event loop before it waits.
  void ProcessChanges();
  void Track(TAnimate* animate);
  void AwaitExposure();
  // The form becomes the active window and the top of the stack.
  void Activate(TForm* form);
  void Forget(const TControl* control);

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

 private:
  static void OnCheck(void* data);
  static void OnAnimationTick(void* data);
};

void SetTurkishLabels();
