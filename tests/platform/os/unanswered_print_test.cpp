// Prints whose server answer never comes, through a private CUPS server and a relay that spoils
// one request: the page the server has is told as sent and printed once; a job without its page
// is cancelled, at once when the server is there, else at the next print or start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/page_printer.h"
#include "platform/os/print/connection.h"
#include "platform/os/print/unanswered_job.h"
#include "tests/platform/os/print_messages.h"
#include "tests/support/answer_relay.h"
#include "tests/support/bounded_call.h"
#include "tests/support/private_cups.h"
#include "tests/support/user_home.h"
#include "tests/support/wait_for.h"

namespace {

using namespace os;
using Spoil = AnswerRelay::Spoil;

using namespace print_messages;

constexpr const char* kRefused =
    "Yazdırma hizmeti sayfayı geri çevirdi; sayfa basılmadı. Ayrıntıdaki nedeni yazdırma hizmetinin "
    "yöneticisine iletin.\nAyrıntı: 413 Request Entity Too Large";
constexpr const char* kCancelled = "(iptal)";

// The request that makes the job (only it asks for no scaling), and the one that sends the page.
const std::string kCreateJob("print-scaling\0\4none", 19);
constexpr const char* kSendPage = "last-document";

// Where the page's document begins, inside the request that sends it.
constexpr const char* kPageBody = "%PDF-";

// A small picture with something on it.
RgbImage Picture() {
  RgbImage image{200, 100, std::vector<unsigned char>(200 * 100 * 3, 0xFF)};
  for (int x = 20; x < 60; ++x) image.pixels[(50 * 200 + x) * 3] = 0;
  return image;
}

// Noise, which no compression makes smaller: a page of about 3 bytes a pixel.
RgbImage Noise(int width, int height) {
  RgbImage noise{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
  std::uint32_t seed = 1;
  for (unsigned char& byte : noise.pixels) byte = static_cast<unsigned char>((seed = seed * 1103515245 + 12345) >> 16);
  return noise;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// How a print ended: empty when it printed, kCancelled, or its message.
std::string PrintEnding(const std::function<bool()>& cancelled, const RgbImage& picture) {
  try {
    PrintImage(picture, 96, "Kupon", cancelled);
  } catch (const PrintCancelled&) {
    return kCancelled;
  } catch (const PrintError& e) {
    return e.what();
  }
  return {};
}

class UnansweredPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = PrivateCups::Missing();
    if (!missing.empty()) GTEST_SKIP() << "no private CUPS server without " << missing;
    home = std::make_unique<UserHome>();
    cups = std::make_unique<PrivateCups>();
  }
  void TearDown() override {
    if (cups) {
      Direct();
      cups->Run({"/usr/bin/cancel", "-a", "-x"});  // the other program's jobs too
    }
    cups.reset();
    home.reset();
  }
  // Between the program and the private server from now on.
  std::shared_ptr<AnswerRelay> Relay(const std::string& cue, Spoil spoil, bool awayAfterCue = false) {
    auto relay = std::make_shared<AnswerRelay>(cups->Socket(), cue, spoil, awayAfterCue);
    EXPECT_TRUE(relay->Listening());
    setenv("CUPS_SERVER", relay->Socket().c_str(), 1);
    relay_ = relay;
    return relay;
  }

  // How a print ended (empty when it printed, kCancelled, or its message), waited for no longer than
  // its own time limit and the tests' patience: a print that outlives them fails the test, and the
  // relay is cut so that the print ends.
  std::string PrintMessage(const std::function<bool()>& cancelled = {}, const RgbImage& picture = Picture()) {
    return BoundedCall([&] { return PrintEnding(cancelled, picture); }, os::print::kPrintLimit + kPatience,
                       "the print", [this] {
                         if (const auto relay = relay_.lock()) relay->Stop();
                       });
  }
  // Its first line.
  std::string PrintOutcome(const std::function<bool()>& cancelled = {}, const RgbImage& picture = Picture()) {
    return FirstLine(PrintMessage(cancelled, picture));
  }
  // The test's own look at the server, past the relay.
  void Direct() const {
    setenv("CUPS_SERVER", cups->Socket().c_str(), 1);
    cupsSetServer(nullptr);
  }

  // A job made as any program makes one, by the same user, still waiting for its page; its number.
  int EmptyJobOfAnotherProgram() const {
    Direct();
    int job = 0;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, "PDF", nullptr);
    cups_dinfo_t* info = dest ? cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest) : nullptr;
    if (info) cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, "Kupon", 0, nullptr);
    cupsFreeDestInfo(info);
    cupsFreeDests(dest ? 1 : 0, dest);
    return job;
  }

  std::unique_ptr<UserHome> home;
  std::unique_ptr<PrivateCups> cups;
  std::weak_ptr<AnswerRelay> relay_;  // the newest
};

