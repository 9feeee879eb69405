#pragma once
// Both programs' start-up and message loop: an exception that leaves a step is shown in the
// standard error box, and the step reports false.
#include "platform/ui/vcl.h"

// Anything that is not an Exception is shown as an empty one, like the start-up always did.
template <class F>
bool Guarded(F&& step) {
  try {
    step();
    return true;
  } catch (const Exception& e) {
    Application->ShowException(e);
  } catch (...) {
    Application->ShowException(Exception());
  }
  return false;
}
