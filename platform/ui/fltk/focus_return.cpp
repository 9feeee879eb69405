#include "platform/ui/fltk/focus_return.h"

namespace focus_return {

Step Next(const AfterBox& now) {
  if (!now.boxHadKeyboard || !now.ownerOnScreen || now.holder == Holder::kOtherProgram) return Step::kDone;
  if (now.holder == Holder::kOurOther) return Step::kTake;
  // Until the manager has handled the close, what it gives is not its last word.
  if (!now.letGo) return Step::kWait;
  if (now.holder == Holder::kOwner) return Step::kDone;
  return now.settled ? Step::kTake : Step::kWait;
}

}  // namespace focus_return