// The server got the whole page, but its answer never came, or came too slowly: the page prints,
// once, and the user is told not to print it again. A user closing the window then has printed.
TEST_F(UnansweredPrint, APageTheServerHasIsToldAsSentAndPrintsOnce) {
  struct Case {
    const char* why;
    Spoil spoil;
    bool cancel;  // the user closes the window once the server has answered
    std::string outcome;
  };
  const Case cases[] = {
      {"an answer held back: the silence limit", Spoil::kHoldAnswer, false, kSentUnanswered},
      {"an answer dripped: the print's time limit", Spoil::kDripAnswer, false, kSentUnanswered},
      {"an answer cut off", Spoil::kCutAnswer, false, kSentUnanswered},
      {"the user closes the window", Spoil::kHoldAnswer, true, ""},
  };
  int given = 0;
  for (const Case& c : cases) {
    const auto relay = Relay(kSendPage, c.spoil);
    const AnswerRelay& seen = *relay;
    EXPECT_EQ(PrintOutcome([&] { return c.cancel && seen.Answered(); }), c.outcome) << c.why;
    Direct();
    EXPECT_TRUE(relay->Answered()) << c.why;
    EXPECT_FALSE(cups->WaitForPdf().empty()) << c.why << ": the page comes out";
    EXPECT_EQ(cups->JobsGiven(), ++given) << c.why << ": one job, never a second";
  }
}

// What the test does at the server while the print waits for the answer to its page, in a thread
// of its own, once the server has that whole page.
std::jthread WhenAnswered(const AnswerRelay& relay, std::function<void()> act) {
  return std::jthread([&relay, act = std::move(act)] {
    WaitFor([&] { return relay.Answered(); });
    act();
  });
}

// The answer to the page never came and the server could not be asked afterwards, being away or
// starting again: the page may print, so the user is neither told it did not nor asked to print
// it again. And it prints, once, when the server is back.
TEST_F(UnansweredPrint, APageTheServerMayHaveIsNeverToldAsNotPrinted) {
  struct Case {
    const char* why;
    Spoil spoil;
    bool restart;  // the server stops once it has the page and starts again after the print
  };
  const Case cases[] = {
      {"the answer cut, the server away for the rest of the print", Spoil::kCutAnswer, false},
      {"the answer held, the server stopped", Spoil::kHoldAnswer, true},
  };
  int given = 0;
  for (const Case& c : cases) {
    const auto relay = Relay(kSendPage, c.spoil, true);
    std::string outcome;
    {
      const std::jthread server = WhenAnswered(*relay, [&] {
        if (c.restart) cups->Halt();
      });
      outcome = PrintOutcome();
    }
    EXPECT_EQ(outcome, kMaybeSent) << c.why;
    cups->Resume();
    relay->Back();
    Direct();
    EXPECT_TRUE(relay->Answered()) << c.why;
    EXPECT_FALSE(cups->WaitForPdf().empty()) << c.why << ": the page comes out";
    EXPECT_EQ(cups->JobsGiven(), ++given) << c.why << ": one job, never a second";
  }
}

// A queue printing nothing: its backend fails, and the job is aborted.
void MakeFailingDefaultQueue(const PrivateCups& cups) {
  ASSERT_EQ(cups.Run({PrivateCups::kLpadmin, "-p", "Bozuk", "-v", "beh:/0/1/0/yok:/", "-m", "raw", "-o",
                      "printer-error-policy=abort-job", "-E"}),
            0);
  ASSERT_EQ(cups.Run({PrivateCups::kLpadmin, "-d", "Bozuk"}), 0);
}

