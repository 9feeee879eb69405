/*
 * Checks that an exception escaping an event or timer handler is caught by the event loop. Its
 * message goes to the error box logged by ui.Errors, and later events still run.
 */
#include <stdexcept>

#include "ui_fixture.h"

namespace {

TEST_F(UiTest, AnExceptionLeavingAHandlerIsShownAndTheLoopGoesOn) {
  TForm* form = NewForm();
  auto* button = Add<TButton>(form, 0, 0, 75, 25);
  form->Show();
  int calls = 0;
  button->OnClick = [&](TObject*) {
    ++calls;
    if (calls == 1) throw Exception("Dosya açılamadı");
    if (calls == 2) throw std::runtime_error("other");
    if (calls == 3) throw 42;
  };
  for (int i = 0; i < 4; ++i) ui.Click(button);
  EXPECT_EQ(calls, 4);
  // A thrown value that is not an exception class, here 42, is logged with empty text. The fourth
  // call throws nothing and adds no entry.
  EXPECT_EQ(ui.Errors(), (std::vector<std::string>{"Dosya açılamadı", "other", ""}));
}

TEST_F(UiTest, AnExceptionFromATimerIsShownAndTheTimerKeepsTicking) {
  TForm* form = NewForm();
  auto* timer = new TTimer(form);
  timer->Interval = 100;
  int ticks = 0;
  timer->OnTimer = [&](TObject*) {
    ++ticks;
    throw Exception("tick");
  };
  ui.Advance(300);
  // 300 ms at a 100 ms interval gives three ticks. Each throws, yet the timer stays enabled.
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(ui.Errors().size(), 3u);
}

TEST_F(UiTest, ShowExceptionUsesTheErrorBox) {
  Application->ShowException(Exception("Tablo bulunamadı"));
  EXPECT_EQ(ui.Errors(), std::vector<std::string>{"Tablo bulunamadı"});
}

}  // namespace
