// The update window against a server on 127.0.0.1: every outcome of the check, a complete update,
// and downloads that fail in different ways, after which the old table must still open.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "main/draw_table.h"
#include "main/install_lock.h"
#include "main/table_check.h"
#include "main/table_update.h"
#include "tests/main/shell/killed_update.h"
#include "main/update_server.h"
#include "tests/main/shell/shell_fixture.h"
#include "tests/platform/db/px_fixture.h"
#include "tests/support/failing_renames.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/other_user.h"

namespace {

const std::string kNoConnection = "İnternet Bağlantınızı Kontrol Ediniz...";
const std::string kBusy = "Sayısal Zezi Çekiliş Rakamları Güncellenmekte. Lütfen Daha Sonra Tekrar Deneyiniz.";
const std::string kUpToDate = "Güncel Veri Bulunmamaktadır...";
const std::string kCancelled = "İşlemi İptal Ettiniz. Güncel Dosya Yüklenemedi.";
const std::string kDone = "Güncelleme Başarılı Bir Şekilde Tamamlandı.";
const std::string kRestartNeeded =
    "Dikkat!!! İstatistik verilerinin aktifleşmesi için programı kapatıp tekrar açmanız gerekmektedir.";
const std::string kFailed = "Güncelleme başarısız oldu. Çekiliş verileriniz değiştirilmedi.\n";
const std::string kTryLater = "Lütfen daha sonra tekrar deneyiniz.";

Reply Body(const std::string& body) { return {Answer("200 OK", body)}; }

// A body the server does not announce: it ends when the connection closes.
Reply Unannounced(const std::string& body) { return {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body}; }

// Announces the whole body, sends half of it and hangs up.
Reply CutShort(const std::string& body) {
  return {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
          body.substr(0, body.size() / 2)};
}

class UpdateWindow : public ShellTest {
 protected:
  void StartCheck() {
    Click(form().Button[5]);  // "Güncelle"
    Click(Form3->Button1);    // "Güncellemeyi Başlat"
  }

  // What the server sends for a complete update to `draws` draws: version, then the four files.
  std::vector<Reply> UpdateTo(int draws) { return Announce(draws, DrawTableBytes(draws)); }
  std::vector<Reply> Announce(int draws, const TableBytes& table) {
    newTable = table;
    return {Body(std::to_string(draws) + "\n"), Body(table.yg0), Body(table.xg0), Body(table.px), Body(table.db)};
  }

  void ExpectTablesOpenWith(int draws) {
    EXPECT_TRUE(Form1->Table1->Active());
    EXPECT_TRUE(Form2->Table1->Active());
    EXPECT_EQ(Form1->Table1->RecordCount(), draws);
    EXPECT_EQ(Form2->Table1->RecordCount(), draws);
    EXPECT_TRUE(Form1->Enabled);
    EXPECT_TRUE(Form2->Enabled);
  }

  void ExpectFirstLayout() {
    EXPECT_TRUE(Form3->Button1->Visible);
    EXPECT_TRUE(Form3->Button1->Enabled);
    EXPECT_TRUE(Form3->ProgressBar1->Visible);
    EXPECT_FALSE(Form3->Button2->Visible);
    EXPECT_FALSE(Form3->Button3->Visible);
    EXPECT_FALSE(Form3->Label3->Visible);
    EXPECT_EQ(Form3->Width, 690);
  }

  // Every file of the install folder with its bytes.
  std::map<std::string, std::string> LiveFiles() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : InstallFiles()) files[name] = install.Read(name);
    return files;
  }

  // Nothing but the live table files: no staging folder or temporary file left behind.
  std::vector<std::string> InstallFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(install.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // One message: the failure's first line, then a reason that says `why`.
  void ExpectFailureSays(const std::string& why) {
    ASSERT_EQ(ui->Messages().size(), 1u);
    const std::string& message = ui->Messages()[0];
    EXPECT_EQ(message.substr(0, kFailed.size()), kFailed) << message;
    EXPECT_NE(message.find(why), std::string::npos) << message;
  }

  TableBytes newTable;
};

