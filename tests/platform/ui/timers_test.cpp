/*
 * Tests TTimer against the headless backend's simulated clock. Timers fire only when Advance moves
 * the clock, and they fire in order of due time. Disabling a timer and enabling it again restarts
 * its countdown. Application->Run advances straight to the next due timer.
 */
#include "ui_fixture.h"

namespace {

class Timers : public UiTest {
 protected:
  TTimer* NewTimer(int interval, const std::string& name) {
    auto* timer = new TTimer(form);
    timer->Interval = interval;
    timer->OnTimer = [this, name](TObject*) { log.push_back(name + "@" + std::to_string(ui.NowMs())); };
    return timer;
  }
  TForm* form = NewForm();
  std::vector<std::string> log;
};

TEST_F(Timers, TickOnlyWhenTheClockMovesInDueOrder) {
  NewTimer(2000, "size");
  NewTimer(1500, "version");
  EXPECT_TRUE(log.empty());
  ui.Advance(1499);
  EXPECT_TRUE(log.empty());
  ui.Advance(3001);
  // By 4500 ms the 1500 ms timer is due at 1500, 3000 and 4500, and the 2000 ms timer at 2000 and
  // 4000; the log merges these in time order.
  EXPECT_EQ(log, (std::vector<std::string>{"version@1500", "size@2000", "version@3000",
                                           "size@4000", "version@4500"}));
}

TEST_F(Timers, DisablingStopsAndEnablingRestartsTheCountdown) {
  TTimer* timer = NewTimer(1000, "t");
  ui.Advance(600);
  timer->Enabled = false;
  ui.Advance(1000);
  EXPECT_TRUE(log.empty());
  timer->Enabled = true;  // at 1600
  ui.Advance(999);
  EXPECT_TRUE(log.empty());
  ui.Advance(1);
  EXPECT_EQ(log, std::vector<std::string>{"t@2600"});
}

TEST_F(Timers, AHandlerMayStopOrDeleteAnotherTimer) {
  TTimer* victim = NewTimer(100, "victim");
  TTimer* killer = NewTimer(100, "killer");
  // At 50 ms the killer is due before the victim, so the victim is deleted before it ever fires.
  killer->Interval = 50;
  killer->OnTimer = [&](TObject*) {
    log.push_back("killer");
    delete victim;
    killer->Enabled = false;  // stops itself for good
  };
  ui.Advance(1000);
  EXPECT_EQ(log, std::vector<std::string>{"killer"});
}

TEST_F(Timers, TheRunLoopWaitsForTheNextTimer) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  auto* timer = new TTimer(main);
  timer->Interval = 1000;
  int ticks = 0;
  timer->OnTimer = [&](TObject*) {
    if (++ticks == 3) main->Close();
  };
  Application->Run();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(ui.NowMs(), 3000);
}

}  // namespace
