#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/sysutils/aside.h"
#include "tests/support/wait_for.h"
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
  std::atomic<int> turns{0};
  ui.Post([&] { ++turns; });
  EXPECT_EQ(aside::Run([] { return 7; }, [&] { ++turns; }, 5000), 7);
  EXPECT_EQ(turns, 0) << "neither a turn nor a posted action ran";
  // Longer work takes its turns after the quiet time: this work lasts until it has seen them, so a
  // caller that a loaded machine wakes late from the quiet time still finds it pending.
  aside::Run(
      [&] {
        const auto ceiling = std::chrono::steady_clock::now() + kPatience;
        while (turns < 2 && std::chrono::steady_clock::now() < ceiling)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      [&] { ++turns; }, 10);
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

// Work aside that ends after a second wait has begun on top of the one it started in: its answer
// reaches the caller while that second wait is still pending, not once it has returned.
TEST_F(WorkAside, StartedWorkAnswersWhenItEndsThoughALaterWaitIsPending) {
  std::atomic<bool> answered{false};
  aside::Job job = aside::Start([] { return 7; }, [&](std::future<int> result) {
    EXPECT_EQ(result.get(), 7);
    answered = true;
  });
  EXPECT_TRUE(job.Pending());
  const bool answeredMeanwhile = aside::Run([&] {
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!answered && std::chrono::steady_clock::now() < ceiling)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return answered.load();
  });
  EXPECT_TRUE(answeredMeanwhile);
  EXPECT_FALSE(job.Pending());
}

// What the work threw reaches `done`; what `done` throws is shown as any handler's exception.
TEST_F(WorkAside, StartedWorkHandsOnWhatItThrewAndDoneIsAnEventHandler) {
  aside::Job job = aside::Start([]() -> int { throw Exception("no printer"); }, [](std::future<int> result) {
    EXPECT_THROW(result.get(), Exception);
    throw Exception("shown");
  });
  aside::WaitUntil([&] { return !job.Pending(); });
  EXPECT_EQ(ui.Errors(), std::vector<std::string>{"shown"});
}

// The owner that goes first (a client closed with its request pending) has told the work to
// stop: the work has ended when the job is gone, and no answer comes later.
TEST_F(WorkAside, AJobDroppedBeforeItsWorkEndsWaitsForItAndNeverAnswers) {
  std::atomic<bool> stop{false}, ended{false};
  bool answered = false;
  {
    aside::Job job = aside::Start(
        [&] {
          while (!stop) std::this_thread::yield();
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          ended = true;
        },
        [&](std::future<void>) { answered = true; });
    stop = true;
  }
  EXPECT_TRUE(ended);
  EXPECT_FALSE(aside::AnyStarted());
  ui.ProcessMessages();
  EXPECT_FALSE(answered);
}

// The event loop with nothing else to do waits for started work rather than running dry.
TEST_F(WorkAside, TheEventLoopWaitsForStartedWork) {
  bool answered = false;
  aside::Job job = aside::Start([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); },
                                [&](std::future<void>) {
                                  answered = true;
                                  Application->Terminate();
                                });
  Application->Run();
  EXPECT_TRUE(answered);
}

}  // namespace
