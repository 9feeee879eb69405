#include <atomic>
#include <stdexcept>

#include "platform/sysutils/aside.h"
#include "ui_fixture.h"

namespace {

class WorkAside : public UiTest {};

// The work waits for something only the event loop can do: it ends only if the loop keeps turning.
TEST_F(WorkAside, TheEventLoopKeepsTurningWhileTheWorkIsPending) {
  std::atomic<bool> clicked{false};
  ui.Post([&] { clicked = true; });
  int turns = 0;
  const int result = aside::Run(
      [&] {
        while (!clicked) std::this_thread::yield();
        return 42;
      },
      [&] { ++turns; });
  EXPECT_EQ(result, 42);
  EXPECT_GE(turns, 1);
}

TEST_F(WorkAside, WorkEndingWithinTheQuietTimeTakesNoTurn) {
  int turns = 0;
  ui.Post([&] { ++turns; });
  EXPECT_EQ(aside::Run([] { return 7; }, [&] { ++turns; }, 5000), 7);
  EXPECT_EQ(turns, 0) << "neither a turn nor a posted action ran";
  // Longer work takes its turns after the quiet time.
  aside::Run([] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }, [&] { ++turns; }, 10);
  EXPECT_GE(turns, 2);
}

TEST_F(WorkAside, WhatTheWorkThrowsReachesTheCaller) {
  EXPECT_THROW(aside::Run([]() -> int { throw std::runtime_error("no printer"); }), std::runtime_error);
  EXPECT_NO_THROW(aside::Run([] {}));
}

TEST_F(WorkAside, AnExceptionFromATurnWaitsForTheWorkToEnd) {
  std::atomic<bool> ended{false};
  EXPECT_THROW(aside::Run(
                   [&] {
                     std::this_thread::sleep_for(std::chrono::milliseconds(30));
                     ended = true;
                   },
                   [] { throw Exception("cancelled"); }),
               Exception);
  EXPECT_TRUE(ended);
}

}  // namespace