// A server that keeps no history forgets a job once it is done, whether it printed, was cancelled
// or was aborted: the print that asks only afterwards learns nothing of its page's fate, and says so.
TEST_F(UnansweredPrint, AJobTheServerForgotIsToldAsMaybePrinted) {
  struct Case {
    const char* why;
    Spoil spoil;  // dripped: the print asks only at its time's end; held: once the relay is back
    std::function<void(PrivateCups&)> queue;
    std::function<bool(PrivateCups&)> end;  // the job, once the server has the page
    int pdfs;
  };
  const auto nothing = [](PrivateCups&) {};
  const auto stopped = [](PrivateCups& cups) { ASSERT_EQ(cups.Run({"/usr/sbin/cupsdisable", "PDF"}), 0); };
  const Case cases[] = {
      {"printed", Spoil::kDripAnswer, nothing, [](PrivateCups&) { return true; }, 1},
      {"aborted by its backend", Spoil::kDripAnswer, MakeFailingDefaultQueue, [](PrivateCups&) { return true; }, 0},
      {"cancelled on a stopped queue", Spoil::kHoldAnswer, stopped,
       [](PrivateCups& cups) { return cups.CancelNewestJob(); }, 0},
  };
  for (const Case& c : cases) {
    cups.reset();
    cups = std::make_unique<PrivateCups>("PreserveJobHistory No\n");
    c.queue(*cups);
    const auto relay = Relay(kSendPage, c.spoil, true);
    bool forgotten = false;
    std::string outcome;
    {
      const std::jthread server = WhenAnswered(*relay, [&] {
        forgotten = WaitFor([&] { return c.end(*cups); }) &&
                    WaitFor([&] { return cups->JobsKnown() == 0 && cups->PdfsWritten() == c.pdfs; });
        relay->Back();
      });
      outcome = PrintOutcome();
    }
    EXPECT_TRUE(forgotten) << c.why;
    EXPECT_EQ(outcome, kForgotten) << c.why;
    Direct();
    EXPECT_EQ(cups->PdfsWritten(), c.pdfs) << c.why << ": printed once, or not";
  }
}

// A job cancelled at the server once it had its page keeps its count of documents, yet never
// prints: the print is told so, whether its queue held its jobs or was stopped, and without the
// server's keywords for it; its printer never began on it, so it surely did not print.
TEST_F(UnansweredPrint, AJobCancelledAfterItsPageIsToldAsCancelled) {
  struct Case {
    const char* why;
    std::vector<std::string> command;
  };
  const Case cases[] = {
      {"a queue holding its jobs", {PrivateCups::kLpadmin, "-p", "PDF", "-o", "job-hold-until-default=indefinite"}},
      {"a stopped queue", {"/usr/sbin/cupsdisable", "PDF"}},
  };
  for (const Case& c : cases) {
    cups.reset();
    cups = std::make_unique<PrivateCups>();
    ASSERT_EQ(cups->Run(c.command), 0) << c.why;
    const auto relay = Relay(kSendPage, Spoil::kHoldAnswer, true);
    std::string message;
    {
      const std::jthread server = WhenAnswered(*relay, [&] {
        WaitFor([&] { return cups->CancelNewestJob(); });
        relay->Back();
      });
      message = PrintMessage();
    }
    EXPECT_EQ(message, kJobCancelled) << c.why;
    Direct();
    EXPECT_EQ(cups->Jobs(), "") << c.why;
    EXPECT_EQ(cups->PdfsWritten(), 0) << c.why;
  }
}

// A job aborted by its printer's error once it had its page is told so, with the server's words;
// its printer had begun on it, so part of the page may be out.
TEST_F(UnansweredPrint, AJobAbortedAfterItsPageIsToldWithTheServersWords) {
  MakeFailingDefaultQueue(*cups);
  // Dripped: the print asks only at its time's end, long after the job ended.
  const auto relay = Relay(kSendPage, Spoil::kDripAnswer);
  const std::string message = PrintMessage();
  EXPECT_EQ(FirstLine(message), kJobAbortedBegun);
  EXPECT_NE(message.find("\nAyrıntı: "), std::string::npos) << message;
  Direct();
  EXPECT_EQ(cups->PdfsWritten(), 0);
}

// Digits stand for seconds counted on a clock the test does not share: any count is as good.
std::string AnySeconds(const std::string& message) {
  std::string out;
  for (const char c : message) {
    const bool digit = std::isdigit(static_cast<unsigned char>(c));
    if (!digit) out += c;
    else if (out.empty() || out.back() != '#') out += '#';
  }
  return out;
}

