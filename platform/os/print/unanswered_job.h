#pragma once
// A job whose print ended before the server's answer came: the server may hold it with its whole
// page, without it, or not at all. Asked afresh on a connection of its own: a job with its page is
// left to print (printing it again would print it twice); one without is cancelled, as it would
// wait in the queue for nothing. A job the server handed out a number for and no longer knows has
// been done (a server keeping no job history forgets it at once); one cancelled or aborted never
// prints. One the server could not be asked about in time is cancelled by the next print, or at
// the program's next start, if still without its page.
#include <chrono>
#include <functional>
#include <string>

#include "connection.h"

namespace os::print {

// What a print keeps of its time for settling its job when an answer does not come.
constexpr auto kSettleTime = std::chrono::seconds(3);

// The job's name: the title, and a mark no other print's job has. A job whose number never came is
// found by it; the mark also tells these programs' jobs from any other's.
std::string UniqueJobName(const std::string& title);

enum class JobFate {
  kWithoutPage,  // cancelled now or before, or not there
  kWithPage,     // left to print
  kUnknown,      // not asked in time: left for the next print or start
};

// Settles job `job` named `name` (a job of number 0: the one of that name, if the server made it),
// within the cleanup's time and the print's end. `withPage` runs on the fresh connection when the job has
// its page, and may throw to tell the user.
JobFate SettleUnansweredJob(PrintWatch& watch, int job, const std::string& name,
                            const std::function<void(const PrintServer&)>& withPage);

// Cancels this user's jobs that a print of these programs left without their page: those this
// process could not settle, and any made longer ago than a print may last. Nothing else is
// touched; a server that does not answer leaves them for next time.
void CancelLeftoverJobs(const PrintServer& server);

}  // namespace os::print
