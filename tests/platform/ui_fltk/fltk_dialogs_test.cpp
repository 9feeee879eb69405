#include <X11/keysym.h>

#include "fltk_fixture.h"

namespace {

// The dialogs run their own loop; the program's timers still tick in it, and one of them
// presses a key as the user would, again and again until the dialog is gone.
class FltkDialogTest : public FltkTest {
 protected:
  template <class Dialog>
  auto Answer(KeySym key, Dialog dialog) {
    TTimer timer(Application);
    timer.Interval = 150;
    timer.OnTimer = [this, key](TObject*) {
      KeyCode code = XKeysymToKeycode(x, key);
      XTestFakeKeyEvent(x, code, True, CurrentTime);
      XTestFakeKeyEvent(x, code, False, CurrentTime);
      XFlush(x);
    };
    return dialog();
  }
};

TEST_F(FltkDialogTest, YesNoQuestionsAnswerYesOnEnterAndNoOnEscape) {
  auto ask = [] { return MessageDlg("Kaydedilsin mi?", mtConfirmation, mbYes | mbNo); };
  EXPECT_EQ(Answer(XK_Return, ask), mrYes);
  EXPECT_EQ(Answer(XK_Escape, ask), mrNo);
}

TEST_F(FltkDialogTest, MessagesReturnWhenDismissed) {
  Answer(XK_Return, [] { ShowMessage("Çekiliş bilgileri güncel."); return 0; });
  Answer(XK_Return, [] { Application->ShowException(Exception("Dosya açılamadı")); return 0; });
}

}  // namespace
