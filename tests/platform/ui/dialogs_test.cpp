/*
 * Checks that message boxes, questions and file dialogs go to the test backend. The backend logs
 * each request and answers from queued choices in the order they were queued. A request with
 * nothing queued is logged as unexpected and gets mrCancel or false. A separate table fixes the
 * order of precedence for choosing which window owns a box.
 */
#include "ui_fixture.h"

namespace {

TEST_F(UiTest, MessagesAndQuestionsGoThroughTheBackend) {
  ShowMessage("Kupon kaydedildi");
  // Answers are used first in, first out: the first MessageDlg gets mrYes, the second mrNo.
  ui.QueueAnswer(mrYes);
  ui.QueueAnswer(mrNo);
  EXPECT_EQ(MessageDlg("Yeniden başlatılsın mı?", mtConfirmation, mbYes | mbNo, 0), mrYes);
  EXPECT_EQ(MessageDlg("Emin misiniz?", mtWarning, mbYes | mbNo, 0), mrNo);
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Kupon kaydedildi"});
  ASSERT_EQ(ui.Dialogs().size(), 2u);
  EXPECT_EQ(ui.Dialogs()[0].text, "Yeniden başlatılsın mı?");
  EXPECT_EQ(ui.Dialogs()[0].type, mtConfirmation);
  EXPECT_EQ(ui.Dialogs()[0].buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));
  EXPECT_TRUE(ui.UnexpectedDialogs().empty());
}

// A box belongs to the form whose code asked for it, whichever window is active; one with no
// form behind it, or whose form is gone from the screen, to the active window.
TEST_F(UiTest, ABoxBelongsToTheFormWhoseCodeAskedForIt) {
  TForm* main = NewForm();
  TForm* update = NewForm();
  auto* start = Add<TButton>(update, 10, 10, 75, 25);
  start->OnClick = [](TObject*) { ShowMessage("İndirilemedi."); };
  auto* timer = new TTimer(update);
  timer->Interval = 100;
  timer->OnTimer = [timer](TObject*) {
    timer->Enabled = false;
    ShowMessage("Süre doldu.");
  };
  main->Show();
  update->Show();
  ui.Activate(main);
  ui.Click(start);
  // The timer fires once after 100 ms and disables itself, so its message is shown only once per
  // Advance.
  ui.Advance(100);
  ShowMessage("Kimsenin değil.");
  update->Hide();
  timer->Enabled = true;
  ui.Advance(100);
  Application->HandleEvent(update, [] { ShowMessage("Gizli pencereden."); });
  // Trace: the button handler runs for update while main is active, giving update. The timer on
  // the shown update gives update. The bare call has no form, giving the active main. The timer
  // after update is hidden gives main, and so does the event run for the hidden update.
  EXPECT_EQ(ui.BoxOwners(), (std::vector<TForm*>{update, update, main, main, main}));
  EXPECT_EQ(Application->FormAtWork(), nullptr) << "no handler runs any more";
}

// Every cell: the asking form, a dialog already running, the active form, the main form, each on
// screen or not.
TEST(BoxOwnerChoice, TheAskingFormThenARunningDialogThenTheActiveThenTheMainForm) {
  struct Cell {
    bool asking, dialog, active, main;
    BoxOwner owner;
  };
  // All 16 combinations. The asking form wins whenever present, then a running dialog, then the
  // active form, then the main form; with none of them there is no owner.
  const Cell cells[] = {
      {false, false, false, false, BoxOwner::kNone},   {false, false, false, true, BoxOwner::kMain},
      {false, false, true, false, BoxOwner::kActive},  {false, false, true, true, BoxOwner::kActive},
      {false, true, false, false, BoxOwner::kDialog},  {false, true, false, true, BoxOwner::kDialog},
      {false, true, true, false, BoxOwner::kDialog},   {false, true, true, true, BoxOwner::kDialog},
      {true, false, false, false, BoxOwner::kAsking},  {true, false, false, true, BoxOwner::kAsking},
      {true, false, true, false, BoxOwner::kAsking},   {true, false, true, true, BoxOwner::kAsking},
      {true, true, false, false, BoxOwner::kAsking},   {true, true, false, true, BoxOwner::kAsking},
      {true, true, true, false, BoxOwner::kAsking},    {true, true, true, true, BoxOwner::kAsking},
  };
  for (const Cell& c : cells)
    EXPECT_EQ(ChooseBoxOwner(c.asking, c.dialog, c.active, c.main), c.owner)
        << c.asking << c.dialog << c.active << c.main;
}

TEST_F(UiTest, AQuestionWithNoQueuedAnswerIsRecordedAsUnexpected) {
  // No queued answer: MessageDlg returns mrCancel and Execute returns false, and both are logged
  // by their text or Title.
  EXPECT_EQ(MessageDlg("?", mtConfirmation, mbYes | mbNo, 0), mrCancel);
  TOpenDialog dialog(nullptr);
  dialog.Title = "Aç";
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(ui.UnexpectedDialogs(), (std::vector<std::string>{"?", "Aç"}));
}

TEST_F(UiTest, FileDialogsTakeQueuedChoicesAndRecordWhatWasAsked) {
  TForm* form = NewForm();
  auto* open = new TOpenDialog(form);
  open->Title = "Kupon Aç";
  open->Filter = "Zuvmar Dosyası (*.zuv)|*.zuv";
  open->InitialDir = "/data/zezi";
  open->DefaultExt = "zuv";
  open->FileName = "eski.zuv";
  ui.QueueFileName("/data/zezi/yeni.zuv");
  ui.QueueCancel();
  // The two queued choices are used in turn: the first Execute takes the file name, the second is
  // cancelled.
  EXPECT_TRUE(open->Execute());
  EXPECT_EQ(open->FileName, "/data/zezi/yeni.zuv");
  EXPECT_FALSE(open->Execute());
  EXPECT_EQ(open->FileName, "/data/zezi/yeni.zuv") << "a cancel keeps the name";

  auto* save = new TSaveDialog(form);
  ui.QueueCancel();
  save->Execute();

  // Three records: two opens and the save. Each holds the fields as they were before that Execute,
  // so the first still shows "eski.zuv".
  ASSERT_EQ(ui.FileDialogs().size(), 3u);
  const auto& asked = ui.FileDialogs()[0];
  EXPECT_EQ(asked.title, "Kupon Aç");
  EXPECT_EQ(asked.filter, "Zuvmar Dosyası (*.zuv)|*.zuv");
  EXPECT_EQ(asked.initialDir, "/data/zezi");
  EXPECT_EQ(asked.defaultExt, "zuv");
  EXPECT_EQ(asked.fileName, "eski.zuv");
  EXPECT_FALSE(asked.save);
  EXPECT_TRUE(ui.FileDialogs()[2].save);
}

}  // namespace
