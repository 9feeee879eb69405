// How a print ends, from what is known of it: every answer to the page, with the page all written
// or not, against every last word of the server on the job.
#include "platform/os/print/ending.h"
#include "platform/os/print/message.h"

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
constexpr const char* kJobDetail = "Paper jam.";
constexpr const char* kPrinter = "PDF";

const std::string kSent = told::kSentUnanswered;
const std::string kUnderWay = told::kUnderWay;
const std::string kMaybeSent = std::string(told::kMaybeSent) + "\nAyrıntı: Broken pipe";
const std::string kForgotten = told::kForgotten;
const std::string kJobCancelled = std::string(told::kJobCancelled) + "\nAyrıntı: Paper jam.";
const std::string kJobAborted = std::string(told::kJobAborted) + "\nAyrıntı: Paper jam.";
const std::string kCancelledBegun = std::string(told::kJobCancelledBegun) + "\nAyrıntı: Paper jam.";
const std::string kAbortedBegun = std::string(told::kJobAbortedBegun) + "\nAyrıntı: Paper jam.";
const std::string kStoppedBegun = std::string(told::kStoppedBegun) + "\nAyrıntı: Paper jam.";
const std::string kHeldBegun = std::string(told::kHeldBegun) + "\nAyrıntı: Paper jam.";
const std::string kJobHeld = told::kJobHeld;
// Last seen under way seven seconds before the end, then not to be asked.
constexpr int kUnanswered = 7;
const std::string kSeenThenUnanswered = told::SeenThenUnanswered(kUnanswered) + "\nAyrıntı: Broken pipe";
const std::string kHeld =
    "\"PDF\" yazıcısı işleri bekletiyor. Sayfa yazdırma sırasında bekliyor; iş serbest bırakılınca basılacak.";
const std::string kPaused =
    "\"PDF\" yazıcısı durdurulmuş. Sayfa yazdırma sırasında bekliyor; yazıcı yeniden başlatılınca basılacak.";
const std::string kClassPaused =
    "\"PDF\" yazıcı sınıfındaki yazıcıların hepsi durdurulmuş. Sayfa yazdırma sırasında bekliyor; içlerinden "
    "biri yeniden başlatılınca basılacak.";

std::string Outcome(Answer answer, bool pageWritten, Word word, int unansweredFor) {
  const PrintEnding ending = EndingOf({answer, pageWritten, word, kFailure, kPrinter, kJobDetail, unansweredFor});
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
    int unansweredFor = 0;            // the job seen so that long before, then not to be asked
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
      {Answer::kTaken, Word::kJobHeld, kJobHeld, kJobHeld},
      {Answer::kTaken, Word::kStoppedBegun, kStoppedBegun, kStoppedBegun},
      {Answer::kTaken, Word::kHeldBegun, kHeldBegun, kHeldBegun},
      {Answer::kTaken, Word::kWaiting, kPrinted, kPrinted, kUnanswered},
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
      {Answer::kRefused, Word::kJobHeld, kFailure, kFailure},
      {Answer::kRefused, Word::kStoppedBegun, kFailure, kFailure},
      {Answer::kRefused, Word::kHeldBegun, kFailure, kFailure},
      {Answer::kRefused, Word::kWaiting, kFailure, kFailure, kUnanswered},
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
      {Answer::kUserEnded, Word::kJobHeld, kPrinted, kPrinted},
      {Answer::kUserEnded, Word::kStoppedBegun, kPrinted, kPrinted},
      {Answer::kUserEnded, Word::kHeldBegun, kPrinted, kPrinted},
      {Answer::kUserEnded, Word::kWaiting, kPrinted, kPrinted, kUnanswered},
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
      {Answer::kLost, Word::kJobHeld, kJobHeld, kJobHeld},
      {Answer::kLost, Word::kStoppedBegun, kStoppedBegun, kStoppedBegun},
      {Answer::kLost, Word::kHeldBegun, kHeldBegun, kHeldBegun},
      // Seen under way, then not to be asked: it may have printed, or failed, since.
      {Answer::kLost, Word::kWaiting, kSeenThenUnanswered, kSeenThenUnanswered, kUnanswered},
  };
  for (const Cell& c : cells) {
    const std::string cell = "answer " + std::to_string(static_cast<int>(c.answer)) + ", job " +
                             std::to_string(static_cast<int>(c.word)) + ", unanswered for " +
                             std::to_string(c.unansweredFor);
    EXPECT_EQ(Outcome(c.answer, true, c.word, c.unansweredFor), c.written) << cell << ", the whole page written";
    EXPECT_EQ(Outcome(c.answer, false, c.word, c.unansweredFor), c.notWritten) << cell << ", part of the page written";
  }
}

// The server's words on a job that ended or stopped follow as the detail, unless they are only
// keywords.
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
      {Word::kAborted, "aborted-by-system, job-printer-error", told::kJobAborted},
      {Word::kCancelled, "processing-to-stop-point", told::kJobCancelled},
      {Word::kStoppedBegun, "the printer failed after taking the whole page",
       std::string(told::kStoppedBegun) + "\nAyrıntı: the printer failed after taking the whole page"},
      {Word::kStoppedBegun, "job-printing", told::kStoppedBegun},
      {Word::kAbortedBegun, backend, std::string(told::kJobAbortedBegun) + "\nAyrıntı: " + backend},
      {Word::kAbortedBegun, "", told::kJobAbortedBegun},
  };
  for (const Cell& c : cells)
    for (const Answer answer : {Answer::kTaken, Answer::kLost})
      EXPECT_EQ(EndingOf({answer, true, c.word, kFailure, kPrinter, c.detail}).message, c.told)
          << "job " << static_cast<int>(c.word) << ", detail \"" << c.detail << "\"";
}

// Keywords are the protocol's, not words for a person; anything a person wrote is shown.
TEST(PrintEnding, OnlyAReplyOfKeywordsIsNoDetail) {
  struct Cell {
    const char* reply;
    bool keywords;
  };
  const Cell cells[] = {
      {"processing-to-stop-point", true},
      {"canceled", true},
      {"job-canceled-by-user, job-printing", true},
      {"job-printing,job-stopped", true},
      {"printer-stopped job-printing", true},
      {"media-empty-error, cups-waiting-for-job-completed", true},
      {"", false},
      {" , ", false},
      {"the printer failed", false},
      {"Job canceled by user.", false},
      {"Broken pipe", false},
      {"413 Request Entity Too Large", false},
      {"job-printing, offline now", false},
      {"Job-printing", false},
      {"-stopped", false},
      {"stopped-", false},
      {"Basılacak olanın alttan 2 mm'si yazıcının basabildiği alanın dışında kalıyor.", false},
  };
  for (const Cell& c : cells) EXPECT_EQ(OnlyKeywords(c.reply), c.keywords) << "\"" << c.reply << "\"";
  EXPECT_EQ(WithDetail("Yazdırılamadı.", "client-error-not-possible"), "Yazdırılamadı.");
  EXPECT_EQ(WithDetail("Yazdırılamadı.", "Broken pipe"), "Yazdırılamadı.\nAyrıntı: Broken pipe");
}

}  // namespace
