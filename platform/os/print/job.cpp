#include "job.h"

#include <cstdlib>
#include <string_view>

#include "destination.h"
#include "unanswered_job.h"

namespace os::print {
namespace {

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

// How `to` stands for a job waiting there with its page, as the server says now (else as the
// destination was listed).
QueueState OnQueue(const PrintServer& server, const Destination& to) {
  const cups_dest_t* dest = to.dest.get();
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  QueueState queue;
  const int state = uri ? EnumIn(Ask(server, IPP_OP_GET_PRINTER_ATTRIBUTES, uri, 0, "printer-state"), "printer-state") : 0;
  if (state ? state == IPP_PSTATE_STOPPED : InStoppedState(dest))
    queue.waiting = JobWord::kPrinterStopped;
  else if (uri && IsClass(dest) && EveryMemberInStoppedState(server, uri))
    queue.waiting = JobWord::kClassStopped;
  // Unknown, a hold is not blamed on the queue.
  const Ipp hold = uri ? Ask(server, IPP_OP_GET_PRINTER_ATTRIBUTES, uri, 0, "job-hold-until-default") : Ipp();
  ipp_attribute_t* until = hold ? ippFindAttribute(hold.get(), "job-hold-until-default", IPP_TAG_ZERO) : nullptr;
  const char* keyword = until ? ippGetString(until, 0, nullptr) : nullptr;
  queue.holds = keyword && std::string_view(keyword) != "no-hold";
  return queue;
}

}  // namespace

void SendJob(PrintWatch& watch, const PrintServer& server, const Destination& to, const std::string& pdf,
             const std::string& title) {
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
  // Only facts are gathered here; what they mean to the user is decided once, below.
  PrintFacts facts;
  facts.printer = to.printer;
  int made = 0;
  const ipp_status_t created = cupsCreateDestJob(server.Http(), dest, info, &made, name.c_str(), count, options);
  cupsFreeOptions(count, options);
  int job = 0;  // the number the server gave, once its answer came
  try {
    if (created > IPP_STATUS_OK_CONFLICTING || made <= 0) server.Fail(to.printer);
    job = made;
    if (cupsStartDestDocument(server.Http(), dest, info, job, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1) !=
        HTTP_STATUS_CONTINUE)
      server.Fail(to.printer);
    // Its answer may be dripped: only the watch ends the wait.
    server.Rewatch();
    if (cupsWriteRequestData(server.Http(), pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE) server.Fail(to.printer);
    facts.pageWritten = true;
    // A connection lost before the answer leaves CUPS's last status as it was, a success maybe: the
    // answer's own is looked at too.
    if (cupsFinishDestDocument(server.Http(), dest, info) > IPP_STATUS_OK_CONFLICTING ||
        httpGetStatus(server.Http()) != HTTP_STATUS_OK)
      server.Fail(to.printer);
    facts.answer = PageAnswer::kTaken;
  } catch (const PrintCancelled&) {
    facts.answer = PageAnswer::kUserEnded;
  } catch (const PrintError& error) {
    facts.answer = server.Unanswered() ? PageAnswer::kLost : PageAnswer::kRefused;
    facts.failure = error.what();
  }
  const QueueLook queue = [&to](const PrintServer& asked) { return OnQueue(asked, to); };
  JobReport report;
  if (facts.answer == PageAnswer::kTaken)
    report = LookUpJob(server, job, queue);
  else if (facts.answer != PageAnswer::kRefused || job > 0)
    // Unanswered, the server may have made the job all the same, its number untold (0).
    report = SettleUnansweredJob(watch, job, name, queue);
  // A job still under way after a lost answer may yet fail: what it comes to is told, not guessed.
  if (facts.answer == PageAnswer::kLost && report.word == JobWord::kWaiting) {
    report = FollowJob(watch, job, report, queue);
    if (watch.Cancelled()) facts.answer = PageAnswer::kUserEnded;
  }
  facts.job = report.word;
  facts.jobDetail = report.detail;
  facts.unansweredFor = report.unansweredFor;
  const PrintEnding ending = EndingOf(facts);
  if (ending.kind == PrintEnding::kCancelled) throw PrintCancelled();
  if (ending.kind == PrintEnding::kTold) throw PrintError(ending.message);
}

}  // namespace os::print