// The server took the whole page, but its answer was cut as it came, the job still under way: the
// print follows it within its time, and tells what it came to; a job still under way when the time
// is up is told so, never as sure to print, and one cancelled or aborted once its printer began
// on it as maybe printed in part; one its printer began on and that went back to its queue (the
// printer stopped on its error, or the job held to be tried again, or the printer stopped by hand)
// as begun, never as sure to print. A server that could not be asked any more is not taken to
// show the job as it last did. Closing the window ends the following, telling nothing.
TEST_F(UnansweredPrint, AJobUnderWayIsFollowedAndToldWhatItCameTo) {
  // Who acts once the job's printer has the whole page.
  enum class Then { kNothing, kCancelJob, kCloseWindow, kStopPrinter, kRefuseConnections };
  struct Case {
    const char* why;
    const char* device;  // the printer's ways, after its folder (print_backend.cpp)
    Then then;
    std::string outcome;
    int pdfs;
    const char* policy = "abort-job";  // the queue's on its printer's errors
    const char* settings = "";         // the server's
  };
  const Case cases[] = {
      {"its printer fails a while after taking the page", "?after=3&fail", Then::kNothing, kJobAbortedBegun, 0},
      {"its printer fails, the server keeping no history", "?after=3&fail", Then::kNothing, kForgotten, 0,
       "abort-job", "PreserveJobHistory No\n"},
      {"its printer fails, and the queue stops on errors", "?after=3&fail", Then::kNothing, kStoppedBegun, 0,
       "stop-printer"},
      {"its printer fails, and the queue tries the job again later", "?after=3&fail", Then::kNothing, kHeldBegun, 0,
       "retry-job"},
      {"its printer stopped by hand while at it", "?after=60", Then::kStopPrinter, kStoppedBegun, 0},
      {"its printer takes a while, then prints", "?after=3", Then::kNothing, kSentUnanswered, 1},
      {"the server refusing every question once the job was seen, its printer printing later", "?after=10",
       Then::kRefuseConnections, SeenThenUnanswered(0), 1},
      {"cancelled while its printer is at it", "?after=60", Then::kCancelJob, kJobCancelledBegun, 0},
      {"its printer still at it when the print's time is up", "?after=60", Then::kNothing, kUnderWay, 0},
      {"the window closed while its printer is at it", "?after=60", Then::kCloseWindow, "", 0},
  };
  for (const Case& c : cases) {
    cups.reset();
    cups = std::make_unique<PrivateCups>(c.settings);
    ASSERT_EQ(cups->Run({PrivateCups::kLpadmin, "-p", "Yavas", "-v", cups->DeviceUri() + c.device, "-m", "raw",
                         "-o", std::string("printer-error-policy=") + c.policy, "-E"}),
              0);
    ASSERT_EQ(cups->Run({PrivateCups::kLpadmin, "-d", "Yavas"}), 0);
    const auto relay = Relay(kSendPage, Spoil::kCutAnswer);
    const auto printing = [&] {
      for (const auto& entry : std::filesystem::directory_iterator(cups->Path("out")))
        if (entry.path().filename().string().starts_with(".job-")) return true;
      return false;
    };
    const auto start = std::chrono::steady_clock::now();
    std::string outcome;
    {
      const std::jthread server = WhenAnswered(*relay, [&] {
        if (c.then == Then::kCancelJob) {
          EXPECT_TRUE(WaitFor(printing) && WaitFor([&] { return cups->CancelNewestJob(); })) << c.why;
        }
        if (c.then == Then::kStopPrinter) {
          EXPECT_TRUE(WaitFor(printing) && cups->Run({"/usr/sbin/cupsdisable", "Yavas"}) == 0) << c.why;
        }
        // Once the print has read an answer on the job after the cut one, and asked again.
        if (c.then == Then::kRefuseConnections) {
          EXPECT_TRUE(WaitFor([&] { return relay->AnswersAfter() >= 2; })) << c.why;
          relay->Stop();
        }
      });
      outcome = PrintOutcome([&] { return c.then == Then::kCloseWindow && relay->Answered() && printing(); });
    }
    EXPECT_EQ(AnySeconds(outcome), AnySeconds(c.outcome)) << c.why;
    // The print keeps its own clock; a job followed past it would end only with its printer.
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, os::print::kPrintLimit + kLoadedMachineLag) << c.why;
    if (c.then == Then::kCloseWindow) {
      EXPECT_LT(took, os::print::kPrintLimit) << c.why << ": not followed to the end";
    }
    Direct();
    EXPECT_TRUE(relay->Answered()) << c.why;
    EXPECT_TRUE(WaitFor([&] { return cups->PdfsWritten() >= c.pdfs; })) << c.why;
    EXPECT_EQ(cups->PdfsWritten(), c.pdfs) << c.why;
  }
}

