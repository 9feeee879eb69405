// Where the keyboard is once a box has closed, on an X server of the test's own under a window
// manager that hands a closed window's keyboard to the first window it mapped and answers no
// request: only the program's own doing brings it back to the window the box belonged to, from
// another window of ours, and leaves it with another program's window.
#include <ostream>
#include <string>

#include "fltk_fixture.h"
#include "platform/os/paths.h"
#include "tests/support/own_x_server.h"
#include "window_manager.h"

namespace {

// The test's own server, the display of every window in this program: FLTK opens its display once,
// on the first window, after this has named it.
class OwnDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<OwnXServer>(1280, 1024);
    if (server_->Started()) setenv("DISPLAY", server_->Name().c_str(), 1);
  }
  void TearDown() override {
    if (fl_display) fl_close_display();  // before its server goes
    server_.reset();
  }
  bool Started() const { return server_ && server_->Started(); }

 private:
  std::unique_ptr<OwnXServer> server_;
};
OwnDisplay* const kOwnDisplay = static_cast<OwnDisplay*>(::testing::AddGlobalTestEnvironment(new OwnDisplay));

enum class HandedTo { kOurMainWindow, kAnotherProgram };
const char* NameOf(HandedTo to) {
  return to == HandedTo::kOurMainWindow ? "OurMainWindow" : "AnotherProgram";
}
void PrintTo(HandedTo to, std::ostream* out) { *out << NameOf(to); }

class AClosedBoxsKeyboard : public FltkTest, public ::testing::WithParamInterface<HandedTo> {
 protected:
  void SetUp() override {
    if (!kOwnDisplay->Started()) GTEST_SKIP() << "needs Xvfb for an X server of its own";
    FltkTest::SetUp();
    if (IsSkipped()) return;
    wm = std::make_unique<WindowManager>(x);
    ASSERT_TRUE(wm->Start(os::ProgramDir() + "/ui_plain_manager"));
  }
  void TearDown() override {
    wm.reset();  // while the display is still open
    FltkTest::TearDown();
  }

  std::unique_ptr<WindowManager> wm;
};

TEST_P(AClosedBoxsKeyboard, GoesBackToItsWindowFromAnotherOfOursButNotFromAnotherProgram) {
  Window other = None;  // mapped first: the one the manager hands the keyboard to
  if (GetParam() == HandedTo::kAnotherProgram) {
    other = OtherProgramsWindow();
    ASSERT_NE(other, None);
  }
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetClientSize(300, 200);
  ShowAndWait(main);
  TForm* owner = NewForm(300, 120);
  owner->Left = 400;
  bool answered = false;
  auto* ask = Add<TButton>(owner, 10, 10, 100, 25);
  ask->OnClick = [&](TObject*) {
    MessageDlg("Yüklensin mi?", mtConfirmation, mbYes | mbNo);
    answered = true;
  };
  ShowAndWait(owner);
  ASSERT_TRUE(Eventually([&] { return Focused(WindowOf(owner)); }));
  TTimer answer(Application);  // ticks in the box's own loop: Escape once the box has the keyboard
  answer.Interval = 50;
  answer.OnTimer = [&](TObject*) {
    if (BoxWithTheKeyboard()) PressKey(XK_Escape);
  };
  ui->PaintPending();
  ClickAt(owner, 60, 22);
  ASSERT_TRUE(Eventually([&] { return answered; }));
  // The box's closing returns once the keyboard has gone where it stays.
  const Window expected = GetParam() == HandedTo::kOurMainWindow ? WindowOf(owner) : other;
  EXPECT_EQ(FocusWindow(), expected) << "main " << WindowOf(main) << ", owner " << WindowOf(owner);
}

INSTANTIATE_TEST_SUITE_P(HandedTo, AClosedBoxsKeyboard,
                         ::testing::Values(HandedTo::kOurMainWindow, HandedTo::kAnotherProgram),
                         [](const ::testing::TestParamInfo<HandedTo>& info) { return std::string(NameOf(info.param)); });

}  // namespace
