#pragma once
// Sending the page as one job, and asking the server what became of it.
#include <string>

#include "connection.h"
#include "queue.h"

namespace os::print {

// One job of one PDF document on `to`, sent on the server's own bounded connection; its number. A
// job made but not finished is cancelled again; the failure throws PrintError or PrintCancelled.
int SendJob(PrintWatch& watch, const PrintServer& server, const Destination& to, const std::string& pdf,
            const std::string& title);

// The server took the job but holds it (a held job, a stopped printer, a class of stopped
// printers): throws PrintError saying so, as the user would otherwise wait for a page that never
// comes. A server that cannot tell leaves the page as printed.
void ReportHeldJob(const PrintServer& server, const Destination& to, int job);

}  // namespace os::print