// Behind another job, the print's job waits with its page: cancelled there, it never printed,
// and the server's keywords for it are no words for the user; held there by hand, it is told as
// held, the queue being no cause.
TEST_F(UnansweredPrint, AJobWaitingBehindAnotherIsToldWhatWasDoneToIt) {
  struct Case {
    const char* why;
    std::function<bool(PrivateCups&)> act;  // on the print's job, the newest
    std::string message;
  };
  const Case cases[] = {
      {"cancelled", [](PrivateCups& cups) { return cups.CancelNewestJob(); }, kJobCancelled},
      {"held by hand", [](PrivateCups& cups) { return cups.HoldNewestJob(); }, kJobHeld},
  };
  for (const Case& c : cases) {
    cups.reset();
    cups = std::make_unique<PrivateCups>();
    ASSERT_EQ(cups->Run({PrivateCups::kLpadmin, "-p", "Yavas", "-v", cups->DeviceUri() + "?after=60", "-m", "raw",
                         "-E"}),
              0);
    ASSERT_EQ(cups->Run({PrivateCups::kLpadmin, "-d", "Yavas"}), 0);
    const std::string first = cups->Path("first.pdf");
    std::ofstream(first, std::ios::binary) << PdfPage(Picture(), 96, PageGeometry::A4());
    ASSERT_EQ(cups->Run({"/usr/bin/lp", "-d", "Yavas", first}), 0) << c.why;
    const auto relay = Relay(kSendPage, Spoil::kCutAnswer);
    std::string message;
    {
      const std::jthread server = WhenAnswered(*relay, [&] { EXPECT_TRUE(WaitFor([&] { return c.act(*cups); })) << c.why; });
      message = PrintMessage();
    }
    EXPECT_EQ(message, c.message) << c.why;
    Direct();
    EXPECT_EQ(cups->PdfsWritten(), 0) << c.why;
  }
}

// The page cut off inside its document, before it was all written: the job, cancelled at the
// server and forgotten, never had it, and the page is told as not printed.
TEST_F(UnansweredPrint, APageCutOffIsNotPrintedWhateverBecameOfItsJob) {
  cups.reset();
  cups = std::make_unique<PrivateCups>("PreserveJobHistory No\n");
  const auto relay = Relay(kPageBody, Spoil::kCutRequest, true);
  std::string outcome;
  {
    const std::jthread server = std::jthread([&] {
      WaitFor([&] { return relay->Cued(); });
      WaitFor([&] { return cups->CancelNewestJob(); });
      WaitFor([&] { return cups->JobsKnown() == 0; });
      relay->Back();
    });
    // Larger than any socket's buffers: the cut is met while the page is still being written.
    outcome = PrintOutcome({}, Noise(600, 800));
  }
  EXPECT_EQ(outcome, kServiceLost);
  Direct();
  EXPECT_EQ(cups->PdfsWritten(), 0);
}

// The print's twenty seconds hold also when the server drips its answer to the page and is away
// afterwards: the question after the lost answer fits in them.
TEST_F(UnansweredPrint, AServerDrippingItsAnswerAndGoneIsToldWithinThePrintsTime) {
  const auto relay = Relay(kSendPage, Spoil::kDripAnswer, true);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PrintOutcome(), kMaybeSent);
  // The print keeps its own clock; a loaded machine adds only the moments after its end. Settling
  // after the limit takes its whole settling time more, the server being away: the bound is the
  // least that takes, all the room a loaded machine can be left.
  EXPECT_LT(std::chrono::steady_clock::now() - start, os::print::kPrintLimit + os::print::kSettleTime);
  relay->Back();
  Direct();
  EXPECT_FALSE(cups->WaitForPdf().empty()) << "the page comes out";
}

// A server refusing the page as too large may answer before it has read it all and shut the
// connection, or after, as any answer: either way the print is told the server's answer, not that
// the server did not answer, and the job left without its page is cancelled.
TEST_F(UnansweredPrint, APageTheServerRefusesIsToldInTheServersWords) {
  cups.reset();
  cups = std::make_unique<PrivateCups>("MaxRequestSize 100k\n");
  struct Case {
    const char* why;
    RgbImage page;
  };
  const Case cases[] = {
      {"a page larger than the socket's buffers: the answer comes while it is written", Noise(600, 800)},
      {"a page the buffers take whole: the answer is read as any", Noise(200, 200)},
  };
  int given = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(PrintMessage({}, c.page), kRefused) << c.why;
    EXPECT_EQ(cups->JobsGiven(), ++given) << c.why;
    EXPECT_EQ(cups->Jobs(), "") << c.why << ": no empty job waits";
  }
}

