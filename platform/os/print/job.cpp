#include "job.h"

#include <cstdlib>

#include "destination.h"
#include "message.h"
#include "unanswered_job.h"

namespace os::print {
namespace {

constexpr const char* kSentUnanswered =
    "Yazdırma hizmeti yanıtını zamanında vermedi, ama sayfayı eksiksiz almış: sayfa basılacak ya da basıldı. "
    "Sayfayı yeniden yazdırmayın; yoksa iki kez basılır.";
constexpr const char* kMaybeSent =
    "Yazdırma hizmeti sayfa kendisine gönderildikten sonra yanıt vermez oldu; durmuş ya da yeniden başlamış "
    "olabilir. Sayfa basılmış ya da basılacak olabilir: yeniden yazdırmadan önce yazıcıya ya da yazdırma "
    "sırasına bakın; yoksa iki kez basılabilir.";

std::string PrinterPaused(const std::string& printer) {
  return "\"" + printer + "\" yazıcısı durdurulmuş. Sayfa yazdırma sırasında bekliyor; yazıcı yeniden " +
         "başlatılınca basılacak.";
}

std::string JobHeld(const std::string& printer) {
  return "\"" + printer + "\" yazıcısı işleri bekletiyor. Sayfa yazdırma sırasında bekliyor; iş serbest " +
         "bırakılınca basılacak.";
}

std::string ClassPaused(const std::string& printerClass) {
  return "\"" + printerClass + "\" yazıcı sınıfındaki yazıcıların hepsi durdurulmuş. Sayfa yazdırma sırasında " +
         "bekliyor; içlerinden biri yeniden başlatılınca basılacak.";
}

// The printer's state as the destination lists it.
bool InStoppedState(const cups_dest_t* dest) {
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  return state && std::atoi(state) == IPP_PSTATE_STOPPED;
}

// A class prints on whichever of its printers is free; with every one stopped, none ever is.
bool EveryMemberInStoppedState(const PrintServer& server, const std::string& classUri) {
  const Ipp members = Ask(server, IPP_OP_GET_PRINTER_ATTRIBUTES, classUri, 0, "member-uris");
  ipp_attribute_t* uris = members ? ippFindAttribute(members.get(), "member-uris", IPP_TAG_URI) : nullptr;
  if (!uris) return false;
  for (int i = 0; i < ippGetCount(uris); ++i) {
    const std::string member = ippGetString(uris, i, nullptr);
    if (EnumIn(Ask(server, IPP_OP_GET_PRINTER_ATTRIBUTES, member, 0, "printer-state"), "printer-state") !=
        IPP_PSTATE_STOPPED)
      return false;
  }
  return true;
}

}  // namespace

void ReportHeldJob(const PrintServer& server, const Destination& to, int job) {
  const cups_dest_t* dest = to.dest.get();
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  if (uri && EnumIn(Ask(server, IPP_OP_GET_JOB_ATTRIBUTES, uri, job, "job-state"), "job-state") == IPP_JSTATE_HELD)
    throw PrintError(JobHeld(to.printer));
  if (InStoppedState(dest)) throw PrintError(PrinterPaused(to.printer));
  if (uri && IsClass(dest) && EveryMemberInStoppedState(server, uri)) throw PrintError(ClassPaused(to.printer));
}

std::optional<int> SendJob(PrintWatch& watch, const PrintServer& server, const Destination& to,
                           const std::string& pdf, const std::string& title) {
  cups_dest_t* dest = to.dest.get();
  cups_dinfo_t* info = to.info.get();
  cups_option_t* options = nullptr;
  int count = cupsAddOption("print-scaling", "none", 0, &options);  // one pixel, one pixel's size
  // One page per sheet, upright, whatever the queue's defaults: the picture is placed to the pixel.
  count = cupsAddOption("number-up", "1", count, &options);
  count = cupsAddOption("orientation-requested", "3", count, &options);
  if (!to.page.media.empty()) count = cupsAddOption("media", to.page.media.c_str(), count, &options);
  const std::string name = UniqueJobName(title);
  // Asking what became of the job after a lost answer is part of the print's time.
  watch.ReserveForCleanup(kSettleTime);
  server.Check();  // no time left for a job
  int job = 0;
  const ipp_status_t created = cupsCreateDestJob(server.Http(), dest, info, &job, name.c_str(), count, options);
  cupsFreeOptions(count, options);
  try {
    if (created > IPP_STATUS_OK_CONFLICTING || job <= 0) server.Fail(to.printer);
  } catch (...) {
    // Unanswered, the server may have made the job all the same, its number untold.
    if (server.Unanswered()) SettleUnansweredJob(watch, 0, name, [](const PrintServer&) {});
    throw;
  }
  bool pageOut = false;  // the whole page went out: from here on the server may have it
  try {
    if (cupsStartDestDocument(server.Http(), dest, info, job, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(server.Http(), pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE)
      server.Fail(to.printer);
    pageOut = true;
    // A connection lost before the answer leaves CUPS's last status as it was, a success maybe: the
    // answer's own is looked at too.
    if (cupsFinishDestDocument(server.Http(), dest, info) > IPP_STATUS_OK_CONFLICTING ||
        httpGetStatus(server.Http()) != HTTP_STATUS_OK)
      server.Fail(to.printer);
  } catch (const PrintCancelled&) {
    if (SettleUnansweredJob(watch, job, name, [](const PrintServer&) {}) == JobFate::kWithPage) return std::nullopt;
    throw;
  } catch (const PrintError& error) {
    // The server's own refusal is what the user hears; its job is only cleared away.
    if (!server.Unanswered()) {
      SettleUnansweredJob(watch, job, name, [](const PrintServer&) {});
      throw;
    }
    // Told to try again, the user would have the page twice.
    const JobFate fate = SettleUnansweredJob(watch, job, name, [&](const PrintServer& asked) {
      ReportHeldJob(asked, to, job);
      throw PrintError(kSentUnanswered);
    });
    if (fate == JobFate::kUnknown && pageOut) throw PrintError(WithDetail(kMaybeSent, DetailOf(error.what())));
    throw;
  }
  return job;
}

}  // namespace os::print
