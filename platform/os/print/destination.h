#pragma once
// The printer a print goes to: the destination CUPS itself prints on when none is named ($PRINTER
// or $LPDEST, the user's lpoptions default, the server's default), and for a class the printer
// that prints its jobs; with the page the job is laid out for.
#include "connection.h"
#include "queue.h"

namespace os::print {

bool IsClass(const cups_dest_t* dest);

// The destination and its paper (queue_paper.h); a failure throws PrintError.
Destination FindDestination(const PrintServer& server);

}  // namespace os::print
