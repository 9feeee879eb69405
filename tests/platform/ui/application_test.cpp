/*
 * Checks the global Application's form creation, main-form choice, run loop, message pumping and
 * reset, using the UiTest fixture's queue of posted actions. The file-level SeenForm pointer and
 * flag let a form's constructor see whether CreateForm had already filled in the caller's
 * reference. A form whose constructor throws shows what CreateForm must leave behind when
 * construction fails.
 */
#include "ui_fixture.h"

namespace {

class TSeenForm;
// Global so that the constructor can compare it with this while CreateForm is still running.
TSeenForm* SeenForm = nullptr;
bool referenceSetInConstructor = false;

class TSeenForm : public TForm {
 public:
  explicit TSeenForm(TComponent* owner) : TForm(owner) {
    // This is true only if CreateForm stored the new object's address in the reference before the
    // constructor body ran.
    referenceSetInConstructor = SeenForm == this;
    OnCreate = [this](TObject*) { ++creates; };
  }
  int creates = 0;
};

class TFailingForm : public TForm {
 public:
  // Throwing here means CreateForm must leave the reference null and register no form.
  explicit TFailingForm(TComponent* owner) : TForm(owner) { throw Exception("Tablo açılamadı"); }
};

TEST_F(UiTest, CreateFormSetsTheReferenceFirstAndTheFirstFormIsMain) {
  Application->Initialize();
  Application->MainFormOnTaskBar = true;
  Application->CreateForm(SeenForm);
  EXPECT_TRUE(referenceSetInConstructor);
  EXPECT_EQ(SeenForm->creates, 1);
  EXPECT_EQ(Application->MainForm(), SeenForm);

  TForm* second = nullptr;
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), SeenForm);
  EXPECT_EQ(Application->Forms(), (std::vector<TForm*>{SeenForm, second}));
}

TEST_F(UiTest, AFailingConstructorLeavesNoFormBehind) {
  TFailingForm* failing = nullptr;
  EXPECT_THROW(Application->CreateForm(failing), Exception);
  EXPECT_EQ(failing, nullptr);
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_TRUE(Application->Forms().empty());
}

TEST_F(UiTest, RunShowsTheMainFormAndEndsWhenItCloses) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  int clicks = 0;
  main->OnClick = [&](TObject*) { ++clicks; };
  // Run carries out these actions in order. The third must never run, because closing the main
  // form ends Run.
  ui.Post([&] { ui.ClickAt(main, 5, 5); });
  ui.Post([&] { DispatchClose(main); });
  ui.Post([&] { ADD_FAILURE() << "ran after the main form closed"; });
  Application->Run();
  EXPECT_TRUE(main->Visible);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(UiTest, ProcessMessagesRunsPendingWorkAndDueTimersOnly) {
  TForm* form = NewForm();
  auto* timer = new TTimer(form);
  timer->Interval = 50;
  int ticks = 0, posted = 0;
  timer->OnTimer = [&](TObject*) { ++ticks; };
  ui.Post([&] { ++posted; });
  // The posted action runs, but the 50 ms timer does not fire because no time has passed.
  Application->ProcessMessages();
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(ticks, 0) << "the clock did not move";
}

TEST_F(UiTest, ResetGivesAFreshApplication) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  Application->Terminate();
  // Terminate was called first, so the check below also shows that reset clears the terminated
  // flag.
  ResetApplication();
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_TRUE(Application->Forms().empty());
  EXPECT_FALSE(Application->Terminated());
}

}  // namespace