// The job was made, but the answer that names it never came: it is found by its name and cancelled.
TEST_F(UnansweredPrint, AJobWhoseNumberNeverCameIsFoundAndCancelled) {
  struct Case {
    const char* why;
    Spoil spoil;
    bool cancel;
    std::string outcome;
  };
  const Case cases[] = {
      {"the connection cut after the request", Spoil::kCutAnswer, false, kServiceLost},
      {"the silence limit", Spoil::kHoldAnswer, false, kServiceSilent},
      {"the user closes the window", Spoil::kHoldAnswer, true, kCancelled},
  };
  int given = 0;
  for (const Case& c : cases) {
    const auto relay = Relay(kCreateJob, c.spoil);
    const AnswerRelay& seen = *relay;
    EXPECT_EQ(PrintOutcome([&] { return c.cancel && seen.Answered(); }), c.outcome) << c.why;
    Direct();
    EXPECT_TRUE(relay->Answered()) << c.why << ": the server made the job";
    EXPECT_EQ(cups->JobsGiven(), ++given) << c.why;
    EXPECT_EQ(cups->Jobs(), "") << c.why << ": no empty job waits";
  }
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

// The server went away as the page was being sent, and stayed away past the print's limits: the
// job left is cancelled by the next print, which prints; no other program's job is touched.
TEST_F(UnansweredPrint, AnEmptyJobLeftBehindIsCancelledAtTheNextPrint) {
  const auto relay = Relay(kSendPage, Spoil::kCutRequest, true);
  EXPECT_EQ(PrintOutcome({}, Noise(600, 800)), kServiceLost);
  Direct();
  const std::string leftover = FirstWord(cups->Jobs());
  ASSERT_FALSE(leftover.empty()) << "the server was away: the job could not be cancelled";
  // Another program's jobs: one waiting for its page, one held with it.
  const std::string lp = "/usr/bin/lp";
  ASSERT_EQ(cups->Run({lp, "-d", "PDF", "-H", "indefinite", "-t", "Kupon", "/etc/hostname"}), 0);
  const int other = EmptyJobOfAnotherProgram();
  ASSERT_GT(other, 0);
  ASSERT_EQ(Lines(cups->Jobs()), 3);
  relay->Back();
  setenv("CUPS_SERVER", relay->Socket().c_str(), 1);
  EXPECT_EQ(PrintOutcome(), "");
  Direct();
  WaitFor([&] { return Lines(cups->Jobs()) == 2; });
  const std::string left = cups->Jobs();
  EXPECT_EQ(left.find(leftover + " "), std::string::npos) << left;
  EXPECT_NE(left.find("PDF-" + std::to_string(other) + " "), std::string::npos) << left;
  EXPECT_EQ(Lines(left), 2) << "the other program's two jobs:\n" << left;
  EXPECT_EQ(cups->JobsGiven(), 4);
}

// A print that could not cancel its empty job ended with its program; the program's next start
// cancels it once it is past any print's time, still touching no other program's job.
TEST_F(UnansweredPrint, AnEmptyJobLeftByAnEndedProgramIsCancelledAtTheNextStart) {
  // Older than the print's own job: past any print's time first, and never cancelled.
  const int other = EmptyJobOfAnotherProgram();
  ASSERT_GT(other, 0);
  // The relay's threads start in the child: a fork while a thread is starting could leave the
  // child a lock no thread of its own will ever let go.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 1;
    {
      const auto relay = Relay(kSendPage, Spoil::kCutRequest, true);
      code = PrintOutcome({}, Noise(600, 800)) == kServiceLost ? 0 : 1;
    }
    _exit(code);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Direct();
  ASSERT_EQ(Lines(cups->Jobs()), 2) << "the job left, and the other program's";
  // Started again: at first the job may still be some print's own; once past the print's time it is not.
  EXPECT_TRUE(WaitFor([&] {
    CancelLeftoverPrintJobs();
    return Lines(cups->Jobs()) <= 1;
  }, 2 * kPatience, std::chrono::seconds(1)));
  const std::string left = cups->Jobs();
  EXPECT_EQ(Lines(left), 1) << left;
  EXPECT_NE(left.find("PDF-" + std::to_string(other) + " "), std::string::npos) << left;
}

}  // namespace
