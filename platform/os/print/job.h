#pragma once
// Sending the page as one job, and telling the user what became of it.
#include <string>

#include "connection.h"
#include "queue.h"

namespace os::print {

// One job of one PDF document on `to`, sent on the server's own bounded connection. What became
// of it is gathered (the answer to the page, whether the whole page went out, the server's last
// word on the job) and told by EndingOf (ending.h): returns when the page is printed or the
// server shows it printing, or after the user's cancel has it; throws PrintCancelled after the
// user's cancel without it, else PrintError with the message. A print that ended before the
// server's answer asks afresh what the server holds, cancels a job without its page, and follows
// one with its page still under way to the print's end, which the user's cancel cuts short; a
// refusal the server answered has its job only cleared away. Keeps the time to ask within the
// print's.
void SendJob(PrintWatch& watch, const PrintServer& server, const Destination& to, const std::string& pdf,
             const std::string& title);

}  // namespace os::print
