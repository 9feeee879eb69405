// The thread that watches a print's clock shuts the connection of a print that has ended, and
// never the connection its cleanup opens afterwards until the cleanup's own time is up.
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

}  // namespace