struct CheckCase {
  const char* name;
  std::vector<Reply> replies;  // the version request's answer
  std::vector<std::string> messages;
  bool staysOpen;
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class CheckOutcome : public UpdateWindow, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckOutcome, MessagesWindowAndTables) {
  const CheckCase& c = GetParam();
  Serve(c.replies);
  StartCheck();
  EXPECT_EQ(ui->Messages(), c.messages);
  EXPECT_TRUE(ui->Dialogs().empty());
  EXPECT_EQ(Form3->Visible, c.staysOpen);
  EXPECT_EQ(LocalDrawCount, kSampleDraws);
  ExpectTablesOpenWith(kSampleDraws);
  EXPECT_EQ(server->Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, CheckOutcome,
    ::testing::Values(CheckCase{"UpToDate", {Body("3622")}, {kUpToDate}, false},
                      CheckCase{"UpToDateWithLineBreak", {Body("3622\n")}, {kUpToDate}, false},
                      CheckCase{"ServerBusy", {Body("3000")}, {kBusy}, false},
                      CheckCase{"NotFound", {Reply{Answer("404 Not Found", "")}}, {kNoConnection}, false},
                      CheckCase{"DroppedConnection", {Reply{""}}, {kNoConnection}, false},
                      CheckCase{"NotANumber", {Body("yeni")}, {kNoConnection}, false},
                      CheckCase{"DigitsThenNul", {Body(std::string("3624\0abcd", 9))}, {kNoConnection}, false},
                      CheckCase{"Hexadecimal", {Body("0x1000")}, {kNoConnection}, false},
                      CheckCase{"TwentyNines", {Body("99999999999999999999")}, {kNoConnection}, false},
                      CheckCase{"Negative", {Body("-5")}, {kNoConnection}, false},
                      CheckCase{"DecimalNumber", {Body("3623.0")}, {kNoConnection}, false},
                      CheckCase{"ServerSaysZero", {Body("0")}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed request ends the check: an empty local table used to get "up to date" as well.
class EmptyLocalTable : public UpdateWindow {
  void PrepareInstall() override { WriteDrawTable(install.Path(), 0); }
};

TEST_F(EmptyLocalTable, NoConnectionGivesOneMessage) {
  StartCheck();  // no server set
  EXPECT_EQ(ui->Messages(), std::vector<std::string>{kNoConnection});
  EXPECT_FALSE(Form3->Visible);
  ExpectTablesOpenWith(0);
}

TEST_F(UpdateWindow, AnsweringNoKeepsTheTableAndTheWindow) {
  Serve({Body("3623")});
  ui->QueueAnswer(mrNo);
  StartCheck();

  ASSERT_EQ(ui->Dialogs().size(), 1u);
  EXPECT_EQ(ui->Dialogs()[0].text, "Sayısal Zezi'nun 3623. Çekilişi hazır. Bunu şimdi yüklemek ister misiniz?");
  EXPECT_EQ(ui->Dialogs()[0].type, mtConfirmation);
  EXPECT_EQ(ui->Dialogs()[0].buttons, unsigned{mbYes | mbNo});
  EXPECT_EQ(ui->Messages(), std::vector<std::string>{kCancelled});
  EXPECT_TRUE(Form3->Visible);
  ExpectFirstLayout();
  ExpectTablesOpenWith(kSampleDraws);
}

// Worked from the keyboard: the start button keeps the focus through a check, a second Enter
// while the version request is pending starts nothing, and after "No" Enter checks again.
TEST_F(UpdateWindow, EnterStartsACheckAgainAfterTheQuestionWasAnsweredNo) {
  // Sent slowly: the loop turns while it comes.
  Serve({Reply{Answer("200 OK", "3623"), Reply::kClose, {}, 20, 4}, Body("3623")});
  Click(form().Button[5]);  // "Güncelle"
  ASSERT_TRUE(Form3->Button1->Focused());
  bool enabledWhileChecking = false;
  WhenReady([&] { return server->Requests().size() == 1; }, [&] {
    enabledWhileChecking = Form3->Button1->Enabled;
    ui->Key(VK_RETURN);
  });
  ui->QueueAnswer(mrNo);
  ui->Key(VK_RETURN);
  EXPECT_TRUE(enabledWhileChecking);
  ASSERT_EQ(ui->Dialogs().size(), 1u) << "one check at a time";
  EXPECT_EQ(ui->Messages(), std::vector<std::string>{kCancelled});
  EXPECT_TRUE(Form3->Button1->Focused());

  ui->QueueAnswer(mrNo);
  ui->Key(VK_RETURN);
  EXPECT_EQ(ui->Dialogs().size(), 2u);
  EXPECT_EQ(server->Requests().size(), 2u);
}

// The start button is disabled while the files come in; after a failed download it has the
// focus again, and Enter starts another check.
TEST_F(UpdateWindow, EnterStartsACheckAgainAfterAFailedDownload) {
  std::vector<Reply> replies = UpdateTo(3625);
  replies[1] = Reply{Answer("404 Not Found", "yok"), Reply::kClose, {}, 20, 4};  // slowly
  replies.resize(2);
  replies.push_back(Body("3625"));
  Serve(replies);
  Click(form().Button[5]);
  bool disabledWhileDownloading = false;
  WhenReady([&] { return server->Requests().size() == 2; },
            [&] { disabledWhileDownloading = !Form3->Button1->Enabled; });
  ui->QueueAnswer(mrYes);
  ui->Key(VK_RETURN);
  EXPECT_TRUE(disabledWhileDownloading);
  ASSERT_EQ(ui->Messages().size(), 1u);
  EXPECT_EQ(ui->Messages()[0].substr(0, kFailed.size()), kFailed);
  EXPECT_TRUE(Form3->Button1->Focused());

  ui->QueueAnswer(mrNo);
  ui->Key(VK_RETURN);
  EXPECT_EQ(ui->Dialogs().size(), 2u);
  EXPECT_EQ(server->Requests().size(), 3u);
}

TEST_F(UpdateWindow, CompleteUpdateReplacesTheTableAndOffersARestart) {
  ASSERT_TRUE(KilledDownload(install.Path()));  // what an earlier run left goes with it
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  StartCheck();

  EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/veri/verzuv.txt", "/veri/sayisal4.txt", "/veri/sayisal3.txt",
                                                        "/veri/sayisal2.txt", "/veri/sayisal1.txt"}));
  EXPECT_EQ(ui->Messages(), (std::vector<std::string>{kDone, kRestartNeeded}));
  ExpectTablesOpenWith(3625);
  EXPECT_TRUE(Form1->Table1->Eof());  // the grids stand on the newest draw
  EXPECT_EQ(install.Read("sayisal.DB"), newTable.db);
  EXPECT_EQ(install.Read("sayisal.PX"), newTable.px);
  EXPECT_EQ(install.Read("sayisal.XG0"), newTable.xg0);
  EXPECT_EQ(install.Read("sayisal.YG0"), newTable.yg0);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX", "sayisal.XG0", "sayisal.YG0"}));

  EXPECT_TRUE(Form3->Visible);
  EXPECT_EQ(Form3->Caption, "Güncelleme Tamamlandı.");
  EXPECT_TRUE(Form3->Label3->Visible);
  EXPECT_EQ(Form3->Label3->Caption, "Programı yeniden başlatmak istiyor musunuz?");
  EXPECT_TRUE(Form3->Button2->Visible);
  EXPECT_TRUE(Form3->Button3->Visible);
  EXPECT_FALSE(Form3->Button1->Visible);
  EXPECT_FALSE(Form3->ProgressBar1->Visible);
  EXPECT_FALSE(Form3->Label1->Visible);
  EXPECT_EQ(Form3->Width, 380);
  EXPECT_EQ(Form3->Left, (Screen->Width() - 380) / 2);
  EXPECT_EQ(Form3->Label1->Caption, IntToStr(newTable.db.size()) + " Byte'lık veri indirildi.");
  EXPECT_EQ(Form3->ProgressBar1->Max, static_cast<int>(newTable.db.size()));
}

// The live table may carry its name in other letters; it is replaced, not joined by a second one.
class LowerCaseTableName : public UpdateWindow {
  void PrepareInstall() override {
    install.CopySampleTable();
    std::filesystem::rename(install.Path("sayisal.DB"), install.Path("sayisal.db"));
  }
};

TEST_F(LowerCaseTableName, UpdateReplacesTheFileUnderItsOwnName) {
  Serve(UpdateTo(3630));
  ui->QueueAnswer(mrYes);
  StartCheck();
  EXPECT_EQ(install.Read("sayisal.db"), newTable.db);
  EXPECT_FALSE(install.Exists("sayisal.DB"));
  ExpectTablesOpenWith(3630);
}

// Sends `body` again and again, without announcing a length.
Reply Endless(const std::string& body) {
  std::string chunk = body;
  while (chunk.size() < 64 * 1024) chunk += body;
  return {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", Reply::kClose, chunk};
}

// Announces far more than any table file can be and then sends without end.
Reply HugeAnnounced(const std::string& body) {
  return {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLargestTableDownload + 1) + "\r\n\r\n",
          Reply::kClose, body};
}

// The whole table and as much again, not announced; passes a limit set above the table's size.
Reply GrowsPastTheLimit(const std::string& body) { return Unannounced(body + body); }

struct FailureCase {
  const char* name;
  int failingFile;  // 0 to 3, in the order of the requests
  Reply (*reply)(const std::string& body);
  std::string why;  // what the message says
  // When set, the most the update window takes of any file instead of its own limit: a test does
  // not send gigabytes to pass it.
  std::int64_t limit = 0;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FailedDownload : public UpdateWindow, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedDownload, LeavesTheOldTableWorking) {
  const FailureCase& c = GetParam();
  const auto oldFiles = LiveFiles();
  std::vector<Reply> replies = UpdateTo(3625);
  const std::string bodies[] = {newTable.yg0, newTable.xg0, newTable.px, newTable.db};
  replies[1 + c.failingFile] = c.reply(bodies[c.failingFile]);
  replies.resize(2 + c.failingFile);  // nothing is fetched after the failure
  Serve(replies);
  if (c.limit > 0) Form3->Limits.table = Form3->Limits.index = c.limit;
  ui->QueueAnswer(mrYes);
  StartCheck();

  ExpectFailureSays(c.why);
  EXPECT_EQ(server->Requests().size(), replies.size());
  ExpectTablesOpenWith(kSampleDraws);
  EXPECT_EQ(LiveFiles(), oldFiles);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX"}));
  EXPECT_TRUE(Form3->Visible);
  ExpectFirstLayout();
  EXPECT_EQ(Form3->Caption, "Güncelleme başarısız oldu.");
}

// Announces a table file's size and sends a byte of it every 50 ms: far below any useful pace.
Reply TooSlow(const std::string&) {
  return Dripping("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n", "x", 50);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, FailedDownload,
    ::testing::Values(
        FailureCase{"DroppedConnection", 0, [](const std::string&) { return Reply{""}; },
                    "Sunucudan \"/veri/sayisal4.txt\" alınamadı. İnternet bağlantınızı kontrol edip"},
        FailureCase{"NotFound", 2, [](const std::string&) { return Reply{Answer("404 Not Found", "")}; },
                    "Sunucu \"/veri/sayisal2.txt\" dosyasını vermedi. Lütfen daha sonra tekrar deneyiniz.\n"
                    "Ayrıntı: HTTP/1.1 404 Not Found"},
        FailureCase{"TableCutShort", 3, CutShort, "Sunucu \"/veri/sayisal1.txt\" dosyasını göndermeyi yarıda kesti."},
        FailureCase{"TableCutShortUnannounced", 3,
                    [](const std::string& body) { return Unannounced(body.substr(0, body.size() / 2)); },
                    "\"/veri/sayisal1.txt\" (sayisal.DB) geçerli bir çekiliş dosyası değil."},
        FailureCase{"NotATable", 3, [](const std::string&) { return Body("<html>yok</html>"); },
                    "\"/veri/sayisal1.txt\" (sayisal.DB) geçerli bir çekiliş dosyası değil. " + kTryLater +
                        "\nAyrıntı: Tablo dosyası bozuk: sayisal.DB ("},
        FailureCase{"EndlessIndex", 0, Endless, "\"/veri/sayisal4.txt\" bir çekiliş dosyası için fazla büyük (en çok 1 MB",
                    1 << 20},
        FailureCase{"EndlessTable", 3, Endless, "\"/veri/sayisal1.txt\" bir çekiliş dosyası için fazla büyük", 1 << 20},
        FailureCase{"HugeAnnouncedTable", 3, HugeAnnounced,
                    "\"/veri/sayisal1.txt\" bir çekiliş dosyası için fazla büyük (en çok 1024 MB alınır)."},
        FailureCase{"TableGrowsPastTheLimit", 3, GrowsPastTheLimit, "\"/veri/sayisal1.txt\" bir çekiliş dosyası için fazla",
                    1 << 20},
        FailureCase{"IndexTooSlow", 0, TooSlow,
                    "Sunucu çok yavaş: \"/veri/sayisal4.txt\" zamanında indirilemedi. " + kTryLater +
                        "\nAyrıntı: Sunucu veriyi çok yavaş gönderiyor"},
        FailureCase{"SilentTableServer", 3, [](const std::string&) { return Reply{"", Reply::kStall}; },
                    "Sunucu çok yavaş: \"/veri/sayisal1.txt\""},
        FailureCase{"TableStallsAfterAPiece", 3,
                    [](const std::string& body) {
                      return Reply{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                                       body.substr(0, 4096),
                                   Reply::kStall};
                    },
                    "Sunucu çok yavaş: \"/veri/sayisal1.txt\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Every download completes, but the set is no whole, sane draw table, or does not fit: the old
// table stays, and the message names the file that is wrong and why.
struct RefusalCase {
  const char* name;
  int announced;                                       // by the version file
  std::function<std::vector<drawtable::Draw>()> draws;  // of the table the server sends
  std::string why;                                     // what the message says
  // On the replies 1 to 4 (YG0, XG0, PX, DB) and on the window's limits.
  std::function<void(std::vector<Reply>&)> change = {};
  std::function<void(DownloadLimits&, const TableBytes&)> limit = {};
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedSet : public UpdateWindow, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedSet, KeepsTheOldTable) {
  const RefusalCase& c = GetParam();
  const auto oldFiles = LiveFiles();
  std::vector<Reply> replies = Announce(c.announced, DrawTableBytes(c.draws()));
  if (c.change) c.change(replies);
  if (c.limit) c.limit(Form3->Limits, newTable);
  Serve(replies);
  ui->QueueAnswer(mrYes);
  StartCheck();

  ExpectFailureSays(c.why);
  ExpectTablesOpenWith(kSampleDraws);
  EXPECT_EQ(LiveFiles(), oldFiles);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX"}));
  ExpectFirstLayout();
  EXPECT_EQ(Form3->Caption, "Güncelleme başarısız oldu.");
}

// `draws` with `change` made to every one of them.
std::function<std::vector<drawtable::Draw>()> DrawsWith(int count, void (*change)(drawtable::Draw&, int)) {
  return [=] {
    std::vector<drawtable::Draw> draws = Draws(count);
    for (int i = 0; i < count; ++i) change(draws[i], i);
    return draws;
  };
}

INSTANTIATE_TEST_SUITE_P(
    Shell, RefusedSet,
    ::testing::Values(
        RefusalCase{"NoDraws", 3623, [] { return Draws(0); },
                    "\"/veri/sayisal1.txt\" (sayisal.DB) geçerli bir çekiliş dosyası değil. " + kTryLater +
                        "\nAyrıntı: Tabloda 0 çekiliş var"},
        RefusalCase{"FewerDrawsThanAnnounced", 3625, [] { return Draws(3624); }, "Ayrıntı: Tabloda 3624 çekiliş var"},
        RefusalCase{"NumbersNoDrawHolds", 3623,
                    DrawsWith(3623,
                              [](drawtable::Draw& d, int i) {
                                if (i == 3000) d.numbers = {32767, -32768, 1000, 4, 5, 6};
                              }),
                    "(sayisal.DB) geçerli bir çekiliş dosyası değil. " + kTryLater +
                        "\nAyrıntı: 3001. kayıtta çekilişte olamayacak bir sayı"},
        RefusalCase{"GarbageDates", 3623,
                    DrawsWith(3623,
                              [](drawtable::Draw& d, int i) {
                                d.date = dates::CivilFromDays(dates::DaysFromCivil(20000, 1, 1) + i);
                              }),
                    "(sayisal.DB) geçerli bir çekiliş dosyası değil. " + kTryLater + "\nAyrıntı: 1. kayıtta tarih"},
        RefusalCase{"NumberTwiceInTheNewestDraw", 3623,
                    DrawsWith(3623,
                              [](drawtable::Draw& d, int i) {
                                if (i == 3622) d.numbers = {5, 5, 10, 20, 30, 40};
                              }),
                    "\"/veri/sayisal1.txt\" (sayisal.DB) geçerli bir çekiliş dosyası değil. " + kTryLater},
        RefusalCase{"NewestDrawFarAhead", 3623,
                    DrawsWith(3623,
                              [](drawtable::Draw& d, int i) {
                                if (i == 3622) d.date = {2099, 12, 31};
                              }),
                    "\"/veri/sayisal1.txt\" (sayisal.DB) geçerli bir çekiliş dosyası değil. " + kTryLater},
        RefusalCase{"AnotherCodePage", 3623, [] { return Draws(3623); },
                    "\"/veri/sayisal1.txt\" (sayisal.DB) geçerli bir çekiliş dosyası değil. " + kTryLater,
                    [](std::vector<Reply>& r) {  // 1252 in the table's header, in a whole answer
                      std::string table = r[4].bytes.substr(r[4].bytes.find("\r\n\r\n") + 4);
                      table[0x6A] = static_cast<char>(0xE4);
                      r[4] = Body(table);
                    }},
        RefusalCase{"IndexOfAGigabyte", 3623, [] { return Draws(3623); },
                    "\"/veri/sayisal3.txt\" bir çekiliş dosyası için fazla büyük (en çok 64 MB alınır).",
                    [](std::vector<Reply>& r) {  // refused by its announcement: the body never comes
                      r[2] = {"HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n", Reply::kStall};
                    }},
        RefusalCase{"IndexesSwapped", 3623, [] { return Draws(3623); },
                    "\"/veri/sayisal3.txt\" (sayisal.XG0) geçerli bir çekiliş dosyası değil. " + kTryLater +
                        "\nAyrıntı: Dizin dosyası bozuk: sayisal.XG0 (",
                    [](std::vector<Reply>& r) { std::swap(r[1], r[2]); }},
        RefusalCase{"PrimaryIndexCutUnannounced", 3623, [] { return Draws(3623); },
                    "\"/veri/sayisal2.txt\" (sayisal.PX) geçerli bir çekiliş dosyası değil.",
                    [](std::vector<Reply>& r) { r[3] = Unannounced(std::string(100, 'p')); }},
        RefusalCase{"SetLargerThanItsCap", 3623, [] { return Draws(3623); },
                    "\"/veri/sayisal1.txt\" bir çekiliş dosyası için fazla büyük", {},
                    [](DownloadLimits& limits, const TableBytes& t) {
                      const std::size_t all = t.db.size() + t.px.size() + t.xg0.size() + t.yg0.size();
                      limits.set = static_cast<std::int64_t>(all) - 1;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk whose renames fail while the checked set goes in. Undone, the old set stays and opens
// again, and the message says why. Neither finished nor undone, the live files may be old and new
// side by side: the message says so and that the next start settles it, this run opens neither
// and ends, and the next start makes the set whole, old or new.
struct RenameFaultCase {
  const char* name;
  bool undoFails;      // besides the table's move, every backup's way back fails
  bool oldIndexes;     // the old set has the secondary indexes too (each with a backup to restore)
  bool endsNew;        // what the next start makes of it
  std::string detail;  // after "Ayrıntı: "
  friend void PrintTo(const RenameFaultCase& c, std::ostream* os) { *os << c.name; }
};

class FailingRenamesOnInstall : public UpdateWindow, public ::testing::WithParamInterface<RenameFaultCase> {
 protected:
  void PrepareInstall() override {
    install.CopySampleTable();
    if (GetParam().oldIndexes) {
      install.Write("sayisal.XG0", "eski XG0");
      install.Write("sayisal.YG0", "eski YG0");
    }
  }
};

TEST_P(FailingRenamesOnInstall, TellWhatIsTrueAndOpenNoMixedSet) {
  const RenameFaultCase& c = GetParam();
  const auto oldFiles = LiveFiles();
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  {
    const std::string live = install.Path("sayisal.DB");
    FailingRenames disk([&](const std::string& from, const std::string& to) {
      const bool backup = std::filesystem::path(from).filename().string().starts_with(".eski-");
      return (to == live && !backup) || (c.undoFails && backup);
    });
    StartCheck();
  }

  ASSERT_EQ(ui->Messages().size(), 1u);
  const std::string& message = ui->Messages()[0];
  std::string detail = c.detail;
  for (std::size_t at; (at = detail.find("<install>")) != std::string::npos;) detail.replace(at, 9, install.Path());
  EXPECT_NE(message.find("\nAyrıntı: " + detail), std::string::npos) << message;
  if (c.undoFails) {
    EXPECT_TRUE(message.starts_with("Çekiliş güncellemesi yarıda kaldı: ")) << message;
    EXPECT_EQ(message.find("değiştirilmedi"), std::string::npos) << message;
    EXPECT_NE(message.find("program açılırken güncellemeyi tamamlar ya da geri alır."), std::string::npos) << message;
    EXPECT_FALSE(Form1->Table1->Active());
    EXPECT_FALSE(Form2->Table1->Active());
    EXPECT_TRUE(Application->Terminated());
    ASSERT_EQ(StagingFolders(install.Path()).size(), 1u);
    EXPECT_EQ(ClearEndedUpdates(FindTableHome(install.Path())), "");  // what the next start does first
  } else {
    ExpectFailureSays("İndirilen dosyalar eskilerinin yerine konamadı (" + install.Path() + ").");
    ExpectTablesOpenWith(kSampleDraws);
    ExpectFirstLayout();
    EXPECT_FALSE(Application->Terminated());
  }
  std::map<std::string, std::string> newFiles = {{"sayisal.DB", newTable.db},
                                                 {"sayisal.PX", newTable.px},
                                                 {"sayisal.XG0", newTable.xg0},
                                                 {"sayisal.YG0", newTable.yg0}};
  EXPECT_EQ(LiveFiles(), c.endsNew ? newFiles : oldFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, FailingRenamesOnInstall,
    ::testing::Values(
        RenameFaultCase{"TheTableCannotMoveIn", false, false, false,
                        "Yeni dosya yerine konamadı: <install>/sayisal.DB: Input/output error"},
        // The new indexes, which had no old ones, go; the primary index cannot go back.
        RenameFaultCase{"NoWayBackEither", true, false, false,
                        "Yeni dosya yerine konamadı: <install>/sayisal.DB: Input/output error; Eski dosya geri "
                        "konamadı: <install>/sayisal.PX: Input/output error"},
        // Not one old file went back: the next start finds every new one and moves the table in.
        RenameFaultCase{"NoWayBackForAnyOldFile", true, true, true,
                        "Yeni dosya yerine konamadı: <install>/sayisal.DB: Input/output error; Eski dosya geri "
                        "konamadı: <install>/sayisal.YG0: Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

// Another run left its install half done and stuck (a folder where an old file must go back): an
// update here finds it as it begins, tells it like its own, and opens nothing of the mixed set.
TEST_F(UpdateWindow, AnotherRunsStuckInstallIsToldAndNotOpened) {
  const TableBytes next = DrawTableBytes(3625);
  const StagedFiles files{
      {"sayisal.YG0", next.yg0}, {"sayisal.XG0", next.xg0}, {"sayisal.PX", next.px}, {"sayisal.DB", next.db}};
  ASSERT_TRUE(KilledInstall(install.Path(), files, InstallStep::kMoved, 3));
  std::filesystem::remove(install.Path("sayisal.PX"));
  std::filesystem::create_directories(install.Path("sayisal.PX/dolu"));
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  StartCheck();

  ASSERT_EQ(ui->Messages().size(), 1u);
  EXPECT_TRUE(ui->Messages()[0].starts_with("Çekiliş güncellemesi yarıda kaldı: ")) << ui->Messages()[0];
  EXPECT_NE(ui->Messages()[0].find("\nAyrıntı: Eski dosya geri konamadı: " + install.Path("sayisal.PX")),
            std::string::npos);
  EXPECT_EQ(server->Requests().size(), 1u);
  EXPECT_FALSE(Form1->Table1->Active());
  EXPECT_FALSE(Form2->Table1->Active());
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(StagingFolders(install.Path()).size(), 1u);
}

// The table of the set is fetched last: an announced size beyond the room left is refused before
// its body is taken.
TEST_F(UpdateWindow, NoRoomForTheAnnouncedTableStopsBeforeItsBody) {
  std::vector<Reply> replies = UpdateTo(3625);
  replies[4] = {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(newTable.db.size()) + "\r\n\r\n",
                Reply::kStall};  // never sends the body: taking it would hang until the time-out
  Serve(replies);
  Form3->Limits.table = static_cast<std::int64_t>(newTable.db.size()) - 1;
  // Taking the body would wait until the client gave the silent server up: that is put far beyond
  // the bound, which leaves a loaded machine all the time it takes for the check.
  Form3->IdHTTP1->ReadTimeout = Form3->IdHTTP1->MinSpeedWindow = 3 * kLoadedMachineLag;
  ui->QueueAnswer(mrYes);
  const auto start = std::chrono::steady_clock::now();
  StartCheck();
  EXPECT_LT(std::chrono::steady_clock::now() - start, kLoadedMachineLag);
  ExpectFailureSays("\"/veri/sayisal1.txt\" bir çekiliş dosyası için fazla büyük (en çok " +
                    std::to_string(newTable.db.size() - 1) + " bayt alınır).");
  ExpectTablesOpenWith(kSampleDraws);
}

// Trying again later does not make room on a disk: the user learns how much free space the update
// needs, on the disk of the table's folder: the install folder, or the folder its files link into
// on another disk. Nothing was fetched, so each new file counts as large as the live one it
// replaces.
class FullDisk : public UpdateWindow, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    std::error_code ignored;
    if (!elsewhere.empty()) std::filesystem::remove_all(elsewhere, ignored);
    UpdateWindow::TearDown();
  }
  std::string elsewhere;
};

TEST_P(FullDisk, IsToldTheRoomTheUpdateNeedsWhereTheTableIs) {
  std::string folder = install.Path();
  if (GetParam()) {
    struct stat here {}, shm {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(folder.c_str(), &here) != 0 || here.st_dev == shm.st_dev)
      GTEST_SKIP() << "no second disk";
    folder = elsewhere = "/dev/shm/zuvtablo-" + std::to_string(::getpid());
    std::filesystem::create_directory(folder);
    for (const char* name : {"sayisal.DB", "sayisal.PX"}) {
      std::filesystem::copy_file(install.Path(name), folder + "/" + name);
      std::filesystem::remove(install.Path(name));
      std::filesystem::create_symlink(folder + "/" + name, install.Path(name));
    }
  }
  Serve(UpdateTo(3625));
  // Far beyond what the disk has: other tests freeing space meanwhile make no room.
  const std::int64_t reserve =
      static_cast<std::int64_t>(std::filesystem::space(folder).available) + (std::int64_t{1} << 30);
  Form3->Limits.reserve = reserve;
  ui->QueueAnswer(mrYes);
  StartCheck();

  const std::int64_t need = reserve + 1 + static_cast<std::int64_t>(install.Read("sayisal.PX").size() +
                                                                     install.Read("sayisal.DB").size());
  constexpr std::int64_t kMegabyte = 1 << 20;
  ExpectFailureSays("\nDiskte yeterli boş yer yok: güncelleme için en az " +
                    std::to_string((need + kMegabyte - 1) / kMegabyte) + " MB boş yer gerekiyor, şu anda ");
  EXPECT_NE(ui->Messages()[0].find(" MB boş (" + folder + "). Yer açıp tekrar deneyiniz."), std::string::npos)
      << ui->Messages()[0];
  EXPECT_EQ(ui->Messages()[0].find(kTryLater), std::string::npos);
  EXPECT_EQ(server->Requests().size(), 1u);
  ExpectTablesOpenWith(kSampleDraws);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX"}));
}

INSTANTIATE_TEST_SUITE_P(Shell, FullDisk, ::testing::Values(false, true), [](const auto& info) {
  return std::string(info.param ? "TableOnAnotherDisk" : "TableInTheInstallFolder");
});

// The live files lie in two folders, linked from the install folder: the update is refused before
// anything is fetched, naming both folders, and nothing changes.
TEST_F(UpdateWindow, ATableInTwoFoldersIsRefusedNamingBothBeforeTheDownload) {
  const TempDir first, second;
  for (const auto& [name, there] : {std::pair{"sayisal.DB", first.Path()}, {"sayisal.PX", second.Path()}}) {
    std::filesystem::rename(install.Path(name), there + "/" + name);
    std::filesystem::create_symlink(there + "/" + name, install.Path(name));
  }
  const auto oldFiles = LiveFiles();
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  StartCheck();

  ExpectFailureSays("Çekiliş dosyaları tek bir klasörde değil: sayisal.PX " + second.Path() +
                    " klasöründe; sayisal.DB " + first.Path() + " klasöründe. Güncelleme onları bir küme olarak "
                    "değiştiremeyeceğinden başlamadı. Dosyaları tek bir klasörde toplayıp");
  EXPECT_EQ(server->Requests().size(), 1u);
  EXPECT_EQ(LiveFiles(), oldFiles);
  ExpectTablesOpenWith(kSampleDraws);
}

// An earlier version made a shared pair's missing index files beside the links, in the install
// folder. The update says which to remove, and once they are gone it makes them beside the pair.
TEST_F(UpdateWindow, IndexFilesLeftBesideTheLinksAreToldHowToRemoveThenMadeBesideThePair) {
  const TempDir shared;
  fixture::WriteSecondaryIndexes(install.Path("sayisal.DB"), kSampleDraws);
  for (const char* name : {"sayisal.DB", "sayisal.PX"}) {
    std::filesystem::rename(install.Path(name), shared.Path(name));
    std::filesystem::create_symlink(shared.Path(name), install.Path(name));
  }
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  StartCheck();
  const std::string left = " '" + install.Path("sayisal.YG0") + "' '" + install.Path("sayisal.XG0") + "'";
  ExpectFailureSays("Çekiliş dosyaları tek bir klasörde değil: sayisal.YG0, sayisal.XG0 " + install.Path() +
                    " klasöründe; sayisal.PX, sayisal.DB " + shared.Path() + " klasöründe.");
  EXPECT_NE(ui->Messages()[0].find("onları silip (rm -f" + left + ") tekrar deneyiniz: tablo onlarsız da açılır, "
                                   "güncelleme yenilerini " + shared.Path() + " klasörüne koyar."),
            std::string::npos)
      << ui->Messages()[0];
  EXPECT_EQ(server->Requests().size(), 1u);

  ASSERT_EQ(std::system(("rm -f" + left).c_str()), 0);
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  StartCheck();
  ASSERT_GE(ui->Messages().size(), 2u);
  EXPECT_EQ(ui->Messages()[1], kDone);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX"}));
  EXPECT_EQ(shared.Read("sayisal.YG0"), newTable.yg0);
  EXPECT_EQ(shared.Read("sayisal.XG0"), newTable.xg0);
  EXPECT_EQ(shared.Read("sayisal.DB"), newTable.db);
}

// A disk that takes the index files and refuses the table's bytes (here by a limit on file sizes).
TEST_F(UpdateWindow, AFileTheDiskRefusesIsNamed) {
  const std::string oldTable = install.Read("sayisal.DB");
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  {
    FileSizeLimit limit(newTable.db.size() / 2);
    StartCheck();
  }
  ExpectFailureSays("İndirilen sayisal.DB diske yazılamadı (" + install.Path() + ").");
  EXPECT_EQ(server->Requests().size(), 5u);
  EXPECT_EQ(install.Read("sayisal.DB"), oldTable);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX"}));
}

// The slowest line still working: 4 KiB in every 10 s is enough, however long the file takes.
// The pieces come a second sooner than that: a loaded machine that runs the server's thread late
// must not make the line look slower than it is.
TEST_F(UpdateWindow, AServerSendingFourKilobytesEveryTenSecondsIsWaitedFor) {
  std::vector<Reply> replies = UpdateTo(3625);
  replies[3].pauseMs = 9000;  // the primary index and its header: two pieces, ahead of each a pause
  replies[3].piece = 4096;
  ASSERT_GT(replies[3].bytes.size(), 4096u);
  Serve(replies);
  ui->QueueAnswer(mrYes);
  const auto start = std::chrono::steady_clock::now();
  StartCheck();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(18000));
  EXPECT_EQ(ui->Messages(), (std::vector<std::string>{kDone, kRestartNeeded}));
  EXPECT_EQ(install.Read("sayisal.PX"), newTable.px);
}

// 40,000 draws installed: a server offering 3,623 is behind it, and nothing is fetched from it.
class LongLocalTable : public UpdateWindow {
  void PrepareInstall() override { WriteDrawTable(install.Path(), 40000); }
};

TEST_F(LongLocalTable, ASmallerSetIsNeverTaken) {
  const auto oldFiles = LiveFiles();
  Serve(UpdateTo(3623));
  ui->QueueAnswer(mrYes);
  StartCheck();
  EXPECT_EQ(LocalDrawCount, 40000);
  EXPECT_TRUE(ui->Dialogs().empty());
  EXPECT_EQ(ui->Messages(), std::vector<std::string>{kBusy});
  EXPECT_EQ(server->Requests().size(), 1u);
  ExpectTablesOpenWith(40000);
  EXPECT_EQ(LiveFiles(), oldFiles);
}

TEST_F(UpdateWindow, UnannouncedSizeCountsTheBytesReceived) {
  std::vector<Reply> replies = UpdateTo(3625);
  replies[4] = Unannounced(newTable.db);
  Serve(replies);
  ui->QueueAnswer(mrYes);
  StartCheck();

  ExpectTablesOpenWith(3625);
  EXPECT_EQ(Form3->ProgressBar1->Max, 0);
  EXPECT_EQ(Form3->ProgressBar1->Position, 0);  // the bar does not move
  EXPECT_EQ(Form3->Label1->Caption, IntToStr(newTable.db.size()) + " Byte'lık veri indirildi.");
}

TEST_F(UpdateWindow, OtherWindowsTakeNoInputWhileTheTableIsClosed) {
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  bool clickedDuringDownload = false;
  ui->Post([&] {  // runs while a download lets the loop run
    clickedDuringDownload = !Form1->Table1->Active();
    Click(form().Button[6]);  // "İstatistik"
  });
  StartCheck();

  EXPECT_TRUE(clickedDuringDownload);
  EXPECT_FALSE(Form2->Visible);
  ExpectTablesOpenWith(3625);
}

// Progress of a long download is shown a few times a second, not once for every block, and the
// end of an announced size always.
TEST_F(UpdateWindow, ProgressIsShownAFewTimesASecond) {
  std::vector<Reply> replies = UpdateTo(3625);
  replies[4].pauseMs = 10;  // the table in 150 parts: about 1.5 s
  replies[4].piece = replies[4].bytes.size() / 150 + 1;
  Serve(replies);
  ui->QueueAnswer(mrYes);
  int works = 0, shown = 0;
  bool endShown = true;
  const auto work = Form3->IdHTTP1->OnWork;
  Form3->IdHTTP1->OnWork = [&](TWorkMode mode, std::int64_t count) {
    const std::string before = Form3->Caption;
    work(mode, count);
    ++works;
    shown += Form3->Caption.get() != before;
    if (count == Form3->ProgressBar1->Max) endShown = endShown && Form3->ProgressBar1->Position == count;
  };
  const auto start = std::chrono::steady_clock::now();
  StartCheck();
  const auto quarters = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(250);

  EXPECT_EQ(ui->Messages(), (std::vector<std::string>{kDone, kRestartNeeded}));
  EXPECT_GE(works, 20);
  EXPECT_LE(shown, quarters + 1 + 4);  // and once more at the end of each file
  EXPECT_TRUE(endShown);
  EXPECT_EQ(Form3->Label1->Caption, IntToStr(newTable.db.size()) + " Byte'lık veri indirildi.");
}

// Closing the update window, or the main window, while a request of the check is pending stops
// it: nothing more is fetched or said, the staged files go and the old table opens again.
struct CancelCase {
  const char* name;
  std::size_t pendingRequest;  // 1: the version file, 2 to 5: the table files
  bool mainWindow;
  friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
};

class ClosedWhilePending : public UpdateWindow, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ClosedWhilePending, StopsTheCheckAndKeepsTheOldTable) {
  const CancelCase& c = GetParam();
  const std::string oldTable = install.Read("sayisal.DB");
  std::vector<Reply> replies = UpdateTo(3625);
  replies[c.pendingRequest - 1] = c.pendingRequest == 1 ? Reply{"", Reply::kStall} : TooSlow("");
  replies.resize(c.pendingRequest);
  Serve(replies);
  // The close must end the pending request itself: the table files' own limits are put far beyond
  // the bound below. The version request keeps its short ones, but ended by them it is told.
  Form3->IdHTTP1->ReadTimeout = Form3->IdHTTP1->MinSpeedWindow = 3 * kLoadedMachineLag;
  ui->QueueAnswer(mrYes);
  bool secondCheck = false;
  std::chrono::steady_clock::time_point closed;
  WhenReady([&] { return server->Requests().size() == c.pendingRequest; }, [&] {
    Click(form().Button[5]);  // "Güncelle" and "Güncellemeyi Başlat" once more
    Click(Form3->Button1);
    Form3->Button1Click(nullptr);
    secondCheck = server->Requests().size() != c.pendingRequest || !ui->Messages().empty();
    closed = std::chrono::steady_clock::now();
    ui->CloseByUser(c.mainWindow ? static_cast<TForm*>(Form1) : Form3);
  });
  StartCheck();

  EXPECT_LT(std::chrono::steady_clock::now() - closed, kLoadedMachineLag);
  EXPECT_FALSE(secondCheck);
  EXPECT_TRUE(ui->Messages().empty());
  EXPECT_EQ(server->Requests().size(), c.pendingRequest);
  EXPECT_TRUE(!Form3->Visible || c.mainWindow);
  EXPECT_EQ(Application->Terminated(), c.mainWindow);
  ExpectTablesOpenWith(kSampleDraws);
  EXPECT_EQ(install.Read("sayisal.DB"), oldTable);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX"}));

  Click(form().Button[5]);  // "Güncelle": the window as before the check
  EXPECT_TRUE(Form3->Visible);
  ExpectFirstLayout();
  EXPECT_EQ(Form3->Caption, "Çekiliş Güncelleme");
  EXPECT_EQ(Form3->ProgressBar1->Position, 0);
}

INSTANTIATE_TEST_SUITE_P(Shell, ClosedWhilePending,
                         ::testing::Values(CancelCase{"VersionRequest", 1, false}, CancelCase{"FirstFile", 2, false},
                                           CancelCase{"TableFile", 5, false},
                                           CancelCase{"MainWindowDuringTheTable", 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A large table takes its time to check: the windows answer meanwhile, and closing the update
// window keeps the old table.
TEST_F(UpdateWindow, ClosingWhileTheSetIsCheckedKeepsTheOldTable) {
  std::vector<drawtable::Draw> draws = Draws(30000);
  const long first = dates::DaysFromCivil(1940, 1, 1);  // all in the past
  for (std::size_t i = 0; i < draws.size(); ++i) draws[i].date = dates::CivilFromDays(first + static_cast<long>(i));
  const std::string oldTable = install.Read("sayisal.DB");
  Serve(Announce(30000, DrawTableBytes(draws)));
  ui->QueueAnswer(mrYes);
  bool closedDuringCheck = false;
  WhenReady([&] { return server->Requests().size() == 5 && !Form3->IdHTTP1->Busy(); }, [&] {
    closedDuringCheck = ui->Messages().empty() && !Form1->Table1->Active();
    ui->CloseByUser(Form3);
  });
  StartCheck();

  EXPECT_TRUE(closedDuringCheck);
  EXPECT_TRUE(ui->Messages().empty());
  EXPECT_FALSE(Form3->Visible);
  ExpectTablesOpenWith(kSampleDraws);
  EXPECT_EQ(install.Read("sayisal.DB"), oldTable);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX"}));
}

// The version check's answer, still pending when the user starts an update, shows as soon as it
// comes while the update goes on, and the next tick checks again.
TEST_F(UpdateWindow, TheVersionAnswerPendingWhenAnUpdateStartsShowsWhenItComes) {
  const std::string behind = "  Programınız güncel değil! Lütfen güncelleyiniz. ";
  std::vector<Reply> replies = UpdateTo(3625);
  // The server answers one connection at a time: the check's answer, sent slowly, holds the
  // update's requests back until it is in.
  replies.insert(replies.begin(), Reply{Answer("200 OK", "3625"), Reply::kClose, {}, 50, 8});
  replies.push_back(Body("3625"));  // the next tick's
  Serve(replies);
  TLabel* status = form().Label[1799];
  ui->Advance(1000);
  ASSERT_TRUE(WaitFor([&] { return server->Requests().size() == 1; }));
  ASSERT_TRUE(form().IdHTTP1->Busy()) << "the tick returns with its request pending";
  bool shownDuringUpdate = false;
  WhenReady([&] { return status->Caption == behind && !Form3->Button1->Enabled; }, [&] { shownDuringUpdate = true; });
  ui->QueueAnswer(mrYes);
  StartCheck();

  EXPECT_TRUE(shownDuringUpdate);
  EXPECT_EQ(ui->Messages(), (std::vector<std::string>{kDone, kRestartNeeded}));
  ExpectTablesOpenWith(3625);
  const TColor background = status->Color;
  VersionTick();
  EXPECT_EQ(server->Requests().size(), 7u);
  EXPECT_EQ(status->Caption, behind);
  EXPECT_NE(status->Color, background);  // it blinks
}

// A copy from another system left an older "SAYISAL.DB" beside "sayisal.DB": the update replaces
// the very file the start opens, so a restart shows the update.
class CaseTwinTables : public UpdateWindow {
  void PrepareInstall() override {
    install.CopySampleTable();
    std::filesystem::create_directory(install.Path("twin"));
    WriteDrawTable(install.Path("twin"), 3000);
    std::filesystem::rename(install.Path("twin/sayisal.DB"), install.Path("SAYISAL.DB"));
    std::filesystem::remove_all(install.Path("twin"));
  }
};

TEST_F(CaseTwinTables, TheUpdateReplacesTheFileTheStartOpens) {
  ASSERT_EQ(Form1->Table1->RecordCount(), 3000);  // the start's choice
  const std::string other = install.Read("sayisal.DB");
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  StartCheck();

  EXPECT_EQ(ui->Messages(), (std::vector<std::string>{kDone, kRestartNeeded}));
  ExpectTablesOpenWith(3625);
  EXPECT_EQ(install.Read("SAYISAL.DB"), newTable.db);
  EXPECT_EQ(install.Read("sayisal.DB"), other);
  TTable restarted;  // as the next start points its table
  PointAtDrawTable(restarted);
  restarted.Open();
  EXPECT_EQ(restarted.RecordCount(), 3625);
}

// Another run of the program holds the install lock while this one's download ends: this one
// waits, saying so, with the window answering, and then installs only what is not behind the
// live table as the other left it.
class SecondRun : public UpdateWindow {
 protected:
  // Starts an update to `draws` that reaches the lock while `holder` holds it; `whileWaiting` runs
  // in a turn of the window's wait.
  void UpdateWhileHeld(int draws, InstallLock& holder, std::function<void()> whileWaiting) {
    ASSERT_TRUE(holder.Held());
    Serve(UpdateTo(draws));
    ui->QueueAnswer(mrYes);
    WhenReady([&] { return Form3->Label1->Caption.get().find(kWaiting) != std::string::npos; },
              [&, whileWaiting] {
                waitedVisibly = Form3->Visible && !Form1->Table1->Active() &&
                                Form3->Caption == "Başka bir güncellemenin bitmesi bekleniyor.";
                whileWaiting();
              });
    StartCheck();
  }

  const std::string kWaiting = "Programın açık olan başka bir kopyası çekiliş dosyalarını güncelliyor; bitmesi bekleniyor...";
  bool waitedVisibly = false;
};

struct SecondRunCase {
  const char* name;
  int ownDraws;        // the set this run downloads
  bool goesIn;         // ... and installs over the other run's 3624
  friend void PrintTo(const SecondRunCase& c, std::ostream* os) { *os << c.name; }
};

class SecondRunAfterAKilledOne : public SecondRun, public ::testing::WithParamInterface<SecondRunCase> {};

// The other run is killed in the middle of its install as soon as this one's wait lets it go on:
// its half-done install is finished under the lock before this one's set is weighed against it.
TEST_P(SecondRunAfterAKilledOne, WeighsItsSetAgainstTheOthers) {
  const SecondRunCase& c = GetParam();
  const TableBytes other = DrawTableBytes(3624);
  const StagedFiles otherFiles{
      {"sayisal.YG0", other.yg0}, {"sayisal.XG0", other.xg0}, {"sayisal.PX", other.px}, {"sayisal.DB", other.db}};
  InstallLock holder = InstallLock::Try(install.Path());
  bool killed = false;
  UpdateWhileHeld(c.ownDraws, holder, [&] {
    holder.Release();
    killed = KilledInstall(install.Path(), otherFiles, InstallStep::kMoved, 2, true);
  });

  EXPECT_TRUE(waitedVisibly);
  ASSERT_TRUE(killed);
  const TableBytes expected = c.goesIn ? newTable : other;
  EXPECT_EQ(install.Read("sayisal.DB"), expected.db);
  EXPECT_EQ(install.Read("sayisal.PX"), expected.px);
  EXPECT_EQ(install.Read("sayisal.XG0"), expected.xg0);
  EXPECT_EQ(install.Read("sayisal.YG0"), expected.yg0);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX", "sayisal.XG0", "sayisal.YG0"}));
  if (c.goesIn) {
    EXPECT_EQ(ui->Messages(), (std::vector<std::string>{kDone, kRestartNeeded}));
  } else {
    ExpectFailureSays("Kurulu çekiliş tablosu bu arada yenilenmiş (programın açık olan başka bir kopyası güncellemiş "
                      "olabilir): şimdi 3624 çekiliş tutuyor, indirilen tablo ise " +
                      std::to_string(c.ownDraws) + "; daha azı onun yerine konmaz.");
    ExpectFirstLayout();
  }
  ExpectTablesOpenWith(c.goesIn ? c.ownDraws : 3624);
}

INSTANTIATE_TEST_SUITE_P(Shell, SecondRunAfterAKilledOne,
                         ::testing::Values(SecondRunCase{"BehindIt", 3623, false},
                                           SecondRunCase{"AsLong", 3624, true},
                                           SecondRunCase{"AheadOfIt", 3625, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecondRun, GivesUpWhenTheOtherHoldsOnPastTheLimit) {
  const auto oldFiles = LiveFiles();
  InstallLock holder = InstallLock::Try(install.Path());
  Form3->InstallLockWait = std::chrono::seconds(2);
  std::string shownWhileWaiting;
  UpdateWhileHeld(3625, holder, [&] { shownWhileWaiting = Form3->Label1->Caption; });

  EXPECT_TRUE(waitedVisibly);
  EXPECT_EQ(shownWhileWaiting.find(kWaiting), 0u);
  ExpectFailureSays("Programın açık olan başka bir kopyası çekiliş dosyalarını güncelliyor ve 2 saniyedir bitirmedi. "
                    "Onun işini bitirmesini bekleyip tekrar deneyiniz.");
  holder.Release();
  EXPECT_EQ(LiveFiles(), oldFiles);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX"}));
  ExpectTablesOpenWith(kSampleDraws);
  ExpectFirstLayout();
}

TEST_F(SecondRun, ClosingTheWindowEndsTheWait) {
  const auto oldFiles = LiveFiles();
  InstallLock holder = InstallLock::Try(install.Path());
  UpdateWhileHeld(3625, holder, [&] { ui->CloseByUser(Form3); });

  EXPECT_TRUE(waitedVisibly);
  EXPECT_TRUE(ui->Messages().empty());
  EXPECT_FALSE(Form3->Visible);
  holder.Release();
  EXPECT_EQ(LiveFiles(), oldFiles);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX"}));
  ExpectTablesOpenWith(kSampleDraws);
}

// A live table file the install may not replace keeps the whole set out, and the message names it.
TEST_F(UpdateWindow, AReadOnlyTableFileIsNamedAndKept) {
  ::chmod(install.Path("sayisal.PX").c_str(), 0444);
  const auto oldFiles = LiveFiles();
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  StartCheck();

  ExpectFailureSays("Kurulu çekiliş dosyası sayisal.PX değiştirilemiyor (" + install.Path("sayisal.PX") +
                    "): Dosya salt okunur; üzerine yazılamaz. Yazma izni verip tekrar deneyiniz.");
  EXPECT_EQ(LiveFiles(), oldFiles);
  EXPECT_EQ(InstallFiles(), (std::vector<std::string>{"sayisal.DB", "sayisal.PX"}));
  ExpectTablesOpenWith(kSampleDraws);
}

// Anything but a plain file where the install lock goes keeps every install out: the update says
// so before it downloads anything, naming the path and how to remove it, and leaves it there.
struct LockInTheWayCase {
  const char* name;
  bool (*make)(const std::string& path);
  const char* kind;
  const char* remove;
  friend void PrintTo(const LockInTheWayCase& c, std::ostream* os) { *os << c.name; }
};

class LockThatIsNoPlainFile : public UpdateWindow, public ::testing::WithParamInterface<LockInTheWayCase> {};

TEST_P(LockThatIsNoPlainFile, IsNamedBeforeAnyDownload) {
  const auto oldFiles = LiveFiles();
  const std::string lock = install.Path(kInstallLockName);
  ASSERT_TRUE(GetParam().make(lock));
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  StartCheck();

  ExpectFailureSays("Güncelleme kilidinin yerinde (" + lock + ") bir dosya değil, bir " + GetParam().kind +
                    " var; güncelleme kilidi alınamıyor. Onu silip (gerekirse yönetici olarak: " + GetParam().remove +
                    " '" + lock + "') tekrar deneyiniz.");
  EXPECT_EQ(server->Requests().size(), 1u);  // the version only
  struct stat st {};
  EXPECT_TRUE(::lstat(lock.c_str(), &st) == 0 && !S_ISREG(st.st_mode));
  std::filesystem::remove_all(lock);
  EXPECT_EQ(LiveFiles(), oldFiles);
  ExpectTablesOpenWith(kSampleDraws);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, LockThatIsNoPlainFile,
    ::testing::Values(
        LockInTheWayCase{"Link",
                         [](const std::string& path) { return ::symlink("/nowhere/kilit", path.c_str()) == 0; },
                         "sembolik bağlantı", "rm -f"},
        LockInTheWayCase{"Folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; },
                         "klasör", "rm -r"},
        LockInTheWayCase{"Fifo", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
                         "adlandırılmış kanal (FIFO)", "rm -f"}),
    [](const auto& info) { return std::string(info.param.name); });

// Before its install the update only looks at the lock's place: a start waiting for another run
// at that moment would take a lock file made, locked and removed for a running install. The lock
// is first touched after the staging folder is made, for the install.
TEST_F(UpdateWindow, TheLockIsLeftAloneUntilTheInstall) {
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, install.Path().c_str(), IN_CREATE | IN_OPEN | IN_DELETE), 0);
  Serve(UpdateTo(3625));
  ui->QueueAnswer(mrYes);
  StartCheck();
  ASSERT_EQ(ui->Messages().front(), kDone);

  std::vector<std::string> named;  // the entries the events name, in order
  alignas(inotify_event) char buffer[1 << 16];
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0) named.emplace_back(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  ::close(watch);
  const auto staging = std::find_if(named.begin(), named.end(),
                                    [](const std::string& name) { return name.starts_with(".guncelleme-"); });
  ASSERT_NE(staging, named.end());
  EXPECT_EQ(std::find(named.begin(), staging, kInstallLockName), staging);
  EXPECT_NE(std::find(staging, named.end(), kInstallLockName), named.end());  // the install's own
}

// A user other than root runs the update; the server and the files are as for anyone. What the
// update told comes back, message by message, and how many requests the server had.
class OtherUsersUpdate : public UpdateWindow {
 protected:
  void SetUp() override {
    UpdateWindow::SetUp();
    if (const std::string why = WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(::chmod(install.Path().c_str(), 0755), 0);
    for (const char* name : {"", "sayisal.DB", "sayisal.PX"}) ASSERT_TRUE(GiveToOtherUser(install.Path(name)));
  }
  struct Run {
    std::string told;
    std::size_t requests = 0;
  };
  Run UpdateAsOtherUser() {
    // The server's thread starts in the child: a fork copies no lock a running thread may hold.
    const std::vector<Reply> replies = UpdateTo(3625);
    const OtherUserRun run = RunAsOtherUser([&] {
      Serve(replies);
      ui->QueueAnswer(mrYes);
      StartCheck();
      std::string told = std::to_string(server->Requests().size()) + "\n";
      for (const std::string& message : ui->Messages()) told += message + "\n---\n";
      return told;
    });
    EXPECT_TRUE(run.ran);
    const std::size_t line = run.said.find('\n');
    if (line == std::string::npos) return {};
    return {run.said.substr(line + 1), std::stoul(run.said.substr(0, line))};
  }
};

// The install folder links to the table in a folder this user may read but not write: root's, or
// a group's this user is not in, while a member's update holds the lock there. The update is
// refused before anything is fetched, naming the first file and that folder; never the install
// folder, and never with advice to remove the member's lock.
struct ReadOnlyTableCase {
  const char* name;
  bool fourFiles;       // else the sample's two
  bool groupsUpdating;  // a group's folder, whose lock a member (root here) holds; else root's 0755
  const char* first;    // the file the message names
  friend void PrintTo(const ReadOnlyTableCase& c, std::ostream* os) { *os << c.name; }
};

class TableThisUserMayNotWrite : public OtherUsersUpdate, public ::testing::WithParamInterface<ReadOnlyTableCase> {};

TEST_P(TableThisUserMayNotWrite, IsRefusedNamingItsFolderBeforeTheDownload) {
  const ReadOnlyTableCase& c = GetParam();
  const TempDir elsewhere;
  ASSERT_EQ(::chmod(elsewhere.Path().c_str(), 0755), 0);
  const std::string folder = elsewhere.Path("tablolar");
  std::filesystem::create_directory(folder);
  const gid_t group = UnusedGroup();
  if (c.groupsUpdating) {
    ASSERT_TRUE(::chown(folder.c_str(), 0, group) == 0 && ::chmod(folder.c_str(), 02775) == 0);
  }
  if (c.fourFiles) fixture::WriteSecondaryIndexes(install.Path("sayisal.DB"), kSampleDraws);
  for (const char* name : {"sayisal.YG0", "sayisal.XG0", "sayisal.PX", "sayisal.DB"}) {
    if (!install.Exists(name)) continue;
    const std::string file = folder + "/" + name;
    std::filesystem::rename(install.Path(name), file);
    ASSERT_TRUE(::chown(file.c_str(), 0, c.groupsUpdating ? group : 0) == 0 &&
                ::chmod(file.c_str(), c.groupsUpdating ? 0664 : 0644) == 0);
    std::filesystem::create_symlink(file, install.Path(name));
    ASSERT_TRUE(GiveToOtherUser(install.Path(name)));
  }
  const InstallLock member = c.groupsUpdating ? InstallLock::Try(folder) : InstallLock();
  ASSERT_EQ(member.Held(), c.groupsUpdating);
  const auto oldFiles = LiveFiles();

  const Run run = UpdateAsOtherUser();
  EXPECT_EQ(run.told, kFailed + "Kurulu çekiliş dosyası " + c.first + " değiştirilemiyor (" + folder + "/" + c.first +
                          "): Bu kullanıcının " + folder +
                          " klasörüne yazma izni yok; dosya güvenle değiştirilemez. Yazma izni verip tekrar deneyiniz.\n---\n");
  EXPECT_EQ(run.requests, 1u);
  EXPECT_EQ(LiveFiles(), oldFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, TableThisUserMayNotWrite,
    ::testing::Values(ReadOnlyTableCase{"RootsFolderWithTheSamplesTwoFiles", false, false, "sayisal.PX"},
                      ReadOnlyTableCase{"RootsFolderWithFourFiles", true, false, "sayisal.YG0"},
                      ReadOnlyTableCase{"GroupsFolderWhileAMemberUpdates", true, true, "sayisal.YG0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Root's lock file, left by a killed run of root's: the update names it and says how to remove it,
// having asked the server for the version only.
TEST_F(OtherUsersUpdate, AnotherUsersLockFileIsNamed) {
  const std::string lockFile = install.Path(kInstallLockName);
  install.Write(kInstallLockName, "");
  ASSERT_EQ(::chmod(lockFile.c_str(), 0600), 0);
  const auto oldFiles = LiveFiles();

  const Run run = UpdateAsOtherUser();
  EXPECT_TRUE(run.told.starts_with(kFailed + "Güncelleme kilidi " + lockFile + " başka bir kullanıcının (root)"))
      << run.told;
  EXPECT_NE(run.told.find("rm -f '" + lockFile + "'"), std::string::npos) << run.told;
  EXPECT_EQ(run.requests, 1u);
  EXPECT_EQ(LiveFiles(), oldFiles);
}

// The user's own lock file, left without its write bit by a restore or a chmod by hand: the update
// names it with its mode before it downloads anything, and says how to give the right back.
TEST_F(OtherUsersUpdate, AnOwnLockFileThisUserMayNotWriteIsNamedBeforeTheDownload) {
  const std::string lockFile = install.Path(kInstallLockName);
  for (const mode_t mode : {0000, 0400}) {
    install.Write(kInstallLockName, "");
    ASSERT_TRUE(GiveToOtherUser(lockFile));
    ASSERT_EQ(::chmod(lockFile.c_str(), mode), 0);
    const auto oldFiles = LiveFiles();

    const Run run = UpdateAsOtherUser();
    char shown[8];
    std::snprintf(shown, sizeof shown, "%04o", static_cast<unsigned>(mode));
    EXPECT_TRUE(run.told.starts_with(kFailed + "Güncelleme kilidi " + lockFile + " bu kullanıcının, ama izinleri (" +
                                     shown + ") onu yazmak için açmaya izin vermiyor"))
        << run.told;
    EXPECT_NE(run.told.find("chmod u+rw '" + lockFile + "'"), std::string::npos) << run.told;
    EXPECT_EQ(run.requests, 1u);
    EXPECT_EQ(LiveFiles(), oldFiles);
  }
}

// The table is a group's, in a set-group folder that the install folder links into, and another
// user of the group (root here) holds the lock there: this user's update waits for it as for a
// second instance of its own, saying so and whose program it is, and gives up at its limit with
// the set untouched.
TEST_F(OtherUsersUpdate, AnotherUsersInstallIntoASharedTableIsWaitedFor) {
  const gid_t group = UnusedGroup();
  const TempDir shared;
  ASSERT_EQ(::chmod(shared.Path().c_str(), 0755), 0);
  const std::string folder = shared.Path("tablolar");
  std::filesystem::create_directory(folder);
  ASSERT_TRUE(::chown(folder.c_str(), 0, group) == 0 && ::chmod(folder.c_str(), 02775) == 0);
  for (const char* name : {"sayisal.DB", "sayisal.PX"}) {
    const std::string file = folder + "/" + name;
    std::filesystem::rename(install.Path(name), file);
    ASSERT_TRUE(::chown(file.c_str(), 0, group) == 0 && ::chmod(file.c_str(), 0664) == 0);
    std::filesystem::create_symlink(file, install.Path(name));
    ASSERT_TRUE(GiveToOtherUser(install.Path(name)));
  }
  const std::string oldTable = ReadBytes(folder + "/sayisal.DB"), oldIndex = ReadBytes(folder + "/sayisal.PX");
  InstallLock holder = InstallLock::Try(folder);
  ASSERT_TRUE(holder.Held());

  OtherUser user = TheOtherUser();
  user.groups = {group};
  const std::vector<Reply> replies = UpdateTo(3625);
  const OtherUserRun run = RunAs(user, [&] {
    Serve(replies);
    Form3->InstallLockWait = std::chrono::seconds(2);
    bool waited = false;
    std::string shown;
    WhenReady([&] { return Form3->Caption == "Başka bir güncellemenin bitmesi bekleniyor."; },
              [&] {
                waited = Form3->Visible && !Form1->Table1->Active();
                shown = Form3->Label1->Caption;
              });
    ui->QueueAnswer(mrYes);
    StartCheck();
    std::string told = std::string(waited ? "waited" : "did not wait") + "\n" + shown + "\n";
    for (const std::string& message : ui->Messages()) told += message + "\n---\n";
    return told;
  });
  ASSERT_TRUE(run.ran);
  const std::string root = "Başka bir kullanıcının (root) açtığı program";
  EXPECT_EQ(run.said, "waited\n" + root + " çekiliş dosyalarını güncelliyor; bitmesi bekleniyor...\n" + kFailed + root +
                          " çekiliş dosyalarını güncelliyor ve 2 saniyedir "
                          "bitirmedi. Onun işini bitirmesini bekleyip tekrar deneyiniz.\n---\n");
  EXPECT_EQ(ReadBytes(folder + "/sayisal.DB"), oldTable);
  EXPECT_EQ(ReadBytes(folder + "/sayisal.PX"), oldIndex);
}

class RestartQuestion : public UpdateWindow {
 protected:
  void SetUp() override {
    UpdateWindow::SetUp();
    Serve(UpdateTo(3625));
    ui->QueueAnswer(mrYes);
    StartCheck();
    ASSERT_TRUE(Form3->Button2->Visible);
  }
};

TEST_F(RestartQuestion, YesStartsTheProgramAgainAndEndsThisOne) {
  WriteScript(install.Path("restarted-program"), "touch \"$DUREVIRORE_HOME/restarted\"");
  Form3->RestartProgram = install.Path("restarted-program");
  Click(Form3->Button2);
  EXPECT_FALSE(Form3->Visible);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(WaitForFile(install.Path("restarted")));
}

TEST_F(RestartQuestion, YesKeepsThisProgramWhenTheRestartFails) {
  Form3->RestartProgram = install.Path("no-such-program");
  Click(Form3->Button2);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(ui->Messages().back(), "Program yeniden başlatılamadı. Lütfen programı kapatıp yeniden açınız.");
}

TEST_F(RestartQuestion, NoBringsBackTheFirstLayoutAndClosesTheWindow) {
  const int left = Form3->Left;
  Click(Form3->Button3);
  EXPECT_FALSE(Form3->Visible);
  ExpectFirstLayout();
  EXPECT_TRUE(Form3->Label1->Visible);
  EXPECT_TRUE(Form3->Label2->Visible);
  EXPECT_EQ(Form3->Left, left);

  Click(form().Button[5]);
  EXPECT_TRUE(Form3->Visible);
  EXPECT_EQ(Form3->Label1->Caption, "");
  EXPECT_EQ(Form3->Label2->Caption, "");
}

}  // namespace
