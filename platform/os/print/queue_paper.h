#pragma once
// The paper a job is printed on, as the queue prints it: the user's choice, else the queue's own,
// else for a queue naming none the system's default paper, with the queue's margins. A paper the
// queue does not know is never swapped for another.
#include "connection.h"
#include "page.h"
#include "queue.h"

namespace os::print {

// The paper a job on `to` is printed on, with the margins of `printer`, the queue that prints it
// (`to` itself, or a class's printer). A paper the user chose that the queue does not know throws
// PrintError.
PageGeometry DestinationPage(const PrintServer& server, const Destination& to, const Queue& printer);

}  // namespace os::print
