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
constexpr auto kPrintLimit = std::chrono::seconds(20);

// What a print shares with the threads that wait for it and watch its clock. A print cancelled or
// out of time has its connection shut there and then: that ends any wait inside CUPS at once, also
// on a server dripping its answer, which CUPS's own silence limit never notices. After a failure
// the print may go on briefly to cancel its job, on a time of its own that the user's cancel does
// not cut.
class PrintWatch {
 public:
  explicit PrintWatch(Clock::time_point deadline) : deadline_(deadline) {}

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
  void Watch(http_t* http) {
    std::lock_guard lock(mutex_);
    http_ = http;
  }
  // The rest of the print only cancels its unfinished job, within `limit`.
  void StartCleanup(Clock::duration limit) {
    deadline_ = Clock::now() + limit;
    cleanup_ = true;
  }

 private:
  std::atomic<Clock::time_point> deadline_;
  std::atomic<bool> cancelled_ = false;
  std::atomic<bool> cleanup_ = false;
  alignas(std::atomic_ref<int>::required_alignment) int connectCancel_ = 0;  // CUPS's connect reads it
  std::mutex mutex_;
  http_t* http_ = nullptr;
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

  // Ends the print when the user or the clock ended it, or the server fell silent.
  void Check() const;

  // The user's message for the request that just failed on `printer` (empty before one is known).
  [[noreturn]] void Fail(const std::string& printer) const;

 private:
  int ConnectMs() const;
  bool Lost() const;
  std::string LostDetail() const;
  static int GiveUp(http_t*, void* self);
  static const char* DeclinePassword(const char*, http_t*, const char*, const char*, void* self);

  PrintWatch& watch_;
  http_t* http_ = nullptr;
  bool silent_ = false;
  bool loginAsked_ = false;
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
