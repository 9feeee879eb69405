#pragma once
// The print's one bounded connection to the print server, and the thread that watches its clock.
#include <cups/cups.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace os::print {

using Clock = std::chrono::steady_clock;
// A whole print, the question after a lost answer included.
constexpr auto kPrintLimit = std::chrono::seconds(20);

// What a print shares with the threads that wait for it and watch its clock. A print cancelled or
// out of time has its connection shut there and then: that ends any wait inside CUPS at once, also
// on a server dripping its answer, which CUPS's own silence limit never notices. After a failure
// the print may go on briefly to settle its job, on a time of its own that the user's cancel does
// not cut, but never past the print's end; and then follow a job still under way up to that end,
// which the user's cancel cuts again.
//
// The watcher and the print thread keep one rule: each acts under the one mutex. The watcher finds
// that the print (or its cleanup) has ended and shuts the watched socket in one hold of it; the
// print thread hands a connection over (Watch) and starts the cleanup (StartCleanup) only under
// it. So a connection is shut only after the part of the print it was opened for has ended: never
// the cleanup's own for the print's end. The watcher never reads CUPS's socket number, which CUPS
// changes on the print thread without any lock when it connects anew, and a number closed there
// may be taken at once by any other open. It shuts a duplicate the print thread took when handing
// the connection over, outside any CUPS call, and closes only under the mutex: shutting a
// duplicate shuts the connection itself. A connection CUPS opens anew inside one request is not
// known here; its waits still end at the silence limit.
class PrintWatch {
 public:
  explicit PrintWatch(Clock::time_point end) : end_(end), deadline_(end) {}
  ~PrintWatch();
  PrintWatch(const PrintWatch&) = delete;
  PrintWatch& operator=(const PrintWatch&) = delete;

  // The user's: on the waiting thread.
  void Cancel() { cancelled_ = true; }

  // Every few milliseconds, on the watching thread.
  void Enforce();

  // On the print thread.
  bool Cancelled() const { return cancelled_ && !cleanup_; }
  bool TimeUp() const { return Clock::now() >= deadline_.load(); }
  // The print is over for the user: cancelled or out of time.
  bool Ended() const { return Cancelled() || TimeUp(); }
  Clock::time_point Deadline() const { return deadline_; }
  int* ConnectCancel() { return cleanup_ ? nullptr : &connectCancel_; }
  // The connection to shut once the print ends (none: nullptr); outside any CUPS call on it.
  void Watch(http_t* http);
  // Keeps `time` before the print's end for settling a job, should its answer not come.
  void ReserveForCleanup(Clock::duration time);
  // The rest of the print only settles its unfinished job, within `limit` and the print's end.
  void StartCleanup(Clock::duration limit);
  // The rest of the print follows its job to the print's end; the user's cancel ends it again.
  void StartFollowing();

 private:
  const Clock::time_point end_;
  std::atomic<Clock::time_point> deadline_;
  std::atomic<bool> cancelled_ = false;
  std::atomic<bool> cleanup_ = false;
  alignas(std::atomic_ref<int>::required_alignment) int connectCancel_ = 0;  // CUPS's connect reads it
  std::mutex mutex_;
  int socket_ = -1;  // the watched connection's duplicate
};

// Enforces a watch every few milliseconds for as long as it lives, on a thread of its own: the
// waiting thread may be held in a dialog's loop meanwhile.
class WatchThread {
 public:
  explicit WatchThread(PrintWatch& watch);

 private:
  std::jthread thread_;
};

// One connection to the print server for one print. CUPS's own waits last a minute per try, and a
// server asking for a password would have CUPS ask on the terminal: here a wait ends after a few
// silent seconds or when the watch ends the print, and no password is ever given.
class PrintServer {
 public:
  static constexpr int kConnectMs = 3000;
  static constexpr double kSilenceSeconds = 3;

  explicit PrintServer(PrintWatch& watch);
  ~PrintServer();
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  http_t* Http() const { return http_; }

  // The connection the last request went on is the one the watch shuts: CUPS connects anew inside
  // a request when the server closed the last one. Outside any CUPS call.
  void Rewatch() const { watch_.Watch(http_); }

  // Ends the print when the user or the clock ended it, or the server fell silent.
  void Check() const;

  // The user's message for the request that just failed on `printer` (empty before one is known).
  // What the failure left on the socket is read here, once: later questions find it gone.
  [[noreturn]] void Fail(const std::string& printer) const;

  // The last request's answer never came (the print ended, the server fell silent or the
  // connection broke): the server may have done what it asked all the same.
  bool Unanswered() const { return watch_.Ended() || silent_ || broken_; }

 private:
  int ConnectMs() const;
  bool Lost() const;
  std::string RefusalBeforeBreak() const;
  std::string Refusal() const;
  std::string LostDetail() const;
  static int GiveUp(http_t*, void* self);
  static const char* DeclinePassword(const char*, http_t*, const char*, const char*, void* self);

  PrintWatch& watch_;
  http_t* http_ = nullptr;
  bool silent_ = false;
  bool loginAsked_ = false;
  mutable bool broken_ = false;  // the last failure broke the connection with no answer on it
};

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// One attribute of a printer or a job as the server holds it now; no answer is an empty response.
Ipp Ask(const PrintServer& server, ipp_op_t operation, const std::string& printerUri, int job, const char* attribute);

// The first value of an enum attribute of an answer; 0 when there is none.
int EnumIn(const Ipp& response, const char* name);

}  // namespace os::print
