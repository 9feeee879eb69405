#include "ui_fixture.h"

namespace {

TEST_F(UiTest, MessagesAndQuestionsGoThroughTheBackend) {
  ShowMessage("Kupon kaydedildi");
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

TEST_F(UiTest, AQuestionWithNoQueuedAnswerIsRecordedAsUnexpected) {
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
  EXPECT_TRUE(open->Execute());
  EXPECT_EQ(open->FileName, "/data/zezi/yeni.zuv");
  EXPECT_FALSE(open->Execute());
  EXPECT_EQ(open->FileName, "/data/zezi/yeni.zuv") << "a cancel keeps the name";

  auto* save = new TSaveDialog(form);
  ui.QueueCancel();
  save->Execute();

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
