// The update window on real windows, worked through real key events, its boxes answered by keys
// too, against a server on 127.0.0.1.
#include <memory>
#include <vector>

#include "main/down.h"
#include "main/startup.h"
#include "main/zuvana.h"
#include "tests/platform/ui_fltk/fltk_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_install.h"

#undef Button1  // X's name for the first mouse button, here the update window's start button

namespace {

// The main window shown on real windows, its update server on 127.0.0.1 giving `replies` in turn.
class RealUpdateWindow : public FltkTest {
 protected:
  explicit RealUpdateWindow(std::vector<Reply> replies) : server(std::make_unique<HttpServer>(std::move(replies))) {}
  void SetUp() override {
    FltkTest::SetUp();
    if (IsSkipped()) return;
    ResetProgramState();
    install.CopySampleTable();
    install.SetServer(server->Url(""));
    CreateWindows();
    Form1->Timer2->Enabled = false;  // the main window's own version check would take the answers
    ShowAndWait(Form1);
  }
  void TearDown() override {
    ResetProgramState();
    FltkTest::TearDown();
  }
  // "Güncelle" clicked: the update window shown with the keyboard on its start button.
  void OpenUpdateWindow() {
    Application->HandleEvent([] { Form1->Button[5]->Click(); });
    ASSERT_TRUE(Eventually([&] { return WindowOf(Form3) && Viewable(WindowOf(Form3)); }));
    GiveKeyboard(Form3);
    ASSERT_TRUE(Form3->Button1->Focused());
  }

  TempInstall install;
  std::unique_ptr<HttpServer> server;
};

class RealUpdateKeys : public RealUpdateWindow {
 protected:
  RealUpdateKeys() : RealUpdateWindow({Reply{Answer("200 OK", "3623")}, Reply{Answer("200 OK", "3623")}}) {}
};

TEST_F(RealUpdateKeys, AfterTheQuestionIsAnsweredNoEnterStartsAnotherCheck) {
  ASSERT_NO_FATAL_FAILURE(OpenUpdateWindow());
  // A timer of the program's answers each box once it has the keyboard: the question "Hayır"
  // (Tab, then Enter), the message that follows with Enter.
  int questions = 0;
  Window answered = None;
  TTimer timer(Application);
  timer.Interval = 100;
  timer.OnTimer = [&](TObject*) {
    Fl_Window* box = BoxWithTheKeyboard();
    if (!box || fl_xid(box) == answered) return;
    answered = fl_xid(box);
    if (box->label() && std::string(box->label()) == "Onay") {
      ++questions;
      PressKey(XK_Tab);
    }
    PressKey(XK_Return);
  };
  // Seen between the loop's turns: the check that Enter started has ended.
  auto checked = [&](int count) { return Eventually([&] { return questions == count && !Fl::modal(); }); };

  PressKey(XK_Return);
  ASSERT_TRUE(checked(1)) << "Enter started no check";
  EXPECT_TRUE(Form3->Visible);
  GiveKeyboard(Form3);  // as a window manager does for the window below a box that closed
  PressKey(XK_Return);
  EXPECT_TRUE(checked(2)) << "Enter started no second check";
  EXPECT_EQ(server->Requests().size(), 2u);
}

// The download's failure box belongs to the update window that asked for it, also when the main
// window has the keyboard as it comes: "back to its owner" then leads to the update window.
class RealUpdateOwner : public RealUpdateWindow {
 protected:
  // The newest draw, then the first table file held back until the test lets the server go.
  RealUpdateOwner() : RealUpdateWindow({Reply{Answer("200 OK", "3623")}, Reply{"", Reply::kStall}}) {}
};

TEST_F(RealUpdateOwner, TheFailureBoxBelongsToTheUpdateWindowWhileTheMainWindowIsActive) {
  ASSERT_NO_FATAL_FAILURE(OpenUpdateWindow());
  // Steps taken by a timer of the program's while the check runs: "Evet" to the question, then,
  // with the table file on its way, the keyboard to the main window, then the server gone, and
  // the box that says so read and closed.
  enum { kQuestion, kDownloading, kMainActive, kFailing, kDone } step = kQuestion;
  Window boxOwner = None;
  bool mainActiveAtTheBox = false;
  TTimer timer(Application);
  timer.Interval = 50;
  timer.OnTimer = [&](TObject*) {
    Fl_Window* box = Fl::modal();
    switch (step) {
      case kQuestion:
        if (!BoxWithTheKeyboard()) return;
        PressKey(XK_Return);
        step = kDownloading;
        return;
      case kDownloading:
        if (box || server->Requests().size() < 2) return;
        SendKeyboardTo(Form1);
        step = kMainActive;
        return;
      case kMainActive:
        if (!Form1->Active()) return;
        server.reset();  // the held connection closes: the download fails at once
        step = kFailing;
        return;
      case kFailing: {
        if (!box || !box->shown()) return;
        mainActiveAtTheBox = Form1->Active();
        XGetTransientForHint(x, fl_xid(box), &boxOwner);
        HideModalWindow();
        step = kDone;
        return;
      }
      case kDone: return;
    }
  };

  PressKey(XK_Return);
  ASSERT_TRUE(Eventually([&] { return step == kDone && !Fl::modal(); })) << "stopped at step " << step;
  EXPECT_TRUE(mainActiveAtTheBox);
  EXPECT_EQ(boxOwner, WindowOf(Form3)) << "owned by the main window: " << (boxOwner == WindowOf(Form1));
}

}  // namespace
