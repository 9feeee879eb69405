#include "unanswered_job.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "page.h"

namespace os::print {
namespace {

constexpr std::string_view kMark = " [zuv:";
constexpr std::size_t kMarkDigits = 16;

bool Marked(std::string_view name) {
  const std::size_t at = name.rfind(kMark);
  if (at == std::string_view::npos) return false;
  const std::string_view tail = name.substr(at + kMark.size());
  return tail.size() == kMarkDigits + 1 && tail.back() == ']' &&
         std::all_of(tail.begin(), tail.end() - 1, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Jobs this process could not settle, by server and name: theirs for certain, and their prints over.
class Leftovers {
 public:
  void Add(const std::string& name) {
    std::lock_guard lock(mutex_);
    names_.push_back({cupsServer(), name});
  }
  bool Has(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return std::find(names_.begin(), names_.end(), std::pair<std::string, std::string>{cupsServer(), name}) !=
           names_.end();
  }
  // The server has been looked through.
  void Forget() {
    std::lock_guard lock(mutex_);
    std::erase_if(names_, [server = std::string(cupsServer())](const auto& entry) { return entry.first == server; });
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> names_;
};

Leftovers& LeftoverJobs() {
  static Leftovers leftovers;
  return leftovers;
}

// A job as the server holds it.
struct HeldJob {
  int id = 0;
  std::string name;
  int state = 0;
  int documents = -1;  // -1: the server does not say
  int made = 0, now = 0;  // by the server's clock, which may not be ours
  std::string message;    // job-state-message, else the printer's last word on it (job-printer-state-message)
  std::string reasons;    // job-state-reasons, but "none"
  bool begun = false;     // its printer began on it: a time it started processing, or pages or sheets done
};

// The server has the page and prints it: it says so, or it began printing it. A job cancelled or
// aborted keeps its count of documents, yet prints nothing. A server that does not say how many
// documents a job has is not second-guessed.
bool HasPage(const HeldJob& job) {
  if (job.state == IPP_JSTATE_CANCELED || job.state == IPP_JSTATE_ABORTED) return false;
  if (job.documents != 0) return true;
  return job.state == IPP_JSTATE_PROCESSING || job.state == IPP_JSTATE_STOPPED || job.state == IPP_JSTATE_COMPLETED;
}

bool Waiting(const HeldJob& job) { return job.state == IPP_JSTATE_PENDING || job.state == IPP_JSTATE_HELD; }

JobWord WordOf(const HeldJob& job) {
  switch (job.state) {
    case IPP_JSTATE_CANCELED:
      return job.begun ? JobWord::kCancelledBegun : JobWord::kCancelled;
    case IPP_JSTATE_ABORTED:
      return job.begun ? JobWord::kAbortedBegun : JobWord::kAborted;
    case IPP_JSTATE_COMPLETED:
      return JobWord::kCompleted;
    default:
      if (!HasPage(job)) return JobWord::kWithoutPage;
      return job.state == IPP_JSTATE_HELD ? JobWord::kHeld : JobWord::kWaiting;
  }
}

// A job with its page not yet printing waits on its queue, which may be stopped or hold its jobs,
// or was held by hand. One its printer had begun on stopped there: an error or someone stopped it.
JobReport Report(const PrintServer& server, const HeldJob& job, const QueueLook& queue) {
  JobWord word = WordOf(job);
  if (word == JobWord::kHeld) {
    word = job.begun ? JobWord::kHeldBegun : queue(server).holds ? JobWord::kHeld : JobWord::kJobHeld;
  } else if (word == JobWord::kWaiting && job.state != IPP_JSTATE_PROCESSING) {
    word = queue(server).waiting;
    if (word != JobWord::kWaiting && job.begun) word = JobWord::kStoppedBegun;
  }
  return {word, job.message.empty() ? job.reasons : job.message};
}

std::string JobUri(int job) { return "ipp://localhost/jobs/" + std::to_string(job); }

ipp_t* JobRequest(ipp_op_t operation, int job) {
  ipp_t* request = ippNewRequest(operation);
  if (job > 0)
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, JobUri(job).c_str());
  else
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

// Job `job`, or with none this user's jobs not yet done; none when no answer came.
std::optional<std::vector<HeldJob>> JobsAsHeld(const PrintServer& server, int job = 0) {
  ipp_t* request = JobRequest(job > 0 ? IPP_OP_GET_JOB_ATTRIBUTES : IPP_OP_GET_JOBS, job);
  if (job <= 0) {
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
  }
  static const char* const kAttributes[] = {"job-id",           "job-name",          "job-state",
                                            "number-of-documents", "time-at-creation", "job-printer-up-time",
                                            "job-state-message",   "job-printer-state-message",
                                            "job-state-reasons",   "time-at-processing",
                                            "job-impressions-completed", "job-media-sheets-completed"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
  const Ipp answer(cupsDoRequest(server.Http(), request, "/"));
  if (!answer || httpGetStatus(server.Http()) == HTTP_STATUS_ERROR) return std::nullopt;
  std::vector<HeldJob> jobs;
  if (ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_FOUND) return jobs;
  if (ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING) return std::nullopt;
  // Each job's attributes form a group of their own.
  HeldJob* current = nullptr;
  for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a; a = ippNextAttribute(answer.get())) {
    if (!ippGetName(a)) {
      current = nullptr;
      continue;
    }
    if (ippGetGroupTag(a) != IPP_TAG_JOB) continue;
    if (!current) current = &jobs.emplace_back();
    const std::string_view name = ippGetName(a);
    const char* text = ippGetValueTag(a) == IPP_TAG_NAME ? ippGetString(a, 0, nullptr) : nullptr;
    if (name == "job-id") current->id = ippGetInteger(a, 0);
    if (name == "job-name" && text) current->name = text;
    if (name == "job-state") current->state = ippGetInteger(a, 0);
    if (name == "number-of-documents") current->documents = ippGetInteger(a, 0);
    if (name == "time-at-creation") current->made = ippGetInteger(a, 0);
    if (name == "job-printer-up-time") current->now = ippGetInteger(a, 0);
    // Unset, the time comes as "no value", never as an integer.
    if ((name == "time-at-processing" || name == "job-impressions-completed" ||
         name == "job-media-sheets-completed") &&
        ippGetValueTag(a) == IPP_TAG_INTEGER && ippGetInteger(a, 0) > 0)
      current->begun = true;
    if ((name == "job-state-message" || (name == "job-printer-state-message" && current->message.empty())) &&
        ippGetString(a, 0, nullptr))
      current->message = ippGetString(a, 0, nullptr);
    if (name == "job-state-reasons")
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const std::string reason = ippGetString(a, i, nullptr) ? ippGetString(a, i, nullptr) : "";
            !reason.empty() && reason != "none")
          current->reasons += (current->reasons.empty() ? "" : ", ") + reason;
  }
  if (job > 0)
    for (HeldJob& held : jobs) held.id = job;
  return jobs;
}

enum class Cancel { kDone, kRefused, kUnanswered };

// Refused: the job is done already, or about to be.
Cancel CancelJob(const PrintServer& server, int job) {
  const Ipp answer(cupsDoRequest(server.Http(), JobRequest(IPP_OP_CANCEL_JOB, job), "/"));
  if (!answer || httpGetStatus(server.Http()) == HTTP_STATUS_ERROR) return Cancel::kUnanswered;
  return ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING ? Cancel::kRefused : Cancel::kDone;
}

// One try on one connection; none when the server did not answer.
std::optional<JobReport> Settle(const PrintServer& server, int job, const std::string& name, const QueueLook& queue) {
  for (int look = 0; look < 2; ++look) {
    const auto jobs = JobsAsHeld(server, job);
    if (!jobs) return std::nullopt;
    const auto found = std::find_if(jobs->begin(), jobs->end(), [&](const HeldJob& held) {
      return job > 0 ? held.id == job : held.name == name;
    });
    if (found == jobs->end()) {
      if (job > 0) return JobReport{JobWord::kNotKnown, {}};
      LeftoverJobs().Add(name);  // a request still on its way may make the job yet
      return JobReport{JobWord::kWithoutPage, {}};
    }
    if (WordOf(*found) != JobWord::kWithoutPage) return Report(server, *found, queue);
    if (!Waiting(*found)) return JobReport{JobWord::kWithoutPage, {}};
    switch (CancelJob(server, found->id)) {
      case Cancel::kDone:
        return JobReport{JobWord::kWithoutPage, {}};
      case Cancel::kUnanswered:
        return std::nullopt;
      case Cancel::kRefused:
        job = found->id;  // the page may have come meanwhile: looked at again
    }
  }
  return JobReport{JobWord::kWithoutPage, {}};
}

}  // namespace

std::string UniqueJobName(const std::string& title) {
  static std::mutex mutex;
  static std::mt19937_64 random{std::random_device{}()};
  std::uint64_t mark = 0;
  {
    std::lock_guard lock(mutex);
    mark = random();
  }
  char digits[kMarkDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(mark));
  return title + std::string(kMark) + digits + "]";
}

JobReport LookUpJob(const PrintServer& server, int job, const QueueLook& queue) {
  const auto jobs = JobsAsHeld(server, job);
  if (!jobs) return {};
  if (jobs->empty()) return {JobWord::kNotKnown, {}};
  return Report(server, jobs->front(), queue);
}

JobReport SettleUnansweredJob(PrintWatch& watch, int job, const std::string& name, const QueueLook& queue) {
  using namespace std::chrono_literals;
  // After the user's cancel only briefly: the window waits to close.
  watch.StartCleanup(watch.Cancelled() ? 2s : kSettleTime);
  // A server starting again refuses connections for a moment.
  for (; !watch.TimeUp(); std::this_thread::sleep_for(200ms)) {
    std::optional<PrintServer> server;
    try {
      server.emplace(watch);
    } catch (const PrintError&) {
      continue;
    }
    if (const auto report = Settle(*server, job, name, queue)) return *report;
  }
  LeftoverJobs().Add(name);
  return {};
}

JobReport FollowJob(PrintWatch& watch, int job, JobReport report, const QueueLook& queue) {
  using namespace std::chrono_literals;
  watch.StartFollowing();
  std::optional<PrintServer> server;
  auto seen = Clock::now();
  bool unanswered = false;  // a question since the job was seen got no answer
  while (report.word == JobWord::kWaiting && job > 0) {
    // A modest pace: the server has other work, and the user only waits for the end.
    for (const auto next = Clock::now() + kFollowPace; !watch.Ended() && Clock::now() < next;)
      std::this_thread::sleep_for(20ms);
    if (watch.Ended()) break;
    const auto asked = Clock::now();
    // A question the print's end cut short had had less time than any answer is given.
    const auto noAnswer = [&] {
      if (!watch.TimeUp() || Clock::now() - asked >= std::chrono::duration<double>(PrintServer::kSilenceSeconds))
        unanswered = true;
    };
    try {
      if (!server) server.emplace(watch);
    } catch (const PrintError&) {
      noAnswer();
      continue;  // away a moment, or starting again
    } catch (const PrintCancelled&) {
      continue;  // the user's: the loop ends
    }
    const JobReport now = LookUpJob(*server, job, queue);
    if (now.word == JobWord::kNotAsked) {
      server.reset();  // the connection may be broken: a new one next time
      noAnswer();
      continue;
    }
    report = now;
    seen = Clock::now();
    unanswered = false;
  }
  if (unanswered) {
    const auto since = std::chrono::round<std::chrono::seconds>(Clock::now() - seen).count();
    report.unansweredFor = static_cast<int>(std::max<decltype(since)>(since, 1));
  }
  return report;
}

void CancelLeftoverJobs(const PrintServer& server) {
  // A print made its job at most this long ago, its cleanup included.
  constexpr int kOldestPrintSeconds = std::chrono::duration_cast<std::chrono::seconds>(kPrintLimit).count() + 10;
  const auto jobs = JobsAsHeld(server);
  if (!jobs) return;
  for (const HeldJob& job : *jobs)
    if (Marked(job.name) && Waiting(job) && !HasPage(job) &&
        (job.now - job.made > kOldestPrintSeconds || LeftoverJobs().Has(job.name)))
      CancelJob(server, job.id);
  LeftoverJobs().Forget();
}

}  // namespace os::print
