#pragma once
// A job whose print ended before the server's answer came: the server may hold it with its whole
// page, without it, or not at all. Asked afresh on a connection of its own: a job with its page is
// left to print (printing it again would print it twice); one without is cancelled, as it would
// wait in the queue for nothing. What the server says of the job is handed back as it is, to the
// one place that decides what the user is told (ending.h). One the server could not be asked
// about in time is cancelled by the next print, or at the program's next start, if still without
// its page.
#include <chrono>
#include <functional>
#include <string>

#include "connection.h"
#include "ending.h"

namespace os::print {

// What a print keeps of its time for settling its job when an answer does not come.
constexpr auto kSettleTime = std::chrono::seconds(3);

// The job's name: the title, and a mark no other print's job has. A job whose number never came is
// found by it; the mark also tells these programs' jobs from any other's.
std::string UniqueJobName(const std::string& title);

// The server's last word on a job, and its own words for it.
struct JobReport {
  JobWord word = JobWord::kNotAsked;
  std::string detail;  // the job's state message, else its state reasons
  int unansweredFor = 0;  // seconds since the word, when questions after it went unanswered
};

// How a job's queue stands, for a job waiting there with its page.
struct QueueState {
  JobWord waiting = JobWord::kWaiting;  // kPrinterStopped, kClassStopped: nothing there prints
  bool holds = false;                   // new jobs wait there until released
};

// The queue of the print's job, asked on the connection given.
using QueueLook = std::function<QueueState(const PrintServer&)>;

// Job `job` as the server holds it now, its queue looked at by `queue` when it waits; kNotAsked
// when no answer came.
JobReport LookUpJob(const PrintServer& server, int job, const QueueLook& queue);

// Settles job `job` named `name` (a job of number 0: the one of that name, if the server made it),
// within the cleanup's time and the print's end: a job without its page is cancelled (kWithoutPage),
// any other is reported as the server holds it.
JobReport SettleUnansweredJob(PrintWatch& watch, int job, const std::string& name, const QueueLook& queue);

// How often a job still under way is asked after.
constexpr auto kFollowPace = std::chrono::milliseconds(500);

// Job `job` (`report` as the server last showed it) followed while it waits or prints with its
// page (kWaiting), until it ends otherwise, the print's time is up or the user ends the print; its
// last report. A print whose answer was lost learns so whether the page printed. When the last
// questions went unanswered, the report says since when the job has not been seen.
JobReport FollowJob(PrintWatch& watch, int job, JobReport report, const QueueLook& queue);

// Cancels this user's jobs that a print of these programs left without their page: those this
// process could not settle, and any made longer ago than a print may last. Nothing else is
// touched; a server that does not answer leaves them for next time.
void CancelLeftoverJobs(const PrintServer& server);

}  // namespace os::print
