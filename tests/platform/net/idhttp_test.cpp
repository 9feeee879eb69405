/*
 * Exercises an HTTP client against a local server that plays scripted replies and records the
 * requests it receives. The blocking Get writes into a string or a stream. It is checked for the
 * request it sends, the body it keeps byte for byte, and its begin, work and end progress events.
 * It is then checked against each way a request can fail: a status of 300 or more, a cut-off body,
 * silence, a slow or endless server, a body over the size limit, a missing server, a throwing
 * handler, a bad stream or a nested request. The PendingRequest fixture swaps in its own pump to
 * show that Get waits by turning the caller's loop. Start answers later through a future.
 */
#include "platform/net/idhttp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/sysutils/aside.h"
#include "tests/support/http_server.h"

namespace {

// One progress event. The defaulted comparison lets tests match single events and whole sequences.
struct Event {
  char kind;  // 'b'egin, 'w'ork, 'e'nd
  TWorkMode mode;
  int64_t count;
  bool operator==(const Event&) const = default;
};

// Records every work event of a client.
struct Recorder {
  std::vector<Event> events;
  // The three handlers keep a pointer to this Recorder, so it must live as long as the client can
  // fire them. A handler a test assigns afterwards replaces the matching one here.
  explicit Recorder(TIdHTTP& http) {
    http.OnWorkBegin = [this](TWorkMode m, int64_t n) { events.push_back({'b', m, n}); };
    http.OnWork = [this](TWorkMode m, int64_t n) { events.push_back({'w', m, n}); };
    http.OnWorkEnd = [this](TWorkMode m, int64_t n) { events.push_back({'e', m, n}); };
  }
};

// Some bytes a text conversion would damage.
std::string BinaryBody(size_t size) {
  std::string body;
  // Cycles through a seven-byte pattern, so the body is exactly size bytes long.
  for (size_t i = 0; i < size; ++i) body += static_cast<char>("\0\r\n\x1a\xff" "ab"[i % 7]);
  return body;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // The next search starts one past the last match, so overlapping matches count: Count("aaa",
  // "aa") is 2.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(IdHttp, GetReturnsTheBodyAndSendsTheExpectedRequest) {
  HttpServer server({{Answer("200 OK", "4711")}});
  TIdHTTP http;
  EXPECT_EQ(http.Get(server.Url("/veri/verzuv.txt")), "4711");
  EXPECT_EQ(http.ResponseCode(), 200);
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string request = server.Requests()[0];
  // rfind from position 0 can match only at the start, so this checks that the request line opens
  // the request.
  EXPECT_EQ(request.rfind("GET /veri/verzuv.txt HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_EQ(Count(request, "\r\nAccept: text/html, */*\r\n"), 1) << request;
  // Counting the bare header name as well rules out a second Accept header with another value.
  EXPECT_EQ(Count(request, "Accept:"), 1) << request;
  EXPECT_EQ(Count(request, "\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"), 1) << request;
  // A fresh client has no cookie to send.
  EXPECT_EQ(Count(request, "Cookie:"), 0) << request;
}

TEST(IdHttp, StreamGetsTheBodyUnchangedWithProgressInOrder) {
  const std::string body = BinaryBody(300000);
  HttpServer server({{Answer("200 OK", body)}});
  TIdHTTP http;
  Recorder rec(http);
  std::ostringstream file;
  http.Get(server.Url("/veri/sayisal1.txt"), file);
  EXPECT_EQ(file.str(), body);

  const auto& ev = rec.events;
  // 300000 bytes are announced, so begin carries the full size. The last work event reaches that
  // size before end, and the counts must strictly grow between them.
  ASSERT_GE(ev.size(), 3u);
  EXPECT_EQ(ev.front(), (Event{'b', wmRead, 300000}));
  EXPECT_EQ(ev.back(), (Event{'e', wmRead, 300000}));
  EXPECT_EQ(ev[ev.size() - 2], (Event{'w', wmRead, 300000}));
  for (size_t i = 1; i + 1 < ev.size(); ++i) {
    EXPECT_EQ(ev[i].kind, 'w');
    // Index 1 is the first work event. Index 0 is begin, whose count is the total rather than
    // progress.
    if (i > 1) {
      EXPECT_GT(ev[i].count, ev[i - 1].count);
    }
  }
}

TEST(IdHttp, UnannouncedSizeBeginsAtZeroAndEndsWithTheBytesReceived) {
  const std::string body = BinaryBody(5000);
  // There is no Content-Length, and the server's close marks the end. So begin can only report 0,
  // and end reports the 5000 bytes counted.
  HttpServer server({{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body}});
  TIdHTTP http;
  Recorder rec(http);
  EXPECT_EQ(http.Get(server.Url("/veri/sayisal2.txt")), body);
  ASSERT_GE(rec.events.size(), 3u);
  EXPECT_EQ(rec.events.front(), (Event{'b', wmRead, 0}));
  EXPECT_EQ(rec.events.back(), (Event{'e', wmRead, 5000}));
}

TEST(IdHttp, EmptyBodyStillBeginsAndEnds) {
  HttpServer server({{Answer("200 OK", "")}});
  TIdHTTP http;
  Recorder rec(http);
  EXPECT_EQ(http.Get(server.Url("/bos")), "");
  // No work event comes between begin and end when there is nothing to read.
  EXPECT_EQ(rec.events, (std::vector<Event>{{'b', wmRead, 0}, {'e', wmRead, 0}}));
}

TEST(IdHttp, StatusOf300AndAboveRaisesWithTheCodeAndWritesNothing) {
  struct Case {
    std::string reply;
    int code;
  };
  const Case cases[] = {
      {Answer("404 Not Found", "<html>yok</html>"), 404},
      {Answer("500 Internal Server Error", ""), 500},
      {Answer("302 Found", "moved", "Location: /veri/baska.txt\r\n"), 302},
      {Answer("301 Moved Permanently", "", "Location: http://127.0.0.1:1/\r\n"), 301},
  };
  for (const auto& c : cases) {
    // A second, successful reply waits behind each case, so a followed redirect would show up as a
    // second request.
    HttpServer server({{c.reply}, {Answer("200 OK", "followed")}});
    TIdHTTP http;
    Recorder rec(http);
    std::ostringstream file;
    try {
      http.Get(server.Url("/veri/verzuv.txt"), file);
      ADD_FAILURE() << c.code << " did not raise";
    } catch (const EIdHTTPProtocolException& e) {
      // The message must carry the numeric status.
      EXPECT_NE(std::string(e.what()).find(std::to_string(c.code)), std::string::npos) << e.what();
    }
    // ResponseCode keeps the failing status after the throw, and neither the stream nor the
    // progress handlers see any of the body.
    EXPECT_EQ(http.ResponseCode(), c.code);
    EXPECT_EQ(file.str(), "");
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(server.Requests().size(), 1u) << "a redirect must not be followed";
  }
}

TEST(IdHttp, BodyCutOffBeforeItsLengthRaises) {
  // Content-Length promises 100 bytes but only 10 follow before the server closes. Those 10 bytes
  // are already in the stream, begin reported 100, and no end event claims the body complete.
  HttpServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789"}});
  TIdHTTP http;
  Recorder rec(http);
  std::ostringstream file;
  EXPECT_THROW(http.Get(server.Url("/veri/sayisal1.txt"), file), EIdClosedEarly);
  EXPECT_EQ(file.str(), "0123456789");
  ASSERT_FALSE(rec.events.empty());
  EXPECT_EQ(rec.events.front(), (Event{'b', wmRead, 100}));
  EXPECT_NE(rec.events.back().kind, 'e') << "an incomplete body must not report its end";
}

TEST(IdHttp, StalledServerTimesOut) {
  const Reply stalls[] = {
      {"", Reply::kStall},  // reads the request and never answers
      {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", Reply::kStall},  // stops mid-body
  };
  for (const auto& stall : stalls) {
    HttpServer server({stall});
    TIdHTTP http;
    // 300 ms of silence raises the read timeout, whether it comes before the status line or in the
    // middle of the body.
    http.ReadTimeout = std::chrono::milliseconds(300);
    EXPECT_THROW(http.Get(server.Url("/veri/verzuv.txt")), EIdReadTimeout);
  }
}

// Servers that keep sending, but too slowly to ever finish: each is given up on by the limit
// that fits it, and so is one that sends header lines without end.
TEST(IdHttp, SlowServersAreGivenUpOnByTheirLimit) {
  const std::string unannounced = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
  struct Case {
    const char* name;
    Reply reply;
    std::chrono::milliseconds total;
    int64_t minSpeedBytes;  // in 300 ms
    std::string message;    // a part of it
  } cases[] = {
      {"body dripped", {unannounced, Reply::kClose, "7", 20}, std::chrono::milliseconds(400), 0, "tamamlamadı"},
      {"header lines dripped", {"HTTP/1.1 200 OK\r\n", Reply::kClose, "X-Drip: 1\r\n", 20},
       std::chrono::milliseconds(400), 0, "tamamlamadı"},
      {"body below the least speed", {unannounced, Reply::kClose, "7", 20}, std::chrono::milliseconds(0), 300,
       "yavaş"},
      {"header lines without end", {"HTTP/1.1 200 OK\r\n", Reply::kClose, "X-Flood: 1\r\n"},
       std::chrono::milliseconds(0), 0, "başlığı"},
  };
  // Each case sets only the limit it tests and leaves the other at 0. The header case leaves both
  // at 0, so only the header-line limit can end it. The expected message part tells which limit
  // fired.
  for (const Case& c : cases) {
    HttpServer server({c.reply});
    TIdHTTP http;
    http.TotalTimeout = c.total;
    http.MinSpeedBytes = c.minSpeedBytes;
    // Least speed is measured per 300 ms window, so 300 bytes here averages one byte a
    // millisecond.
    http.MinSpeedWindow = std::chrono::milliseconds(300);
    Recorder rec(http);
    try {
      http.Get(server.Url("/veri/sayisal1.txt"));
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const EIdSocketError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
    // A case may fail before any progress is reported. If some was reported, it must not finish
    // with an end event.
    if (!rec.events.empty()) {
      EXPECT_NE(rec.events.back().kind, 'e') << c.name;
    }
  }
}

// The least speed holds in every window of the request: a body in pieces well inside each window
// arrives whole, a gap longer than a window ends it however much came before. The window is long
// beside the pieces' pace and short beside the gap: a server thread a loaded machine holds back
// for a second neither breaks the pace nor closes the gap.
TEST(IdHttp, LeastSpeedHoldsInEveryWindow) {
  const std::string body(1200, 'x');
  HttpServer steady({{"HTTP/1.1 200 OK\r\nContent-Length: 1200\r\n\r\n" + body, Reply::kClose, "", 150, 100}});
  HttpServer gap({{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body, Reply::kClose, body, 4000}});
  TIdHTTP http;
  // The least speed is 100 bytes per 2000 ms window. The same client serves both requests, so a
  // completed request leaves it ready for the next.
  http.MinSpeedBytes = 100;
  http.MinSpeedWindow = std::chrono::milliseconds(2000);
  EXPECT_EQ(http.Get(steady.Url("/veri/sayisal1.txt")), body);
  try {
    http.Get(gap.Url("/veri/sayisal1.txt"));
    ADD_FAILURE() << "no exception";
  } catch (const EIdReadTimeout& e) {
    EXPECT_NE(std::string(e.what()).find("saniyede 100 bayttan az"), std::string::npos) << e.what();
  }
}

// Get waits by taking turns of the caller's loop: what runs there (a cancel, a progress handler)
// runs on the caller's thread while the request is pending, and a cancel ends it at once.
class PendingRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pump counts each turn, runs the test's hook on the caller's thread, and sleeps 1 ms, so
    // each turn takes at least a millisecond. The previous pump is kept so TearDown can put it
    // back for later tests.
    saved = aside::SetPump([this](int) {
      ++turns;
      if (onTurn) onTurn();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  void TearDown() override { aside::SetPump(saved); }

  aside::Pump saved;
  int turns = 0;
  std::function<void()> onTurn;
};

TEST_F(PendingRequest, ACancelFromTheLoopEndsIt) {
  // One server never answers and one drips its body, so the cancel hits both a request still
  // waiting for a status and one in the middle of its body.
  const Reply pending[] = {
      {"", Reply::kStall},
      {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", Reply::kClose, "7", 5},
  };
  for (const Reply& reply : pending) {
    HttpServer server({reply});
    TIdHTTP http;
    Recorder rec(http);
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    // This replaces the Recorder's OnWork and notes whether any work event ran on a thread other
    // than the test's.
    http.OnWork = [&](TWorkMode, int64_t) { elsewhere = elsewhere || std::this_thread::get_id() != caller; };
    turns = 0;
    onTurn = [&] {
      // Cancelling on the 40th turn of the loop, rather than at once, proves that Get keeps
      // turning the pump while it waits.
      if (turns == 40) http.Cancel();
    };
    EXPECT_THROW(http.Get(server.Url("/veri/sayisal1.txt")), EIdCancelled);
    EXPECT_FALSE(elsewhere);
    // Busy is false again once the cancelled Get has thrown.
    EXPECT_FALSE(http.Busy());
  }
  // turns was reset for each reply, so this checks that the last request lasted at least 40 turns.
  EXPECT_GE(turns, 40);
}

TEST_F(PendingRequest, AHandlerThatThrowsEndsItAndTheNextRequestRuns) {
  HttpServer server({{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", Reply::kClose, "7", 5},
                     {Answer("200 OK", "4711")}});
  TIdHTTP http;
  http.OnWork = [](TWorkMode, int64_t) { throw Exception("iptal"); };
  EXPECT_THROW(http.Get(server.Url("/veri/sayisal1.txt")), Exception);
  // Clearing the handler lets the second request on the same client run to completion.
  http.OnWork = nullptr;
  EXPECT_EQ(http.Get(server.Url("/veri/verzuv.txt")), "4711");
}

// Limits a handler changes while a request is pending are the next request's: the thread aside
// keeps those the request began with. The handlers read the answer's status.
TEST(IdHttp, LimitsChangedWhileARequestIsPendingHoldForTheNextOne) {
  const std::string body = BinaryBody(4000);
  HttpServer server({{Answer("200 OK", body), Reply::kClose, {}, 5, 200}, {Answer("200 OK", body)}});
  TIdHTTP http;
  int status = -1;
  // The handler runs once the status is known and lowers MaxBodySize to 100 inside the first
  // request. That request still takes all 4000 bytes, and the next one is refused under the new
  // limit.
  http.OnWorkBegin = [&](TWorkMode, int64_t) {
    status = http.ResponseCode();
    http.MaxBodySize = 100;
  };
  EXPECT_EQ(http.Get(server.Url("/veri/sayisal1.txt")), body);
  EXPECT_EQ(status, 200);
  http.OnWorkBegin = nullptr;
  EXPECT_THROW(http.Get(server.Url("/veri/sayisal1.txt")), EIdBodyTooLarge);
}

// A server that never stops sending, or announces more than a client takes, costs that client no
// more than its limit.
TEST(IdHttp, ABodyPastTheLimitIsRefusedWithNoMoreThanTheLimitTaken) {
  // The limit is 65536 bytes and each chunk is 16384 bytes, a quarter of it. The chunked case
  // sends each chunk under the hexadecimal size 4000, which is 16384.
  constexpr int64_t kLimit = 64 * 1024;
  const std::string chunk = BinaryBody(16 * 1024);
  struct Case {
    const char* name;
    Reply reply;
    bool begins;        // the announced size was within the limit, so the body began
    int64_t announced;  // as the refusal tells it: 0 for a body that grew past the limit
  } cases[] = {
      {"endless", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", Reply::kClose, chunk}, true, 0},
      {"endless chunked",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", Reply::kClose, "4000\r\n" + chunk + "\r\n"},
       true, 0},
      {"huge announced",
       {"HTTP/1.1 200 OK\r\nContent-Length: 10000000000000\r\n\r\n", Reply::kClose, chunk},
       false,
       10000000000000},
      {"one byte over, unannounced",
       {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + BinaryBody(kLimit + 1)},
       true,
       0},
      {"one byte over, announced", {Answer("200 OK", BinaryBody(kLimit + 1))}, false, kLimit + 1},
  };
  // An announced size over the limit is refused before any progress event, and Announced() gives
  // that size. A body that only grows past the limit has already begun, and Announced() gives 0.
  // Either way the stream holds no more than the limit, and no end event follows.
  for (const Case& c : cases) {
    HttpServer server({c.reply});
    TIdHTTP http;
    http.MaxBodySize = kLimit;
    Recorder rec(http);
    std::ostringstream file;
    try {
      http.Get(server.Url("/veri/sayisal1.txt"), file);
      ADD_FAILURE() << c.name << ": taken whole";
    } catch (const EIdBodyTooLarge& e) {
      EXPECT_EQ(e.Announced(), c.announced) << c.name;
    }
    EXPECT_LE(static_cast<int64_t>(file.str().size()), kLimit) << c.name;
    EXPECT_EQ(!rec.events.empty(), c.begins) << c.name;
    if (!rec.events.empty()) {
      EXPECT_NE(rec.events.back().kind, 'e') << c.name;
    }
  }
}

TEST(IdHttp, ABodyOfExactlyTheLimitArrivesWhole) {
  const std::string body = BinaryBody(5000);
  // The limit admits a body of exactly its size, both when the bytes are counted as they arrive
  // and when the size is announced.
  HttpServer server({{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body}, {Answer("200 OK", body)}});
  TIdHTTP http;
  http.MaxBodySize = 5000;
  EXPECT_EQ(http.Get(server.Url("/veri/sayisal1.txt")), body);
  EXPECT_EQ(http.Get(server.Url("/veri/sayisal1.txt")), body);
}

TEST(IdHttp, NoServerRaisesASocketErrorAndClearsTheLastCode) {
  HttpServer server({{Answer("200 OK", "1")}});
  TIdHTTP http;
  // A successful request comes first, so the later check proves that a failed connection resets
  // ResponseCode from 200 to 0.
  http.Get(server.Url("/"));
  const DeadPort dead;
  try {
    http.Get("http://127.0.0.1:" + std::to_string(dead.Number()) + "/veri/verzuv.txt");
    ADD_FAILURE() << "no exception";
  } catch (const EIdHTTPProtocolException&) {
    ADD_FAILURE() << "not a status error";
  } catch (const EIdSocketError&) {
  }
  EXPECT_EQ(http.ResponseCode(), 0);
}

TEST(IdHttp, CookieFromOneAnswerGoesBackWithTheNextRequest) {
  HttpServer server({{Answer("200 OK", "1", "Set-Cookie: oturum=abc123; Path=/\r\n")},
                     {Answer("200 OK", "2")}});
  TIdHTTP http;
  EXPECT_EQ(http.Get(server.Url("/veri/verzuv.txt")), "1");
  EXPECT_EQ(http.Get(server.Url("/veri/sayisal4.txt")), "2");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(Count(requests[0], "Cookie:"), 0);
  // The cookie goes back as name=value alone, without the Path attribute it arrived with.
  EXPECT_EQ(Count(requests[1], "\r\nCookie: oturum=abc123\r\n"), 1) << requests[1];
}

TEST(IdHttp, ProxyVariablesAreIgnored) {
  const char* names[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  const DeadPort deadPort;
  const std::string dead = "http://127.0.0.1:" + std::to_string(deadPort.Number());
  // The first four names all point at a port with nothing listening. Both no_proxy spellings are
  // removed, so nothing exempts the local server. Get reaching that server proves the variables
  // are not used.
  for (int i = 0; i < 4; ++i) setenv(names[i], dead.c_str(), 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");

  HttpServer server({{Answer("200 OK", "4711")}});
  TIdHTTP http;
  std::string body;
  EXPECT_NO_THROW(body = http.Get(server.Url("/veri/verzuv.txt")));
  EXPECT_EQ(body, "4711");

  // Restores every variable to what it was, unsetting those that were absent.
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
    else unsetenv(names[i]);
  }
}

TEST(IdHttp, ExceptionFromAHandlerStopsTheTransferAndLeavesGet) {
  HttpServer server({{Answer("200 OK", BinaryBody(300000))}});
  TIdHTTP http;
  bool ended = false;
  // A throw from the first work event leaves Get with that exception and its message, and
  // OnWorkEnd never runs.
  http.OnWork = [](TWorkMode, int64_t) { throw Exception("iptal"); };
  http.OnWorkEnd = [&](TWorkMode, int64_t) { ended = true; };
  try {
    http.Get(server.Url("/veri/sayisal1.txt"));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "iptal");
  }
  EXPECT_FALSE(ended);
}

TEST(IdHttp, AStreamThatCannotBeWrittenRaises) {
  HttpServer server({{Answer("200 OK", "data")}});
  TIdHTTP http;
  std::ostringstream broken;
  // A stream already in a failed state cannot take the body, and the client raises its own
  // exception type.
  broken.setstate(std::ios::badbit);
  EXPECT_THROW(http.Get(server.Url("/veri/sayisal1.txt"), broken), EIdException);
}

TEST(IdHttp, ARequestFromInsideAHandlerIsRefused) {
  HttpServer server({{Answer("200 OK", "data")}, {Answer("200 OK", "inner")}});
  TIdHTTP http;
  // The handler calls Get on the same client while the outer request is in progress. The refusal
  // propagates out of the outer Get, and the inner request never reaches the server.
  http.OnWorkBegin = [&](TWorkMode, int64_t) { http.Get(server.Url("/inner")); };
  EXPECT_THROW(http.Get(server.Url("/outer")), EIdException);
  EXPECT_EQ(server.Requests().size(), 1u);
}

// A started request leaves its caller at once; the answer comes later, on the caller's thread,
// with the client free again: the answer may start the next request.
TEST(IdHttpStart, TheAnswerComesLaterWithTheClientFree) {
  HttpServer server({{Answer("200 OK", "4711")}, {Answer("404 Not Found", "yok")}});
  TIdHTTP http;
  const auto caller = std::this_thread::get_id();
  std::vector<std::string> answers;
  // Start returns at once with Busy true. The callback runs on the caller's thread after the
  // client is free, so it can start the 404 request. That request's future rethrows the status
  // error, with the status line as its message.
  http.Start(server.Url("/veri/verzuv.txt"), [&](std::future<std::string> body) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_FALSE(http.Busy());
    answers.push_back(body.get());
    http.Start(server.Url("/veri/yok.txt"), [&](std::future<std::string> next) {
      try {
        next.get();
      } catch (const EIdHTTPProtocolException& e) {
        answers.push_back(e.what());
      }
    });
  });
  EXPECT_TRUE(http.Busy());
  // WaitUntil keeps turning the loop until both callbacks have run.
  aside::WaitUntil([&] { return answers.size() == 2; });
  EXPECT_EQ(answers, (std::vector<std::string>{"4711", "HTTP/1.1 404 Not Found"}));
  EXPECT_FALSE(http.Busy());
  EXPECT_EQ(http.ResponseCode(), 404);
}

// Cancel stops a started request; a client that goes with one pending stops it, waits for it
// and tells no one.
TEST(IdHttpStart, CancelOrTheClientsEndStopsIt) {
  // Both replies stall and the read timeout is 60 s, so only Cancel or the client's destruction
  // can end them quickly.
  HttpServer server({{"", Reply::kStall}, {"", Reply::kStall}});
  const std::chrono::seconds silence(60);
  bool cancelled = false, answeredAfterTheEnd = false;
  auto start = std::chrono::steady_clock::now();
  {
    TIdHTTP http;
    http.ReadTimeout = silence;
    http.Start(server.Url("/veri/verzuv.txt"), [&](std::future<std::string> body) {
      try {
        body.get();
      } catch (const EIdCancelled&) {
        cancelled = true;
      }
    });
    // Cancel comes right after Start. The callback's future then throws EIdCancelled, which sets
    // cancelled.
    http.Cancel();
    aside::WaitUntil([&] { return !http.Busy(); });
    http.Start(server.Url("/veri/verzuv.txt"), [&](std::future<std::string>) { answeredAfterTheEnd = true; });
    // Restarting the clock here makes the check below time only the client's destruction with a
    // request pending, which must take far less than the 60 s silence.
    start = std::chrono::steady_clock::now();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, silence / 2);
  EXPECT_TRUE(cancelled);
  // One more turn of the loop would deliver any queued callback. None may come from the request
  // the destruction stopped, and nothing may remain started.
  aside::PumpOnce(0);
  EXPECT_FALSE(answeredAfterTheEnd);
  EXPECT_FALSE(aside::AnyStarted());
}

}  // namespace
