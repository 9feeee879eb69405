#pragma once
// A call into the program that should end on its own (a print keeps its own time limit), waited
// for only so long: one that never returns fails its test instead of holding the run until the
// run's own timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <type_traits>

#include "tests/support/wait_for.h"

// Runs `call` on a thread of its own and gives back what it returns (or throws). Past `limit` the
// test fails naming `what`, and `release` (cutting what the call waits on) is asked to end it; a
// call that still does not return within the tests' patience ends the test program, with the
// message, as the thread cannot be left running on what the test is about to tear down.
template <class F>
auto BoundedCall(F call, std::chrono::milliseconds limit, const std::string& what,
                 const std::function<void()>& release = {}) -> std::invoke_result_t<F> {
  auto ended = std::async(std::launch::async, std::move(call));
  if (ended.wait_for(limit) != std::future_status::ready) {
    const std::string message = what + " did not end within " +
                                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s";
    ADD_FAILURE() << message;
    if (release) release();
    if (!release || ended.wait_for(kPatience) != std::future_status::ready) {
      std::fprintf(stderr, "%s, and nothing ends it: the test program stops here\n", message.c_str());
      std::fflush(nullptr);
      std::abort();
    }
  }
  return ended.get();
}
