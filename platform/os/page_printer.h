#pragma once
// One picture printed as one page: the form print operation's last step. Written as a small PDF
// (the picture losslessly compressed, placed at the printable area's top-left corner, one picture
// pixel at 1/pixelsPerInch inch) on the paper of the printer CUPS itself would use, and handed to
// CUPS with that paper named, so that nothing scales or centres it. A print runs aside, the
// caller's loop turning meanwhile; a print server silent for a few seconds is given up on, the
// whole print ends within twenty seconds, settling an unanswered job included, the caller may
// cancel it, and a server asking for a password is told no. Knows no toolkit, so tests check the
// page without a display. The parts are in print/: the PDF page, paper names, the bounded
// connection and its watching thread, the destination and its paper, the fit check, and the job.
#include <functional>
#include <string>

#include "platform/os/print/page.h"

namespace os {

// Prints on the printer CUPS itself would use ($PRINTER or $LPDEST, the user's lpoptions default, the
// server's default), on its paper: the user's chosen one (lpoptions' media or PageSize, named as
// CUPS names papers or as the queue's PPD does) if any, else the queue's default, else the first
// paper the printer reports loaded, else for a queue naming no paper (a raw queue) the system's
// default paper; the size from the paper's name, the margins from the queue, and the paper named
// in the job. For a class, the paper and margins of the printer that prints its jobs: the class's
// own default paper, else that printer's. A paper the user chose that the queue does not know, or
// a queue whose paper cannot be known, throws PrintError.
// One page per sheet, upright and unscaled, whatever the queue's defaults
// say; paper whose printable area would cut off some of the picture (white prints nothing, so only
// the rest counts) throws PrintError, as do no server, no printer, a refused job, a server that does not answer,
// answers too slowly, asks for a password or goes away, or a job the server holds (a stopped
// printer, a hold, a class of stopped printers) throws PrintError with what the user can do about
// it; so does a job cancelled or aborted at the server, or one its printer began on and that went
// back to the queue. A print whose server's answer never came
// asks the server afresh: a job holding the whole page prints, and the user is told not to print
// it again; a job without it is cancelled, by the next print when the server cannot be reached in
// time. A page that may have reached a server that cannot be asked, or that no longer knows its
// job, is told as such, never as not printed; a refusal the server answered is told in its words. `cancelled` (if any) is asked on the calling thread at every turn of its loop while
// the print runs; once it holds the print stops within a fraction of a second and throws
// PrintCancelled, or returns when the server already has the page.
// With $ZUV_PRINT_FILE set, the page (A4, printable from its corner) is written to that file
// instead: a printer stand-in for tests and trials.
void PrintImage(const RgbImage& image, int pixelsPerInch, const std::string& title,
                const std::function<bool()>& cancelled = {});

// Cancels this user's jobs that an ended print of these programs left without their page (its
// server away meanwhile); other jobs, and jobs with their page, are never touched. Within a few
// seconds; a server not there leaves them for next time. For the printing program's start.
void CancelLeftoverPrintJobs();

}  // namespace os
