#pragma once
// A moment between two calls, widened: while a PausedCalls lives, every chmod, fchmod, fchown,
// faccessat, link or renameat2 the program makes through the C library that `picks` picks first runs
// `pause` (which may act as another run would meanwhile, or end the process: PausedRun), then is made as usual. A test
// program that includes this gets its own of those calls, so it is linked only into the tests
// that widen such moments.
#include <functional>
#include <string>

class PausedCalls {
 public:
  // `call` is the function's name, `path` the file it acts on (for fchmod and fchown, the name
  // its descriptor was opened by).
  using Picks = std::function<bool(const std::string& call, const std::string& path)>;
  PausedCalls(Picks picks, std::function<void()> pause);
  ~PausedCalls();
  PausedCalls(const PausedCalls&) = delete;
  PausedCalls& operator=(const PausedCalls&) = delete;
};
