/*
 * Checks the picture, then either writes its PDF page to the file named by $ZUV_PRINT_FILE or
 * prints it through CUPS on a thread aside. A watching thread enforces the print's time limit
 * while it runs, and the caller's loop is asked about cancelling between turns.
 */
#include "page_printer.h"

#include <cstdlib>
#include <fstream>

#include "platform/sysutils/aside.h"
#include "print/connection.h"
#include "print/destination.h"
#include "print/fit_check.h"
#include "print/job.h"
#include "print/unanswered_job.h"

namespace os {
namespace {

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  file.close();
  // The stream's state after close catches a failed open as well as a failed write.
  if (!file) throw PrintError("Yazdırılacak sayfa yazılamadı: " + path);
}

// On the print's own thread.
void PrintOnServer(print::PrintWatch& watch, const RgbImage& image, int pixelsPerInch, const std::string& title) {
  // The order matters. A Check after each server step turns a cancel or a time-up into its
  // exception before the next step starts. The fit check runs before any job is sent.
  const print::PrintServer server(watch);
  print::CancelLeftoverJobs(server);
  server.Check();
  const print::Destination to = print::FindDestination(server);
  server.Check();
  print::RefuseIfCut(image, pixelsPerInch, to.page);
  print::SendJob(watch, server, to, PdfPage(image, pixelsPerInch, to.page), title);
}

}  // namespace

void PrintImage(const RgbImage& image, int pixelsPerInch, const std::string& title,
                const std::function<bool()>& cancelled) {
  // The pixels must be exactly three bytes each: a 2×3 image needs 18.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3)
    throw PrintError("Yazdırılacak bir görüntü yok.");
  // File mode skips the server, the watch and `cancelled` altogether, and always uses A4.
  if (const char* file = std::getenv("ZUV_PRINT_FILE"); file && *file) {
    WriteFile(file, PdfPage(image, pixelsPerInch, PageGeometry::A4()));
    return;
  }
  // A thread of its own also reads the environment afresh: CUPS keeps what it read per thread.
  print::PrintWatch watch(print::Clock::now() + print::kPrintLimit);
  // This keeps running during the whole print, so a deadline that passes shuts the server's socket
  // even while a CUPS call blocks.
  const print::WatchThread watching(watch);
  aside::Run([&] { PrintOnServer(watch, image, pixelsPerInch, title.empty() ? "Form" : title); },
             [&] {
               // This only marks the watch; the print's next Check turns it into PrintCancelled.
               if (cancelled && cancelled()) watch.Cancel();
             });
}

void CancelLeftoverPrintJobs() {
  if (const char* file = std::getenv("ZUV_PRINT_FILE"); file && *file) return;
  using namespace std::chrono_literals;
  // A short watch of its own bounds this start-up cleanup.
  print::PrintWatch watch(print::Clock::now() + 5s);
  const print::WatchThread watching(watch);
  try {
    const print::PrintServer server(watch);
    print::CancelLeftoverJobs(server);
  } catch (const PrintError&) {
    // No server now: the next print or start looks again.
  }
}

}  // namespace os
