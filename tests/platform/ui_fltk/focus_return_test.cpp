// Who gets the keyboard after a box closes, in every case: the owner takes it back from another
// window of ours at once and from nobody once the window manager has had its say, never from
// another program, and not at all when the box never had it or the owner is gone.
#include "platform/ui/fltk/focus_return.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace focus_return {
namespace {

enum Phase { kDeciding, kLetGo, kSettled };

AfterBox Seen(Holder holder, Phase phase, bool boxHadKeyboard = true, bool ownerOnScreen = true) {
  return {boxHadKeyboard, ownerOnScreen, phase != kDeciding, phase == kSettled, holder};
}

TEST(KeyboardAfterBox, TheOwnerTakesItBackFromOursAndFromNobodyButNeverFromAnotherProgram) {
  using enum Step;
  struct Row {
    Holder holder;
    std::array<Step, 3> step;  // while the manager decides, once it let the box go, some time later
  };
  const Row rows[] = {
      {Holder::kNobody, {kWait, kWait, kTake}},
      {Holder::kOwner, {kWait, kDone, kDone}},
      {Holder::kOurOther, {kTake, kTake, kTake}},
      {Holder::kOtherProgram, {kDone, kDone, kDone}},
  };
  for (const Row& row : rows)
    for (const Phase phase : {kDeciding, kLetGo, kSettled})
      EXPECT_EQ(Next(Seen(row.holder, phase)), row.step[phase])
          << "holder " << static_cast<int>(row.holder) << ", phase " << phase;
}

TEST(KeyboardAfterBox, NothingIsGivenWhenTheBoxHadNoKeyboardOrTheOwnerIsGone) {
  for (const Holder holder : {Holder::kNobody, Holder::kOwner, Holder::kOurOther, Holder::kOtherProgram})
    for (const Phase phase : {kDeciding, kLetGo, kSettled})
      for (const auto& [had, onScreen] : {std::pair{false, true}, {true, false}, {false, false}})
        EXPECT_EQ(Next(Seen(holder, phase, had, onScreen)), Step::kDone)
            << "holder " << static_cast<int>(holder) << ", phase " << phase << ", had " << had << ", owner "
            << onScreen;
}

}  // namespace
}  // namespace focus_return
