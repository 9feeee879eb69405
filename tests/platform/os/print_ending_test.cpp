// How a print ends, from what is known of it: every answer to the page, with the page all written
// or not, against every last word of the server on the job.
#include "platform/os/print/ending.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/os/print_messages.h"

namespace {

using namespace os::print;
using Answer = PageAnswer;
using Word = JobWord;

namespace told = print_messages;

constexpr const char* kPrinted = "(basıldı)";
constexpr const char* kCancelled = "(iptal)";
// The failure as it happened, the server's words on the job, and the queue.
const std::string kFailure = std::string(told::kServiceLost) + "\nAyrıntı: Broken pipe";
constexpr const char* kJobDetail = "job-printer-error";
constexpr const char* kPrinter = "PDF";

const std::string kSent = told::kSentUnanswered;
const std::string kUnderWay = told::kUnderWay;
const std::string kMaybeSent = std::string(told::kMaybeSent) + "\nAyrıntı: Broken pipe";
const std::string kForgotten = told::kForgotten;
const std::string kJobCancelled = std::string(told::kJobCancelled) + "\nAyrıntı: job-printer-error";
const std::string kJobAborted = std::string(told::kJobAborted) + "\nAyrıntı: job-printer-error";
const std::string kCancelledBegun = std::string(told::kJobCancelledBegun) + "\nAyrıntı: job-printer-error";
const std::string kAbortedBegun = std::string(told::kJobAbortedBegun) + "\nAyrıntı: job-printer-error";
const std::string kHeld =
    "\"PDF\" yazıcısı işleri bekletiyor. Sayfa yazdırma sırasında bekliyor; iş serbest bırakılınca basılacak.";
const std::string kPaused =
    "\"PDF\" yazıcısı durdurulmuş. Sayfa yazdırma sırasında bekliyor; yazıcı yeniden başlatılınca basılacak.";
const std::string kClassPaused =
    "\"PDF\" yazıcı sınıfındaki yazıcıların hepsi durdurulmuş. Sayfa yazdırma sırasında bekliyor; içlerinden "
    "biri yeniden başlatılınca basılacak.";

std::string Outcome(Answer answer, bool pageWritten, Word word) {
  const PrintEnding ending = EndingOf({answer, pageWritten, word, kFailure, kPrinter, kJobDetail});
  switch (ending.kind) {
    case PrintEnding::kPrinted:
      return kPrinted;
    case PrintEnding::kCancelled:
      return kCancelled;
    case PrintEnding::kTold:
      return ending.message;
  }
  return {};
}

TEST(PrintEnding, EveryCellSaysOnlyWhatTheServerShows) {
  struct Cell {
    Answer answer;
    Word word;
    std::string written, notWritten;  // the ending with the whole page out, and with part of it
  };
  const Cell cells[] = {
      // The server said it has the page: printed, unless it shows the job kept or ended otherwise.
      {Answer::kTaken, Word::kNotAsked, kPrinted, kPrinted},
      {Answer::kTaken, Word::kNotKnown, kPrinted, kPrinted},
      {Answer::kTaken, Word::kWithoutPage, kPrinted, kPrinted},
      {Answer::kTaken, Word::kWaiting, kPrinted, kPrinted},
      {Answer::kTaken, Word::kCompleted, kPrinted, kPrinted},
      {Answer::kTaken, Word::kHeld, kHeld, kHeld},
      {Answer::kTaken, Word::kPrinterStopped, kPaused, kPaused},
      {Answer::kTaken, Word::kClassStopped, kClassPaused, kClassPaused},
      {Answer::kTaken, Word::kCancelled, kJobCancelled, kJobCancelled},
      {Answer::kTaken, Word::kAborted, kJobAborted, kJobAborted},
      {Answer::kTaken, Word::kCancelledBegun, kCancelledBegun, kCancelledBegun},
      {Answer::kTaken, Word::kAbortedBegun, kAbortedBegun, kAbortedBegun},
      // The server refused the page: its own words, whatever became of the job.
      {Answer::kRefused, Word::kNotAsked, kFailure, kFailure},
      {Answer::kRefused, Word::kNotKnown, kFailure, kFailure},
      {Answer::kRefused, Word::kWithoutPage, kFailure, kFailure},
      {Answer::kRefused, Word::kWaiting, kFailure, kFailure},
      {Answer::kRefused, Word::kCompleted, kFailure, kFailure},
      {Answer::kRefused, Word::kHeld, kFailure, kFailure},
      {Answer::kRefused, Word::kPrinterStopped, kFailure, kFailure},
      {Answer::kRefused, Word::kClassStopped, kFailure, kFailure},
      {Answer::kRefused, Word::kCancelled, kFailure, kFailure},
      {Answer::kRefused, Word::kAborted, kFailure, kFailure},
      {Answer::kRefused, Word::kCancelledBegun, kFailure, kFailure},
      {Answer::kRefused, Word::kAbortedBegun, kFailure, kFailure},
      // The user closed the window: nothing told; printed only when the server shows the page.
      {Answer::kUserEnded, Word::kNotAsked, kCancelled, kCancelled},
      {Answer::kUserEnded, Word::kNotKnown, kCancelled, kCancelled},
      {Answer::kUserEnded, Word::kWithoutPage, kCancelled, kCancelled},
      {Answer::kUserEnded, Word::kWaiting, kPrinted, kPrinted},
      {Answer::kUserEnded, Word::kCompleted, kPrinted, kPrinted},
      {Answer::kUserEnded, Word::kHeld, kPrinted, kPrinted},
      {Answer::kUserEnded, Word::kPrinterStopped, kPrinted, kPrinted},
      {Answer::kUserEnded, Word::kClassStopped, kPrinted, kPrinted},
      {Answer::kUserEnded, Word::kCancelled, kCancelled, kCancelled},
      {Answer::kUserEnded, Word::kAborted, kCancelled, kCancelled},
      {Answer::kUserEnded, Word::kCancelledBegun, kCancelled, kCancelled},
      {Answer::kUserEnded, Word::kAbortedBegun, kCancelled, kCancelled},
      // No answer came: what the server shows; what it cannot show, as unknown unless the page
      // never went out whole. A job still under way at the print's end may yet fail or print.
      {Answer::kLost, Word::kNotAsked, kMaybeSent, kFailure},
      {Answer::kLost, Word::kNotKnown, kForgotten, kFailure},
      {Answer::kLost, Word::kWithoutPage, kFailure, kFailure},
      {Answer::kLost, Word::kWaiting, kUnderWay, kUnderWay},
      {Answer::kLost, Word::kCompleted, kSent, kSent},
      {Answer::kLost, Word::kHeld, kHeld, kHeld},
      {Answer::kLost, Word::kPrinterStopped, kPaused, kPaused},
      {Answer::kLost, Word::kClassStopped, kClassPaused, kClassPaused},
      {Answer::kLost, Word::kCancelled, kJobCancelled, kJobCancelled},
      {Answer::kLost, Word::kAborted, kJobAborted, kJobAborted},
      {Answer::kLost, Word::kCancelledBegun, kCancelledBegun, kCancelledBegun},
      {Answer::kLost, Word::kAbortedBegun, kAbortedBegun, kAbortedBegun},
  };
  for (const Cell& c : cells) {
    const std::string cell = "answer " + std::to_string(static_cast<int>(c.answer)) + ", job " +
                             std::to_string(static_cast<int>(c.word));
    EXPECT_EQ(Outcome(c.answer, true, c.word), c.written) << cell << ", the whole page written";
    EXPECT_EQ(Outcome(c.answer, false, c.word), c.notWritten) << cell << ", part of the page written";
  }
}

// The server's words on a job that ended follow as the detail, cancelled or aborted alike,
// unless they only restate its state.
TEST(PrintEnding, AnEndedJobIsToldWithTheServersWordsWhereTheyTellMore) {
  struct Cell {
    Word word;
    std::string detail;
    std::string told;
  };
  const std::string canceledBy = "Job canceled by user.";
  const std::string backend = "Job stopped due to backend errors; please consult the error_log file for details.";
  const Cell cells[] = {
      {Word::kCancelled, canceledBy, std::string(told::kJobCancelled) + "\nAyrıntı: " + canceledBy},
      {Word::kCancelled, "canceled", told::kJobCancelled},
      {Word::kCancelled, "job-canceled-by-user", told::kJobCancelled},
      {Word::kCancelled, "job-canceled-by-operator, aborted-by-system", told::kJobCancelled},
      {Word::kCancelled, "", told::kJobCancelled},
      {Word::kCancelledBegun, canceledBy, std::string(told::kJobCancelledBegun) + "\nAyrıntı: " + canceledBy},
      {Word::kCancelledBegun, "job-canceled-by-user", told::kJobCancelledBegun},
      {Word::kAborted, backend, std::string(told::kJobAborted) + "\nAyrıntı: " + backend},
      {Word::kAborted, "aborted-by-system", told::kJobAborted},
      {Word::kAborted, "aborted-by-system, job-printer-error", std::string(told::kJobAborted) +
                                                                "\nAyrıntı: aborted-by-system, job-printer-error"},
      {Word::kAbortedBegun, backend, std::string(told::kJobAbortedBegun) + "\nAyrıntı: " + backend},
      {Word::kAbortedBegun, "", told::kJobAbortedBegun},
  };
  for (const Cell& c : cells)
    for (const Answer answer : {Answer::kTaken, Answer::kLost})
      EXPECT_EQ(EndingOf({answer, true, c.word, kFailure, kPrinter, c.detail}).message, c.told)
          << "job " << static_cast<int>(c.word) << ", detail \"" << c.detail << "\"";
}

}  // namespace
