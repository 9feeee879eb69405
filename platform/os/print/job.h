#pragma once
// Sending the page as one job, and asking the server what became of it.
#include <optional>
#include <string>

#include "connection.h"
#include "queue.h"

namespace os::print {

// One job of one PDF document on `to`, sent on the server's own bounded connection; its number. A
// print that fails or is cancelled before the server's answer asks afresh what the server holds: a
// job without its page is cancelled and the failure throws PrintError or PrintCancelled; one with
// its page prints, and throws PrintError saying so (or why it waits), or after the user's cancel
// gives no number: nothing to tell. When the server cannot be asked in time after the whole page
// went out, the PrintError says the page may have printed. A failure the server answered throws
// its own message, the job only cleared away. Keeps the time to ask within the print's.
std::optional<int> SendJob(PrintWatch& watch, const PrintServer& server, const Destination& to, const std::string& pdf,
            const std::string& title);

// The server took the job but holds it (a held job, a stopped printer, a class of stopped
// printers): throws PrintError saying so, as the user would otherwise wait for a page that never
// comes. A server that cannot tell leaves the page as printed.
void ReportHeldJob(const PrintServer& server, const Destination& to, int job);

}  // namespace os::print
