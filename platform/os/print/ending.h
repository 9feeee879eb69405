#pragma once
// How a print ends, decided in one place from what is known of it: the answer to its page,
// whether the whole page went out, and the server's last word on its job. Whatever path a print
// took, the same facts give the same message; what the server cannot show is told as unknown.
#include <string>

namespace os::print {

// The server's last word on the print's job.
enum class JobWord {
  kNotAsked,        // no answer to the question in time
  kNotKnown,        // a number it handed out and no longer knows: done, cancelled or aborted, forgotten
  kWithoutPage,     // it never got the page (waiting without it, now cancelled, or never made)
  kWaiting,         // pending or printing with its page (after a lost answer: still so at the print's end)
  kCompleted,       // printed
  kHeld,            // held with its page, by its queue (new jobs wait there until released)
  kJobHeld,         // held with its page on a queue that holds no jobs: held by hand
  kPrinterStopped,  // waiting with its page on a stopped printer
  kClassStopped,    // waiting with its page on a class whose printers are all stopped
  kStoppedBegun,    // back in the queue after its printer began on it and stopped (an error, or by hand)
  kHeldBegun,       // held after its printer began on it (to be tried again, or held by hand)
  kCancelled,       // cancelled at the server (not by this print) before its printer began on it
  kAborted,         // stopped by a printer's error before its printer began on it
  kCancelledBegun,  // cancelled after its printer began on it: part of the page may be out
  kAbortedBegun,    // stopped by a printer's error after its printer began on it
};

// What came of the request that sent the page.
enum class PageAnswer {
  kTaken,      // the server answered that it has the page
  kRefused,    // the server answered no
  kLost,       // no answer came: the time limits, a broken connection
  kUserEnded,  // the user closed the window before the answer
};

struct PrintFacts {
  PageAnswer answer = PageAnswer::kLost;
  bool pageWritten = false;  // the whole page went out to the server
  JobWord job = JobWord::kNotAsked;
  std::string failure;    // the failure's message as it happened (a refusal, a lost connection ...)
  std::string printer;    // the destination, as the user chose it
  std::string jobDetail;  // the server's own words on the job (its state message or reasons)
  // Seconds since the server last showed `job`, when the questions after it went unanswered; 0
  // when the last question was answered.
  int unansweredFor = 0;
};

struct PrintEnding {
  enum Kind { kPrinted, kCancelled, kTold } kind = kPrinted;
  std::string message;  // kTold: for the user
};

PrintEnding EndingOf(const PrintFacts& facts);

}  // namespace os::print
