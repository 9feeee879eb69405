// The thread that watches a print's clock shuts the connection of a print that has ended, and
// never the connection its cleanup opens afterwards until the cleanup's own time is up; the
// following of a job after it is shut at the print's end or the user's cancel.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "platform/os/print/connection.h"
#include "tests/support/silent_server.h"
#include "tests/support/wait_for.h"

namespace {

using namespace os::print;
using namespace std::chrono_literals;

// Shut on this side: reading gives the end at once instead of waiting for the server.
bool Shut(const PrintServer& server) {
  char byte = 0;
  return recv(httpGetFd(server.Http()), &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

TEST(PrintWatch, ShutsTheEndedPrintsConnectionButNotItsCleanupsInTime) {
  SilentServer silent;  // takes connections and never answers: nothing but the watcher ends them
  ASSERT_TRUE(silent.Listening());
  cupsSetServer(silent.Socket().c_str());
  PrintWatch watch(Clock::now() + 1h);
  const WatchThread watching(watch);
  {
    const PrintServer print(watch);
    EXPECT_FALSE(Shut(print));
    watch.Cancel();
    EXPECT_TRUE(WaitFor([&] { return Shut(print); })) << "the user's cancel";
  }
  watch.StartCleanup(1h);
  {
    const PrintServer cleanup(watch);
    // Many turns of the watcher, which found the print ended just before.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(Shut(cleanup)) << "the cleanup's connection, handed over after the print ended";
  }
  watch.StartCleanup(0s);
  {
    const PrintServer late(watch);
    EXPECT_TRUE(WaitFor([&] { return Shut(late); })) << "the cleanup's time is up too";
  }
  cupsSetServer(nullptr);
}

// A print out of its own time that follows its job has the rest of the print's time back, a
// connection of its own, and the user's cancel again.
TEST(PrintWatch, TheFollowingHasThePrintsTimeAndEndsAtTheUsersCancel) {
  SilentServer silent;
  ASSERT_TRUE(silent.Listening());
  cupsSetServer(silent.Socket().c_str());
  PrintWatch watch(Clock::now() + 1h);
  const WatchThread watching(watch);
  watch.ReserveForCleanup(1h);  // the print's own part is over at once
  ASSERT_TRUE(WaitFor([&] { return watch.ConnectCancel() && *watch.ConnectCancel() == 1; }));
  watch.StartCleanup(0s);
  watch.StartFollowing();
  {
    const PrintServer following(watch);  // a connect given up on would throw
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(Shut(following)) << "the print's end is an hour away";
    watch.Cancel();
    EXPECT_TRUE(WaitFor([&] { return Shut(following); })) << "the user's cancel";
  }
  cupsSetServer(nullptr);
}

}  // namespace
