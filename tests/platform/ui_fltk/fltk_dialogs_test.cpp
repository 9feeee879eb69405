#include <X11/keysym.h>

#include <filesystem>
#include <functional>

#include "fltk_fixture.h"
#include "tests/support/temp_dir.h"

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

// A path without blanks longer than the screen is wide is broken into rows: the box, its button
// included, lies inside the screen's work area.
TEST_F(FltkDialogTest, AMessageWithAWordWiderThanTheScreenFitsTheScreen) {
  const std::string path = "/home/kullanici/" + std::string(300, 'k') + ".zuv";
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh);
  struct Seen {
    int x = 0, y = 0, w = 0, h = 0;
  } box;
  TTimer timer(Application);
  timer.Interval = 150;
  timer.OnTimer = [&](TObject*) {
    if (Fl_Window* modal = Fl::modal()) box = {modal->x(), modal->y(), modal->w(), modal->h()};
    PressKey(XK_Return);
  };
  MessageDlg(path + "\nKlasör bulunamadı.", mtWarning, mbOK);
  ASSERT_GT(box.w, 0) << "no message box seen";
  EXPECT_GE(box.x, sx);
  EXPECT_LE(box.x + box.w, sx + sw);
  EXPECT_GE(box.y, sy);
  EXPECT_LE(box.y + box.h, sy + sh);
}

// The program's file dialogs, answered by real keystrokes: each step is typed into the focused
// field and ended with Enter ("\b" first empties the field, "\x1b" alone presses Escape).
class FltkFileDialogTest : public FltkDialogTest {
 protected:
  void SetUp() override {
    FltkDialogTest::SetUp();
    if (IsSkipped()) return;
    std::filesystem::create_directories(dir.Path("zezi"));
    std::filesystem::create_directories(dir.Path("diğer"));
    for (const char* name : {"zezi/çarşamba.zuv", "zezi/cuma.zuv", "zezi/not.txt"}) dir.Write(name, "x");
  }
  void Configure(TOpenDialog& dialog) {
    dialog.DefaultExt = "zuv";
    dialog.FileName = "zuvmaro";
    dialog.Filter = "Data Dosyaları (*.zuv)|*.zuv|Tüm Dosyalar (*.*)|*.*";
    dialog.InitialDir = dir.Path("zezi");
    dialog.Title = "Dosya";
  }
  bool Run(TOpenDialog& dialog, const std::vector<std::string>& steps) {
    return AnswerFileDialog(dialog.Title, steps, [&] { return dialog.Execute(); });
  }

  TempDir dir;
};

TEST_F(FltkFileDialogTest, ATypedNameIsTheFileChosen) {
  struct Case {
    std::vector<std::string> steps;
    std::string chosen;  // under the test's folder
  };
  const Case cases[] = {
      {{"kupon1"}, "zezi/kupon1.zuv"},                   // typed over the proposed name
      {{"şanslı İlk Ödül ğ"}, "zezi/şanslı İlk Ödül ğ.zuv"},  // Turkish letters
      {{"\b" + dir.Path("diğer/tam.zuv")}, "diğer/tam.zuv"},  // a full path from an empty field
      {{"../diğer/kupon2"}, "diğer/kupon2.zuv"},          // a name in another folder
      {{"../diğer", "kupon3"}, "diğer/kupon3.zuv"},       // into the folder, then the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    TSaveDialog save(Application);
    Configure(save);
    ASSERT_TRUE(Run(save, c.steps));
    EXPECT_EQ(save.FileName, dir.Path(c.chosen));
  }
}

TEST_F(FltkFileDialogTest, OpeningFindsTheFileByItsNameWithoutExtension) {
  TOpenDialog open(Application);
  Configure(open);
  ASSERT_TRUE(Run(open, {"çarşamba"}));
  EXPECT_EQ(open.FileName, dir.Path("zezi/çarşamba.zuv"));
  // The chosen path is proposed next time, in its own folder.
  ASSERT_TRUE(Run(open, {"cuma"}));
  EXPECT_EQ(open.FileName, dir.Path("zezi/cuma.zuv"));
}

TEST_F(FltkFileDialogTest, EscapeCancelsAndKeepsTheName) {
  TSaveDialog save(Application);
  Configure(save);
  EXPECT_FALSE(Run(save, {"\x1b"}));
  EXPECT_EQ(save.FileName, "zuvmaro");
}

// The dialog opens over the window it was opened from, wherever that stands.
TEST_F(FltkFileDialogTest, OpensOverTheWindowThatOpenedIt) {
  TForm* form = NewForm(600, 500);
  form->Left = 500;
  form->Top = 300;
  ShowAndWait(form);
  int formX = 0, formY = 0;
  Window child;
  XTranslateCoordinates(x, WindowOf(form), DefaultRootWindow(x), 0, 0, &formX, &formY, &child);
  int dialogX = -1, dialogY = -1;
  TSaveDialog save(Application);
  Configure(save);
  TTimer timer(Application);
  timer.Interval = 250;
  timer.OnTimer = [&](TObject*) {
    Window dialog = TopLevelNamed("Dosya");
    if (!dialog) return;
    XWindowAttributes a;
    XGetWindowAttributes(x, dialog, &a);
    XTranslateCoordinates(x, dialog, DefaultRootWindow(x), a.width / 2, a.height / 2, &dialogX, &dialogY, &child);
    // Without a window manager the key goes to the window under the pointer.
    XWarpPointer(x, None, dialog, 0, 0, 0, 0, a.width / 2, 10);
    PressKey(XK_Escape);
  };
  save.Execute();
  EXPECT_NEAR(dialogX, formX + 300, 40);
  EXPECT_NEAR(dialogY, formY + 250, 40);
}

}  // namespace
