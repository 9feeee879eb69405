// The version check of the main window's status label against a server on 127.0.0.1; the sample
// table holds 3622 draws.
#include "main/update_server.h"
#include "tests/main/shell/shell_fixture.h"

namespace {

const std::string kUpToDate = " Programınız güncel. Bol şanslar dileriz... ";
const std::string kBehind = "  Programınız güncel değil! Lütfen güncelleyiniz. ";
const std::string kNoConnection = " Dikkat!!! İnternet bağlantısı kurulamadı... ";

struct StatusLook {
  std::string caption;
  TColor text, background;
};
const StatusLook kStart{"_", clBlack, clBtnFace};

Reply Body(const std::string& body) { return {Answer("200 OK", body)}; }
Reply NotFound() { return {Answer("404 Not Found", "yok")}; }
// A body that starts like a number and never ends.
Reply Endless() { return {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", Reply::kClose, "3622"}; }
Reply HugeAnnounced() { return {"HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\n", Reply::kClose, "3622"}; }

struct Case {
  const char* name;
  std::vector<Reply> replies;  // none: no server set
  std::vector<StatusLook> looks;     // after each tick
  bool timerRuns;
  std::size_t requests;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class VersionCheck : public ShellTest, public ::testing::WithParamInterface<Case> {};

TEST_P(VersionCheck, LabelAfterEachTick) {
  const Case& c = GetParam();
  if (!c.replies.empty()) Serve(c.replies);
  TLabel* status = form().Label[1799];
  for (std::size_t tick = 0; tick < c.looks.size(); ++tick) {
    VersionTick();
    const StatusLook& want = c.looks[tick];
    EXPECT_EQ(status->Caption, want.caption) << "tick " << tick + 1;
    EXPECT_EQ(status->Font->Color, want.text) << "tick " << tick + 1;
    EXPECT_EQ(status->Color, want.background) << "tick " << tick + 1;
  }
  EXPECT_EQ(form().Timer2->Enabled, c.timerRuns);
  if (server) {
    EXPECT_EQ(server->Requests().size(), c.requests);
    for (const std::string& path : RequestedPaths()) EXPECT_EQ(path, "/veri/verzuv.txt");
  }
}

const StatusLook kGreen{kUpToDate, clWhite, clGreen};
const StatusLook kBehindRed{kBehind, clYellow, clRed};
const StatusLook kBehindYellow{kBehind, clRed, clYellow};
const StatusLook kOfflineRed{kNoConnection, clYellow, clRed};
const StatusLook kOfflineBlack{kNoConnection, clWhite, clBlack};

INSTANTIATE_TEST_SUITE_P(
    Shell, VersionCheck,
    ::testing::Values(
        Case{"UpToDate", {Body("3622")}, {kGreen, kGreen}, false, 1},
        Case{"UpToDateWithLineBreak", {Body("3622\r\n")}, {kGreen}, false, 1},
        Case{"Behind", {Body("3700"), Body("3700")}, {kBehindRed, kBehindYellow, kBehindRed, kBehindYellow}, true, 2},
        Case{"NotFound", {NotFound(), NotFound()}, {kOfflineRed, kOfflineBlack, kOfflineRed}, true, 2},
        Case{"DroppedConnection", {Reply{""}, Reply{""}}, {kOfflineRed, kOfflineBlack}, true, 2},
        Case{"NoServerSet", {}, {kOfflineRed, kOfflineBlack, kOfflineRed}, true, 0},
        Case{"DecimalNumber", {Body("3622.0"), Body("3622.0")}, {kOfflineRed}, true, 1},
        Case{"DigitsThenNul", {Body(std::string("3624\0abcd", 9)), Body("3624")}, {kOfflineRed, kBehindYellow}, true,
             2},
        Case{"Hexadecimal", {Body("0x1000"), Body("0x1000")}, {kOfflineRed, kOfflineBlack}, true, 2},
        Case{"Negative", {Body("-5"), Body("-5")}, {kOfflineRed, kOfflineBlack}, true, 2},
        Case{"TwentyNines", {Body("99999999999999999999"), Body("99999999999999999999")}, {kOfflineRed, kOfflineBlack},
             true, 2},
        Case{"EndlessBody", {Endless(), Endless()}, {kOfflineRed, kOfflineBlack, kOfflineRed}, true, 2},
        Case{"HugeAnnouncedLength", {HugeAnnounced(), HugeAnnounced()}, {kOfflineRed, kOfflineBlack}, true, 2},
        Case{"PaddedToTheLimit", {Body("3622" + std::string(kVersionBodyLimit - 4, ' '))}, {kGreen}, false, 1},
        Case{"SecondFetchFails", {Body("3700"), NotFound()}, {kBehindRed, kOfflineBlack, kOfflineRed}, true, 2},
        Case{"LocalTableAhead", {Body("100"), Body("100")}, {kStart, kStart, kStart}, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Both windows read the version file through this one function.
TEST(DrawNumberReading, DigitsWithWhiteSpaceAroundAndNothingElse) {
  const std::pair<std::string, int> numbers[] = {
      {"3622", 3622}, {" 3622\r\n", 3622}, {"\t0042 ", 42}, {"0", 0}, {"32767", 32767}};
  for (const auto& [body, number] : numbers) EXPECT_EQ(ReadDrawNumber(body), number) << body;
  const std::string noNumbers[] = {"",      " \n",     std::string("3624\0abcd", 9), "0x1000", "-5", "+5", "1E3",
                                   "36 22", "3622.0", "3.622", "٣٦٢٢", "32768", "99999999999999999999"};
  for (const std::string& body : noNumbers) EXPECT_THROW(ReadDrawNumber(body), EConvertError) << body;
}

// Whatever leaves the request, also what is no Exception, is one failed request of the two.
TEST_F(ShellTest, AFailureOtherThanAnExceptionCountsAsAFailedRequest) {
  Serve({Body("3622"), Body("3622")});
  form().IdHTTP1->OnWorkBegin = [](TWorkMode, std::int64_t) { throw std::bad_alloc(); };
  for (int tick = 0; tick < 4; ++tick) VersionTick();
  EXPECT_EQ(server->Requests().size(), 2u);
  EXPECT_EQ(form().Label[1799]->Caption, kNoConnection);
  EXPECT_TRUE(ui->Errors().empty());
}

// A server that takes the request and says nothing holds the window for seconds, not a minute.
TEST_F(ShellTest, ASilentServerIsGivenUpSoon) {
  Serve({{"", Reply::kStall}, {"", Reply::kStall}});
  const auto start = std::chrono::steady_clock::now();
  VersionTick();
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, kVersionStallLimit);
  EXPECT_LT(waited, kVersionStallLimit + kLoadedMachineLag);
  EXPECT_EQ(form().Label[1799]->Caption, kNoConnection);
}

// A server that sends, but too slowly to ever finish, is given up on within the time limit, and
// the tick returns with the request pending: the window answers meanwhile.
TEST_F(ShellTest, ASlowServerIsGivenUpWithinTheTimeLimit) {
  Serve({Dripping("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", "7", 50),  // a digit at a time
         Dripping("HTTP/1.1 200 OK\r\n", "X-Drip: 1\r\n", 200)});                  // header lines
  TLabel* status = form().Label[1799];
  for (const StatusLook& want : {kOfflineRed, kOfflineBlack}) {
    const auto start = std::chrono::steady_clock::now();
    ui->Advance(1000);
    EXPECT_TRUE(form().IdHTTP1->Busy());
    AwaitVersionAnswer();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, kVersionTimeLimit);
    EXPECT_LT(waited, kVersionTimeLimit + kLoadedMachineLag);
    EXPECT_EQ(status->Caption, want.caption);
    EXPECT_EQ(status->Color, want.background);
  }
  EXPECT_EQ(server->Requests().size(), 2u);
}

// While a silent server holds the request: the about window opens at once, a tick starts no
// second request, and closing the main window stops the request and ends the program. Stopped,
// not given up: a request ended by its time limit is told as no connection.
TEST_F(ShellTest, WhileTheRequestIsPendingTheWindowsAnswerAndClosingEndsIt) {
  Serve({{"", Reply::kStall}});
  TLabel* status = form().Label[1799];
  ui->Advance(1000);
  ASSERT_TRUE(form().IdHTTP1->Busy());
  Click(form().Button[8]);  // "Hakkında"
  EXPECT_TRUE(Form4->Visible);
  ui->Advance(1000);  // the next tick
  EXPECT_EQ(VersionFetchCount, 1);
  EXPECT_EQ(status->Caption, "_");
  const auto start = std::chrono::steady_clock::now();
  ui->CloseByUser(Form1);
  AwaitVersionAnswer();
  EXPECT_LT(std::chrono::steady_clock::now() - start, kLoadedMachineLag);
  EXPECT_TRUE(Form4->Visible);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(status->Caption, "_");
  EXPECT_TRUE(ui->Errors().empty());
}

// No draw counted and no server: equal at 0 stops the check, then the warning is written anyway.
class EmptyTable : public ShellTest {
  void PrepareInstall() override { WriteDrawTable(install.Path(), 0); }
};

TEST_F(EmptyTable, NoConnectionStopsTheCheckAtTheFirstTick) {
  ASSERT_EQ(Form2->DrawCount, 0);
  ui->Advance(5000);
  EXPECT_EQ(form().Label[1799]->Caption, kNoConnection);
  EXPECT_EQ(form().Label[1799]->Font->Color, clYellow);
  EXPECT_EQ(form().Label[1799]->Color, clRed);
  EXPECT_FALSE(form().Timer2->Enabled);
}

// The version check compares the draws whose R1 is not 55.
class TableWithUncountedDraws : public ShellTest {
  void PrepareInstall() override { WriteDrawTable(install.Path(), 40, 3); }
};

TEST_F(TableWithUncountedDraws, CountsOnlyDrawsWhoseFirstNumberIsNot55) {
  EXPECT_EQ(Form2->DrawCount, 37);
  Serve({Body("37")});
  VersionTick();
  EXPECT_EQ(form().Label[1799]->Caption, kUpToDate);
}

// A table past 32,767 draws is ahead of any number the server can publish, never behind it.
class LongLocalHistory : public ShellTest {
  void PrepareInstall() override { WriteDrawTable(install.Path(), 40000); }
};

TEST_F(LongLocalHistory, IsAheadOfTheServer) {
  EXPECT_EQ(Form2->DrawCount, 40000);
  Serve({Body("3623"), Body("3623")});
  ui->Advance(1000);
  ui->Advance(1000);
  EXPECT_EQ(form().Label[1799]->Caption, "_");
  EXPECT_TRUE(form().Timer2->Enabled);
}

}  // namespace
