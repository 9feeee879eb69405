#include "ui_fixture.h"

namespace {

class Forms : public UiTest {
 protected:
  void SetUp() override {
    main = NewForm();
    other = NewForm();
    main->OnActivate = [&](TObject*) { log.push_back("main"); };
    other->OnActivate = [&](TObject*) { log.push_back("other"); };
  }
  TForm *main, *other;
  std::vector<std::string> log;  // activations in order
};

TEST_F(Forms, ShowMakesVisibleAndActivatesOnce) {
  EXPECT_FALSE(main->Visible) << "forms start hidden";
  main->Show();
  EXPECT_TRUE(main->Visible);
  EXPECT_TRUE(ui.IsShown(main));
  EXPECT_TRUE(main->Active());
  main->Show();  // already active: brought forward, not activated again
  EXPECT_EQ(ui.ShowCount(main), 2);
  EXPECT_EQ(log, std::vector<std::string>{"main"});
}

TEST_F(Forms, ShowingAnotherFormActivatesItHidingItActivatesTheOneBelow) {
  main->Show();
  other->Show();
  EXPECT_TRUE(other->Active());
  other->Hide();
  EXPECT_FALSE(ui.IsShown(other));
  EXPECT_TRUE(main->Active());
  other->Visible = true;  // same as Show
  EXPECT_EQ(log, (std::vector<std::string>{"main", "other", "main", "other"}));
  // A visible window the user clicks into becomes active again.
  ui.Activate(main);
  EXPECT_EQ(log.back(), "main");
  EXPECT_EQ(ui.ShownForms(), (std::vector<TForm*>{main, other}));
}

// A form destroyed while shown leaves the windows at once: the window hidden next hands the
// activation to the one below, never to the form that is gone.
TEST_F(Forms, ADestroyedFormLeavesTheWindowsAndIsNeverActivated) {
  main->Show();
  other->Show();
  delete other;
  EXPECT_EQ(ui.ShownForms(), std::vector<TForm*>{main});
  TForm* last = NewForm();
  last->Show();
  last->Hide();
  EXPECT_TRUE(main->Active());
  EXPECT_EQ(log, (std::vector<std::string>{"main", "other", "main"}));
}

TEST_F(Forms, CloseHidesOtherFormsAndEndsTheProgramForTheMainForm) {
  TForm* first = nullptr;
  Application->CreateForm(first);
  TForm* second = nullptr;
  Application->CreateForm(second);
  // OnClose comes first, while the form is still shown and the program still runs.
  std::vector<std::string> closing;
  for (TForm* form : {first, second})
    form->OnClose = [&, form](TObject* sender) {
      closing.push_back(sender == form && form->Visible && !Application->Terminated() ? "ok" : "late");
    };
  first->Show();
  second->Show();
  ui.CloseByUser(second);
  EXPECT_FALSE(second->Visible);
  EXPECT_FALSE(Application->Terminated());
  first->Close();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(closing, (std::vector<std::string>{"ok", "ok"}));
}

TEST_F(Forms, DesktopCentreOnFirstShowAtTheSizeThen) {
  ui.SetScreenSize(1280, 1024);
  main->Position = poDesktopCenter;
  main->Width = 1009;  // the size given before the first show counts
  main->Height = 655;
  main->Show();
  EXPECT_EQ(main->Left, (1280 - 1009) / 2);
  EXPECT_EQ(main->Top, (1024 - 655) / 2);

  main->Left = 7;
  main->Hide();
  main->Show();
  EXPECT_EQ(main->Left, 7) << "only the first show centres";

  other->Position = poDesktopCenter;
  other->SetBounds(300, 300, 1500, 1100);
  other->Show();
  EXPECT_EQ(other->Left, 0) << "never left of the desktop";
  EXPECT_EQ(other->Top, 0) << "never above the desktop";
}

TEST_F(Forms, OuterSizeIsClientPlusTheFrameOfTheBorderStyle) {
  struct Case {
    TBorderStyle style;
    int frameWidth, frameHeight;
  };
  for (const Case& c : {Case{bsNone, 0, 0}, Case{bsSizeable, 8, 34}, Case{bsDialog, 6, 32}}) {
    main->BorderStyle = c.style;
    main->SetClientSize(512, 232);
    EXPECT_EQ(main->Width, 512 + c.frameWidth);
    EXPECT_EQ(main->Height, 232 + c.frameHeight);
    EXPECT_EQ(main->ClientWidth(), 512);
  }
  main->BorderStyle = bsSizeable;  // a new border keeps the client area
  EXPECT_EQ(main->ClientWidth(), 512);
  EXPECT_EQ(main->ClientHeight(), 232);
}

TEST_F(Forms, TheUsersResizeIsReadBackAsOuterSize) {
  main->Show();
  DispatchResize(main, 800, 500);
  EXPECT_EQ(main->Width, 808);
  EXPECT_EQ(main->Height, 534);
}

TEST_F(Forms, FormStyleIsStoredAndPassedToTheBackend) {
  main->Show();
  ui.Flush();
  main->FormStyle = fsStayOnTop;
  EXPECT_EQ(main->FormStyle, fsStayOnTop);
  EXPECT_TRUE(ui.RepaintPending(main));
}

}  // namespace
