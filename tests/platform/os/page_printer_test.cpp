#include "platform/os/page_printer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/os/print/connection.h"
#include "platform/os/print/paper.h"
#include "tests/platform/os/print_messages.h"
#include "tests/support/answer_relay.h"
#include "tests/support/bounded_call.h"
#include "tests/support/http_server.h"
#include "tests/support/pdf_page.h"
#include "tests/support/private_cups.h"
#include "tests/support/rendered_page.h"
#include "tests/support/silent_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_home.h"

namespace {

using namespace os;

// A 3 x 2 picture with a different colour in every pixel.
RgbImage Sample() {
  RgbImage image{3, 2, {}};
  for (int i = 0; i < 6; ++i) {
    image.pixels.push_back(static_cast<unsigned char>(40 * i));
    image.pixels.push_back(static_cast<unsigned char>(255 - 40 * i));
    image.pixels.push_back(static_cast<unsigned char>(i));
  }
  return image;
}

TEST(PagePrinter, ThePictureSitsAtThePrintableCornerOnePixelPerInchFraction) {
  struct Case {
    int pixelsPerInch;
    PageGeometry page;
    std::vector<double> placement;
    const char* why;
  };
  const Case cases[] = {
      {96, PageGeometry::A4(), {2.25, 0, 0, 1.5, 0, 841.8898 - 1.5}, "a pixel is 0.75 pt at 96 dpi"},
      {96,
       {.width = 612, .height = 792, .printableLeft = 18, .printableTop = 36},
       {2.25, 0, 0, 1.5, 18, 792 - 36 - 1.5},
       "margins move it in from the corner"},
      {72, {.width = 612, .height = 792}, {3, 0, 0, 2, 0, 790}, "a pixel is a point at 72 dpi"},
  };
  for (const Case& c : cases) {
    const PdfPageContents page = ReadPdfPage(PdfPage(Sample(), c.pixelsPerInch, c.page));
    ASSERT_EQ(page.mediaBox.size(), 4u) << c.why;
    EXPECT_NEAR(page.mediaBox[2], c.page.width, 1e-3) << c.why;
    EXPECT_NEAR(page.mediaBox[3], c.page.height, 1e-3) << c.why;
    ASSERT_EQ(page.placement.size(), 6u) << c.why;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(page.placement[i], c.placement[i], 1e-3) << c.why << " " << i;
    EXPECT_TRUE(page.xrefMatches) << c.why;
  }
}

TEST(PagePrinter, ThePixelsArriveUnchanged) {
  const RgbImage image = Sample();
  const PdfPageContents page = ReadPdfPage(PdfPage(image, 96, PageGeometry::A4()));
  EXPECT_EQ(page.width, 3);
  EXPECT_EQ(page.height, 2);
  EXPECT_EQ(page.pixels, image.pixels);
}

TEST(PaperNames, PpdLegacyAndPwgNamesGiveTheirSize) {
  struct Case {
    const char* name;
    const char* media;
    double width, height;
  };
  const Case cases[] = {
      {"Legal", "na_legal_8.5x14in", 612, 1008},
      {"legal", "na_legal_8.5x14in", 612, 1008},
      {"Letter", "na_letter_8.5x11in", 612, 792},
      {"letter", "na_letter_8.5x11in", 612, 792},
      {"A4", "iso_a4_210x297mm", 595.2756, 841.8898},
      {"a4", "iso_a4_210x297mm", 595.2756, 841.8898},
      {"na-legal", "na_legal_8.5x14in", 612, 1008},
      {"na_legal_8.5x14in", "na_legal_8.5x14in", 612, 1008},
      {"oe_letter_8.5x11in", "oe_letter_8.5x11in", 612, 792},
      {"custom_150x200mm_150x200mm", "custom_150x200mm_150x200mm", 425.1969, 566.9291},
  };
  for (const Case& c : cases) {
    const std::optional<print::Paper> paper = print::PaperNamed(c.name);
    ASSERT_TRUE(paper) << c.name;
    EXPECT_EQ(paper->name, c.media) << c.name;
    EXPECT_NEAR(print::Points(paper->width), c.width, 1e-3) << c.name;
    EXPECT_NEAR(print::Points(paper->length), c.height, 1e-3) << c.name;
  }
  EXPECT_FALSE(print::PaperNamed("Tray1")) << "a tray names no size";
  EXPECT_FALSE(print::PaperNamed(""));
}

// Waited for no longer than the print's own time limit and the tests' patience.
void Print(const RgbImage& image, const std::function<bool()>& cancelled = {}) {
  BoundedCall([&] { PrintImage(image, 96, "Kupon", cancelled); }, os::print::kPrintLimit + kPatience, "the print");
}

// The message of the print's failure; empty when it printed.
std::string FailureOf(const RgbImage& image) {
  try {
    Print(image);
  } catch (const PrintError& e) {
    return e.what();
  }
  return {};
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

using print_messages::kServiceLost;
using print_messages::kServiceSilent;
constexpr const char* kServiceDown =
    "Yazdırma hizmetine ulaşılamadı. Yazdırma hizmetini (CUPS) başlatıp yeniden deneyin.";
constexpr const char* kNoPrinter =
    "Varsayılan yazıcı bulunamadı. Yazıcı ayarlarından var olan bir yazıcıyı varsayılan seçin.";
constexpr const char* kLoginAsked =
    "Yazdırma hizmeti bu yazıcı için kullanıcı adı ve parola istiyor; bu program parola veremez. Yazıcının "
    "yöneticisinden parolasız yazdırma izni isteyin ya da parola istemeyen bir yazıcıyı varsayılan seçin.";
constexpr const char* kTooSlow =
    "Yazdırma hizmeti çok yavaş yanıt veriyor: sayfa yazdırmaya ayrılan sürede gönderilemedi, basılmadı. "
    "Yazdırma hizmetini (CUPS) yeniden başlatıp tekrar deneyin.";

class PrintJob : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (std::filesystem::temp_directory_path() / ("zuv-page-" + std::to_string(getpid()) + ".pdf")).string();
    // No CUPS server and no printer named by the environment.
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
  }
  void TearDown() override {
    unsetenv("ZUV_PRINT_FILE");
    unsetenv("CUPS_SERVER");
    std::filesystem::remove(path);
  }
  std::string path;
};

TEST_F(PrintJob, TheStandInPrinterWritesTheA4Page) {
  setenv("ZUV_PRINT_FILE", path.c_str(), 1);
  Print(Sample());
  const PdfPageContents page = ReadPdfPage(ReadWholeFile(path));
  EXPECT_EQ(page.pixels, Sample().pixels);
  EXPECT_NEAR(page.mediaBox[2], 595.2756, 1e-3);
}

TEST_F(PrintJob, WithoutAPrintServerNothingPrintsAndTheUserIsToldToStartIt) {
  const std::string message = FailureOf(Sample());
  EXPECT_EQ(FirstLine(message), kServiceDown);
  EXPECT_NE(message.find("\nAyrıntı: "), std::string::npos) << "CUPS's own words follow: " << message;
  EXPECT_THROW(Print(RgbImage{}), PrintError) << "an empty picture";
}

TEST_F(PrintJob, AServerThatNeverAnswersIsGivenUpOnWithinSeconds) {
  SilentServer silent;
  ASSERT_TRUE(silent.Listening());
  setenv("CUPS_SERVER", silent.Socket().c_str(), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureOf(Sample()), kServiceSilent);
  // CUPS's own connection waits a minute and more; the bound leaves room for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// A print server that takes the request and sends its answer a byte every two seconds: never
// silent long enough for the silence limit.
class DrippingServer {
 public:
  DrippingServer()
      : http_({Reply{"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 9\r\n\r\n", Reply::kStall,
                     "", 2000}}) {
    setenv("CUPS_SERVER", http_.Url("").substr(std::string("http://").size()).c_str(), 1);
  }
  bool Asked() const { return !http_.Requests().empty(); }

 private:
  HttpServer http_;
};

TEST_F(PrintJob, AServerThatDripsItsAnswerIsGivenUpOnWhenThePrintsTimeIsUp) {
  DrippingServer dripping;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureOf(Sample()), kTooSlow);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "its answer takes minutes";
}

// As when the user closes the printing window.
TEST_F(PrintJob, ACancelledPrintStopsWithoutWaitingForTheServer) {
  DrippingServer dripping;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(Print(Sample(), [&] { return dripping.Asked(); }), PrintCancelled);
  // A print that waits for its time limit ends after it, however fast the machine; a cancel that
  // works leaves a loaded machine all of it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, os::print::kPrintLimit) << "not only at the time limit";
}

// --- Through a real CUPS server and its PDF queues

// A white picture with two small black marks far apart, so that a shift, a scale or a turn shows;
// both lie on the smallest sheet printed here (the 82 x 190 mm form) and on the others with their
// margins.
struct Mark {
  int x, y;
};
constexpr Mark kMarks[] = {{150, 90}, {280, 560}};

// Marks of 6 x 4 pixels on white.
RgbImage PictureWith(std::initializer_list<Mark> marks, int width = 600, int height = 800) {
  RgbImage image{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3, 0xFF)};
  for (const Mark& mark : marks)
    for (int y = mark.y; y < mark.y + 4; ++y)
      for (int x = mark.x; x < mark.x + 6; ++x)
        for (int i = 0; i < 3; ++i) image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3 + i] = 0;
  return image;
}

RgbImage MarkedPicture() { return PictureWith({kMarks[0], kMarks[1]}); }

// The marks where a sheet of `width` x `height` pixels (at 96 to the inch) puts them, `left` and `top`
// pixels in from the corner.
void ExpectMarks(const Raster& page, int width, int height, int left, int top, const std::string& why) {
  ASSERT_GT(page.width, 0) << why << ": the page could not be read";
  EXPECT_NEAR(page.width, width, 1) << why;
  EXPECT_NEAR(page.height, height, 1) << why;
  const PagePixel first = page.FirstDark(0), far = page.FirstDark(kMarks[1].y + top - 20);
  EXPECT_NEAR(first.x, kMarks[0].x + left, 1) << why;
  EXPECT_NEAR(first.y, kMarks[0].y + top, 1) << why;
  EXPECT_NEAR(far.x, kMarks[1].x + left, 1) << why;
  EXPECT_NEAR(far.y, kMarks[1].y + top, 1) << why;
}

class PrintThroughCups : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = PrivateCups::Missing();
    if (!missing.empty()) GTEST_SKIP() << "no private CUPS server without " << missing;
    if (!std::filesystem::exists("/usr/bin/pdftoppm")) GTEST_SKIP() << "no pdftoppm to read the page";
    home = std::make_unique<UserHome>();
    cups = std::make_unique<PrivateCups>();
  }
  void TearDown() override {
    cups.reset();
    home.reset();
    unsetenv("PRINTER");
    unsetenv("LPDEST");
  }
  int Lpadmin(std::vector<std::string> settings) const {
    settings.insert(settings.begin(), PrivateCups::kLpadmin);
    return cups->Run(settings);
  }
  // Prints the marked picture and reads back the page that came out.
  Raster PrintedPage(const std::string& why) {
    Print(MarkedPicture());
    const std::string pdf = cups->WaitForPdf();
    EXPECT_FALSE(pdf.empty()) << why << ": no page came out";
    const Raster page = pdf.empty() ? Raster{} : Render(*cups, pdf);
    EXPECT_GT(page.width, 0) << why << ": " << ReadWholeFile(cups->Path("log/tools.txt"));
    return page;
  }

  void ExpectRawPage(const std::string& why, const char* media, double width, double height) const;

  std::unique_ptr<UserHome> home;
  std::unique_ptr<PrivateCups> cups;
};

TEST_F(PrintThroughCups, TheMarksLandFromThePrintableCornerOnTheQueuesOwnPaper) {
  struct Case {
    std::vector<std::string> settings;  // lpadmin's settings of the queue's default paper
    const char* media;                  // as the job names it
    int width, height;                  // the sheet at 96 pixels per inch
  };
  const Case cases[] = {
      {{"-o", "PageSize=A4"}, "iso_a4_210x297mm", 794, 1123},
      {{"-o", "PageSize=Letter"}, "na_letter_8.5x11in", 816, 1056},
      {{"-o", "PageSize=A4", "-o", "media-default=na_letter_8.5x11in"}, "na_letter_8.5x11in", 816, 1056},
      {{"-R", "media-default", "-o", "PageSize=Letter"}, "na_letter_8.5x11in", 816, 1056},
      // As a driverless queue may report it: the paper is then the queue's media-col-default.
      {{"-o", "PageSize=A4", "-o", "media-default=unknown"}, "iso_a4_210x297mm", 794, 1123},
  };
  for (const Case& c : cases) {
    const std::string name = c.settings.back();
    std::vector<std::string> settings{"-p", "PDF"};
    settings.insert(settings.end(), c.settings.begin(), c.settings.end());
    ASSERT_EQ(Lpadmin(settings), 0) << name;
    // The queue prints to the sheet's edge: its printable corner is the sheet's corner.
    ExpectMarks(PrintedPage(name), c.width, c.height, 0, 0, name);
    EXPECT_EQ(cups->LastJob().media, c.media) << name;
  }
}

// As `lp` and `lpstat -d` choose: $LPDEST or $PRINTER, the user's lpoptions default, the server's.
TEST_F(PrintThroughCups, ThePrinterIsTheOneCupsItselfWouldUse) {
  cups->AddQueue("Mektup", {"-m", PrivateCups::kModel, "-o", "PageSize=Letter"});
  struct Case {
    const char* why;
    const char* lpoptions;
    const char* variable;
    const char* printer;
    int width, height;  // that queue's own paper: A4 or Letter
  };
  const Case cases[] = {
      {"the server's default", "", nullptr, "PDF", 794, 1123},
      {"the user's lpoptions default", "Default Mektup\n", nullptr, "Mektup", 816, 1056},
      {"$PRINTER over lpoptions", "Default PDF\n", "PRINTER", "Mektup", 816, 1056},
      {"$LPDEST over lpoptions", "Default PDF\n", "LPDEST", "Mektup", 816, 1056},
  };
  for (const Case& c : cases) {
    home->Lpoptions(c.lpoptions);
    if (c.variable) setenv(c.variable, "Mektup", 1);
    ExpectMarks(PrintedPage(c.why), c.width, c.height, 0, 0, c.why);
    EXPECT_EQ(cups->LastJob().printer, c.printer) << c.why;
    if (c.variable) unsetenv(c.variable);
  }
}

// `lpoptions -p PDF -o media=...` (or PageSize): the user's paper wins over the queue's, in any
// spelling CUPS knows.
TEST_F(PrintThroughCups, TheUsersPaperWins) {
  ASSERT_EQ(Lpadmin({"-p", "PDF", "-o", "PageSize=A4"}), 0);
  struct Case {
    const char* option;
    const char* media;
    int width, height;
  };
  const Case cases[] = {
      {"media=Legal", "na_legal_8.5x14in", 816, 1344},
      {"media=legal", "na_legal_8.5x14in", 816, 1344},
      {"media=Letter", "na_letter_8.5x11in", 816, 1056},
      {"media=na_letter_8.5x11in", "na_letter_8.5x11in", 816, 1056},
      {"media=A5", "iso_a5_148x210mm", 561, 793},  // the queue's A5, 421 x 595 pt
      {"media=A3", "iso_a3_297x420mm", 1123, 1587},
      {"PageSize=Tabloid", "na_ledger_11x17in", 1056, 1632},
  };
  for (const Case& c : cases) {
    home->Lpoptions(std::string("Dest PDF ") + c.option + "\n");
    ExpectMarks(PrintedPage(c.option), c.width, c.height, 0, 0, c.option);
    const PrivateCups::Job job = cups->LastJob();
    EXPECT_EQ(job.media, c.media) << c.option;
    // The page sent is the queue's own sheet: the server centres a page of another size on it.
    const PdfPageContents sent = ReadPdfPage(job.document);
    ASSERT_EQ(sent.mediaBox.size(), 4u) << c.option;
    EXPECT_NEAR(sent.mediaBox[2] * 96 / 72, c.width, 0.5) << c.option;
  }
}

// Paper named outside CUPS's table takes its size from its name and its margins from the queue.
TEST_F(PrintThroughCups, PaperCupsDoesNotKnowByNameKeepsItsSizeAndTheQueuesMargins) {
  cups->AddQueue("Kenar", {"-P", cups->MarginsPpd(), "-o", "PageSize=Letter"});
  ASSERT_EQ(Lpadmin({"-d", "Kenar"}), 0);
  struct Case {
    const char* lpoptions;
    const char* media;
    int width, height;
  };
  const Case cases[] = {
      {"", "oe_letter_8.5x11in", 816, 1056},  // the queue's own default, as CUPS names it
      {"Dest Kenar media=custom_150x200mm_150x200mm\n", "custom_150x200mm_150x200mm", 567, 756},
  };
  for (const Case& c : cases) {
    home->Lpoptions(c.lpoptions);
    // The printable corner 18 pt in and 36 pt down.
    ExpectMarks(PrintedPage(c.media), c.width, c.height, 24, 48, c.media);
    EXPECT_EQ(cups->LastJob().media, c.media);
  }
}

// A paper of the queue's own driver, chosen by its PPD name in any case, as PageSize or media, or
// the queue's default: the page is that paper, as lp prints it.
TEST_F(PrintThroughCups, ThePrintersOwnPaperIsPrintedOn) {
  cups->AddQueue("Kupon", {"-P", cups->KuponPpd()});
  struct Case {
    const char* lpoptions;
    const char* media;
  };
  const Case cases[] = {
      {"Default Kupon PageSize=Kupon\n", "Kupon"},
      {"Default Kupon media=Kupon\n", "Kupon"},
      {"Default Kupon PageSize=kupon\n", "Kupon"},
      {"Default Kupon media=Kupon,Tray1\n", "Kupon"},
      {"Default Kupon\n", "custom_81.84x189.79mm_81.84x189.79mm"},
  };
  ASSERT_EQ(Lpadmin({"-p", "Kupon", "-o", "PageSize=Kupon"}), 0);
  for (const Case& c : cases) {
    home->Lpoptions(c.lpoptions);
    ExpectMarks(PrintedPage(c.lpoptions), 309, 717, 0, 0, c.lpoptions);
    const PrivateCups::Job job = cups->LastJob();
    EXPECT_EQ(job.media, c.media) << c.lpoptions;
    const PdfPageContents sent = ReadPdfPage(job.document);
    ASSERT_EQ(sent.mediaBox.size(), 4u) << c.lpoptions;
    EXPECT_NEAR(sent.mediaBox[2], 232, 0.02) << c.lpoptions;
    EXPECT_NEAR(sent.mediaBox[3], 538, 0.02) << c.lpoptions;
  }
  ASSERT_EQ(Lpadmin({"-p", "Kupon", "-o", "PageSize=A4"}), 0);
  home->Lpoptions("Default Kupon PageSize=Kupon\n");
  ExpectMarks(PrintedPage("PageSize=Kupon"), 309, 717, 0, 0, "the user's choice over the queue's A4");
}

// The user's paper is never swapped silently for another one: neither a name nobody knows nor a
// size the printer has not. A tray in the media value names no paper, and the queue's own is used.
TEST_F(PrintThroughCups, APaperTheQueueDoesNotKnowIsNamedToTheUser) {
  cups->AddQueue("Kupon", {"-P", cups->KuponPpd()});
  struct Case {
    const char* option;
    std::string paper;
  };
  // A size of no standard name must not pass for one the queue lists.
  const Case cases[] = {{"PageSize", "Kupn"},
                        {"PageSize", "A6"},
                        {"media", "custom_140x180mm_140x180mm"},
                        {"PageSize", "Custom.140x180mm"}};
  for (const Case& c : cases) {
    home->Lpoptions(std::string("Default Kupon ") + c.option + "=" + c.paper + "\n");
    EXPECT_EQ(FailureOf(MarkedPicture()), "\"Kupon\" yazıcısı seçilen \"" + c.paper +
                                              "\" kâğıdını tanımıyor; sayfa yazdırılmadı. Yazıcı ayarlarından bu "
                                              "yazıcının tanıdığı bir kâğıt seçin.");
  }
  EXPECT_EQ(cups->JobsGiven(), 0);
  home->Lpoptions("Default Kupon media=Tray1\n");
  ExpectMarks(PrintedPage("media=Tray1"), 794, 1123, 0, 0, "the queue's own A4");
  EXPECT_EQ(cups->LastJob().media, "iso_a4_210x297mm");
}

// A class prints on the paper of its printer, with that printer's margins, as its jobs come out
// there; the class's own default paper, when it has one, comes first.
TEST_F(PrintThroughCups, AClassPrintsOnThePaperOfItsPrinter) {
  cups->AddQueue("Kenar", {"-P", cups->MarginsPpd(), "-o", "PageSize=Letter"});
  cups->AddClass("Sinif", {"Kenar"});
  struct Case {
    const char* why;
    std::function<void()> choose;
  };
  const Case cases[] = {
      {"the server's default", [&] { Lpadmin({"-d", "Sinif"}); }},
      {"$PRINTER", [] { setenv("PRINTER", "Sinif", 1); }},
  };
  for (const Case& c : cases) {
    c.choose();
    ExpectMarks(PrintedPage(c.why), 816, 1056, 24, 48, c.why);
    const PrivateCups::Job job = cups->LastJob();
    EXPECT_EQ(job.printer, "Sinif") << c.why;
    EXPECT_EQ(job.media, "oe_letter_8.5x11in") << c.why;
    Lpadmin({"-d", "PDF"});
    unsetenv("PRINTER");
  }
  ASSERT_EQ(Lpadmin({"-p", "Sinif", "-o", "media-default=na_legal_8.5x14in"}), 0);
  setenv("PRINTER", "Sinif", 1);
  ExpectMarks(PrintedPage("the class's default"), 816, 1344, 0, 0, "the class's default paper");
  EXPECT_EQ(cups->LastJob().media, "na_legal_8.5x14in");
}

// The picture is placed to the pixel: queue defaults that would put two pages on a sheet or turn
// the page change nothing.
TEST_F(PrintThroughCups, QueueDefaultsNeitherShrinkNorTurnThePage) {
  for (const std::string setting :
       {"number-up-default=2", "orientation-requested-default=4", "orientation-requested-default=6"}) {
    ASSERT_EQ(Lpadmin({"-p", "PDF", "-o", setting}), 0);
    ExpectMarks(PrintedPage(setting), 794, 1123, 0, 0, setting);
    ASSERT_EQ(Lpadmin({"-p", "PDF", "-R", setting.substr(0, setting.find('='))}), 0);
  }
}

// A PDF queue's PPD whose default names a size it does not define; `onlyKupon` leaves it the one
// size "Kupon" (232 x 538 pt) and nothing the server could report as loaded.
std::string UndefinedDefaultPpd(PrivateCups& cups, bool onlyKupon) {
  return cups.PpdCopy(onlyKupon ? "undefined-kupon.ppd" : "undefined.ppd", [=](const std::string& line) -> std::string {
    for (const std::string key : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"}) {
      if (line.starts_with("*Default" + key + ":")) return "*Default" + key + ": Yok";
      if (!onlyKupon || !line.starts_with("*" + key + " ")) continue;
      if (!line.starts_with("*" + key + " A4/")) return {};
      if (key == "ImageableArea") return "*ImageableArea Kupon/Kupon Formu: \"0 0 232 538\"";
      if (key == "PaperDimension") return "*PaperDimension Kupon/Kupon Formu: \"232 538\"";
      return "*" + key + " Kupon/Kupon Formu: \"<</PageSize[232 538]/ImagingBBox null>>setpagedevice\"";
    }
    return line;
  });
}

// A queue whose default paper is unknown ("unknown" to CUPS) prints on the first paper the printer
// reports loaded, named in the job; one that reports none is not printed on until the user chooses
// a paper: the page would come out on a sheet it was not laid out for.
TEST_F(PrintThroughCups, AQueueWhosePaperIsUnknownPrintsOnlyOnAPaperItNames) {
  cups->AddQueue("Belirsiz", {"-P", UndefinedDefaultPpd(*cups, false)});
  cups->AddQueue("Yalniz", {"-P", UndefinedDefaultPpd(*cups, true)});
  home->Lpoptions("Default Belirsiz\n");
  ExpectMarks(PrintedPage("media-ready"), 1123, 1587, 0, 0, "the first loaded paper, A3");
  EXPECT_EQ(cups->LastJob().media, "iso_a3_297x420mm");

  home->Lpoptions("Default Yalniz\n");
  const int given = cups->JobsGiven();
  EXPECT_EQ(FailureOf(MarkedPicture()),
            "\"Yalniz\" yazıcısının hangi kâğıda bastığı bilinmiyor; sayfa yazdırılmadı. Yazıcı ayarlarından bu "
            "yazıcı için bir kâğıt seçin.");
  EXPECT_EQ(cups->JobsGiven(), given);
  home->Lpoptions("Default Yalniz PageSize=Kupon\n");
  ExpectMarks(PrintedPage("the user's paper"), 309, 717, 0, 0, "the paper the user chose");
  EXPECT_EQ(cups->LastJob().media, "Kupon");
}

// The environment variables named, as a test sets them, and as they were again afterwards.
using Variables = std::vector<std::pair<std::string, std::string>>;
class SetVariables {
 public:
  explicit SetVariables(const Variables& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      old_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~SetVariables() {
    for (auto it = old_.rbegin(); it != old_.rend(); ++it)
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
  }
  SetVariables(const SetVariables&) = delete;
  SetVariables& operator=(const SetVariables&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> old_;
};

// A raw queue hands the printer the document as it was sent, so the document is the page: the
// marked picture's, on a sheet of `width` x `height` points from its corner, naming `media`.
void PrintThroughCups::ExpectRawPage(const std::string& why, const char* media, double width, double height) const {
  const int given = cups->JobsGiven();
  EXPECT_EQ(FailureOf(MarkedPicture()), "") << why;
  EXPECT_EQ(cups->JobsGiven(), given + 1) << why;
  const PrivateCups::Job job = cups->LastJob();
  EXPECT_EQ(job.media, media) << why;
  const PdfPageContents sent = ReadPdfPage(job.document);
  ASSERT_EQ(sent.mediaBox.size(), 4u) << why;
  EXPECT_NEAR(sent.mediaBox[2], width, 0.01) << why;
  EXPECT_NEAR(sent.mediaBox[3], height, 0.01) << why;
  ASSERT_EQ(sent.placement.size(), 6u) << why;
  EXPECT_NEAR(sent.placement[4], 0, 1e-3) << why;
  EXPECT_NEAR(sent.placement[5], height - 800 * 0.75, 0.01) << why;
}

// A queue that names no paper, as a raw queue (no driver: the printer takes its own language) does:
// the page is laid out for the system's default paper, which the job names and the page must fit,
// as the system's own tools print there. With no paper known anywhere nothing prints, and the user
// is told the command that chooses one, which then prints.
TEST_F(PrintThroughCups, AQueueThatNamesNoPaperPrintsOnTheSystemsDefaultPaper) {
  cups->AddQueue("Ham", {"-m", "raw"});
  home->Lpoptions("Default Ham\n");
  TempDir system;
  system.Write("papersize", "# the machine's paper\nletter\n");
  // The locales, built for the test: a machine may have none but C.
  for (const std::string locale : {"en_US", "tr_TR"})
    ASSERT_LE(cups->Run({"/usr/bin/localedef", "-i", locale, "-f", "UTF-8", system.Path(locale + ".UTF-8")}), 1)
        << ReadWholeFile(cups->Path("log/tools.txt"));
  // Nothing of the machine's own settings.
  const SetVariables clean(Variables{{"PAPERSIZE", ""}, {"PAPERCONF", system.Path("yok")}, {"LC_ALL", ""}, {"LANG", ""},
                            {"LC_PAPER", "C"}, {"LOCPATH", system.Path()}});
  struct Case {
    const char* why;
    Variables settings;
    const char* media;
    double width, height;  // the sheet sent, in points
  };
  const std::vector<Case> cases = {
      {"the papersize file", {{"PAPERCONF", system.Path("papersize")}}, "na_letter_8.5x11in", 612, 792},
      {"$PAPERSIZE over the file", {{"PAPERCONF", system.Path("papersize")}, {"PAPERSIZE", "a3"}}, "iso_a3_297x420mm",
       841.89, 1190.55},
      {"no file: the locale's paper", {}, "iso_a4_210x297mm", 595.28, 841.89},
      {"a Turkish locale's", {{"LC_PAPER", "tr_TR.UTF-8"}}, "iso_a4_210x297mm", 595.28, 841.89},
      {"an American locale's", {{"LC_PAPER", "en_US.UTF-8"}}, "na_letter_8.5x11in", 612, 792},
  };
  for (const Case& c : cases) {
    const SetVariables set(c.settings);
    ExpectRawPage(c.why, c.media, c.width, c.height);
  }
  const int given = cups->JobsGiven();
  {
    const SetVariables set(Variables{{"PAPERSIZE", "a6"}});
    EXPECT_EQ(FailureOf(MarkedPicture()),
              "Sayfa \"A6\" kâğıdına (105 × 148 mm) sığmıyor; yazdırılmadı. Daha büyük bir kâğıt seçin ya da basılacak "
              "olanı sol üst köşeye yaklaştırın.\nAyrıntı: Basılacak olanın alttan 2 mm'si yazıcının basabildiği "
              "alanın dışında kalıyor.")
        << "the fit is checked against the system's paper";
  }
  {
    const SetVariables set(Variables{{"PAPERSIZE", "kupon"}});
    EXPECT_EQ(FailureOf(MarkedPicture()),
              "\"Ham\" yazıcısının hangi kâğıda bastığı bilinmiyor, sistemin varsayılan kâğıdı da bilinmiyor; sayfa "
              "yazdırılmadı. Bu yazıcı için bir kâğıt seçin; A4 için şu komutla: lpoptions -p Ham -o media=A4\n"
              "Ayrıntı: Sistemin varsayılan kâğıdı olarak \"kupon\" adı verilmiş ($PAPERSIZE); bu adda bir kâğıt "
              "bilinmiyor.");
    EXPECT_EQ(cups->JobsGiven(), given);
    ASSERT_EQ(cups->Run({"/usr/bin/lpoptions", "-p", "Ham", "-o", "media=A4"}), 0);
    ExpectRawPage("lpoptions -p Ham -o media=A4", "iso_a4_210x297mm", 595.28, 841.89);
  }
}

// Paper whose printable area would cut off some of the picture: nothing prints, and the user hears
// which paper and how much of the page it lacks. White beyond the paper counts for nothing (the
// picture of the cases above is wider than some of their sheets).
TEST_F(PrintThroughCups, PaperThatWouldCutThePictureIsNamedAndNothingPrints) {
  cups->AddQueue("Kupon", {"-P", cups->KuponPpd()});
  cups->AddQueue("Kenar", {"-P", cups->MarginsPpd(), "-o", "PageSize=Letter"});
  // A driver's own 100 x 200 mm paper, which CUPS lists as om_small-photo_100x200mm.
  cups->AddQueue("Fis", {"-P", cups->KuponPpd("283.46 566.93"), "-o", "PageSize=Kupon"});
  const auto cut = [](const std::string& paper, const std::string& lost) {
    return "Sayfa " + paper + " sığmıyor; yazdırılmadı. Daha büyük bir kâğıt seçin ya da basılacak olanı sol üst "
           "köşeye yaklaştırın.\nAyrıntı: Basılacak olanın " + lost + " yazıcının basabildiği alanın dışında kalıyor.";
  };
  struct Case {
    const char* lpoptions;
    Mark mark;
    std::string message;
  };
  const Case cases[] = {
      {"Default PDF media=A6\n", {150, 560}, cut("\"A6\" kâğıdına (105 × 148 mm)", "alttan 2 mm'si")},
      {"Default PDF media=A6\n", {400, 600},
       cut("\"A6\" kâğıdına (105 × 148 mm)", "sağdan 3 mm'si ve alttan 12 mm'si")},
      {"Default Kupon PageSize=Kupon\n", {320, 90}, cut("\"Kupon\" kâğıdına (81,8 × 189,8 mm)", "sağdan 5 mm'si")},
      // The queue's own paper, by the name the queue shows.
      {"Default Fis\n", {400, 90}, cut("\"Kupon\" kâğıdına (100 × 200 mm)", "sağdan 8 mm'si")},
      // On the sheet, but in the printer's margin.
      {"Default Kenar\n", {770, 90}, cut("\"Letter\" kâğıdına (215,9 × 279,4 mm)", "sağdan 3 mm'si")},
  };
  for (const Case& c : cases) {
    home->Lpoptions(c.lpoptions);
    EXPECT_EQ(FailureOf(PictureWith({{10, 10}, c.mark}, 900, 900)), c.message) << c.lpoptions;
  }
  EXPECT_EQ(cups->JobsGiven(), 0);
}

// Each failure says what to do; CUPS's own words follow only as the detail.
TEST_F(PrintThroughCups, AFailedPrintTellsTheUserWhatToDo) {
  struct Case {
    const char* why;
    std::function<void()> make;
    const char* message;
  };
  const Case cases[] = {
      {"$PRINTER names no queue", [] { setenv("PRINTER", "Yok", 1); }, kNoPrinter},
      {"lpoptions names no queue", [&] { home->Lpoptions("Default Yok\n"); }, kNoPrinter},
      {"the queue rejects jobs", [&] { cups->Run({"/usr/sbin/cupsreject", "PDF"}); },
       "\"PDF\" yazıcısı şu an iş kabul etmiyor. Başka bir yazıcı seçin ya da bu yazıcıyı yeniden iş alır "
       "duruma getirin."},
  };
  for (const Case& c : cases) {
    c.make();
    const std::string message = FailureOf(MarkedPicture());
    EXPECT_EQ(FirstLine(message), c.message) << c.why;
    EXPECT_NE(message.find("\nAyrıntı: "), std::string::npos) << c.why << ": " << message;
    unsetenv("PRINTER");
    home->Lpoptions("");
    cups->Run({"/usr/sbin/cupsaccept", "PDF"});
  }
  ASSERT_EQ(Lpadmin({"-x", "PDF"}), 0);
  EXPECT_EQ(FirstLine(FailureOf(MarkedPicture())), kNoPrinter) << "no default anywhere";
}

TEST_F(PrintThroughCups, AStoppedPrinterHoldsTheJobAndTheUserIsTold) {
  ASSERT_EQ(cups->Run({"/usr/sbin/cupsdisable", "PDF"}), 0);
  EXPECT_EQ(FailureOf(MarkedPicture()),
            "\"PDF\" yazıcısı durdurulmuş. Sayfa yazdırma sırasında bekliyor; yazıcı yeniden başlatılınca basılacak.");
  ASSERT_EQ(cups->Run({"/usr/sbin/cupsenable", "PDF"}), 0);
  ExpectMarks(Render(*cups, cups->WaitForPdf()), 794, 1123, 0, 0, "the job held comes out once the printer runs");
}

// Started from a terminal, as a user starts the program: CUPS's own answer to a server asking for
// a password is a prompt on that terminal, waiting for ever. The print runs in a child process
// whose terminal this test holds; what the child writes there comes back here.
TEST_F(PrintThroughCups, AServerAskingForAPasswordIsToldNoAndNothingIsAskedOnTheTerminal) {
  ASSERT_EQ(Lpadmin({"-p", "PDF", "-o", "printer-op-policy=parola"}), 0);
  setenv("CUPS_SERVER", cups->TcpServer().c_str(), 1);  // no local login: a network client
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string message = FailureOf(MarkedPicture());
    std::printf("<%s>\n", message.c_str());
    std::fflush(stdout);
    _exit(FirstLine(message) == kLoginAsked ? 0 : 1);
  }
  std::string shown;
  auto readTerminal = [&] {
    char buffer[512];
    for (pollfd p{terminal, POLLIN, 0}; poll(&p, 1, 0) > 0;) {
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      if (n <= 0) break;
      shown.append(buffer, static_cast<std::size_t>(n));
    }
  };
  int status = -1;
  WaitFor([&] {
    readTerminal();
    return shown.find("Password") != std::string::npos || waitpid(child, &status, WNOHANG) == child;
  }, std::chrono::seconds(60));
  if (!WIFEXITED(status)) {  // asking on the terminal, it would wait there for ever
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  readTerminal();
  close(terminal);
  EXPECT_EQ(shown.find("Password"), std::string::npos) << shown;
  EXPECT_NE(shown.find(kLoginAsked), std::string::npos) << shown;
  EXPECT_NE(shown.find("Ayrıntı: "), std::string::npos) << shown;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  EXPECT_EQ(cups->Jobs(), "") << "no job was made";
}

// The connection breaks after the job is made, before its page is sent: as cupsd stopping there.
TEST_F(PrintThroughCups, AServerThatGoesAwayMidPrintKeepsNoEmptyJobAndTheUserIsToldToTryAgain) {
  // Cut in the request that sends the page.
  AnswerRelay relay(cups->Socket(), "last-document", AnswerRelay::Spoil::kCutRequest);
  ASSERT_TRUE(relay.Listening());
  setenv("CUPS_SERVER", relay.Socket().c_str(), 1);
  const std::string message = FailureOf(MarkedPicture());
  ASSERT_TRUE(relay.Cued());
  EXPECT_EQ(FirstLine(message), kServiceLost) << message;
  EXPECT_EQ(message.find("Success"), std::string::npos) << message;
  EXPECT_EQ(cups->Jobs(), "") << "the job made was cancelled";
}

// The server takes the page but keeps it waiting: the user hears why nothing comes out, and the
// page is kept, coming out once the queue lets it.
TEST_F(PrintThroughCups, AJobTheServerHoldsIsToldAsWaiting) {
  cups->AddQueue("Uye", {"-m", PrivateCups::kModel});
  struct Case {
    const char* why;
    std::vector<std::vector<std::string>> make, release;
    const char* printer;
    std::string message;
  };
  const std::string lp = "/usr/bin/lp", disable = "/usr/sbin/cupsdisable", enable = "/usr/sbin/cupsenable";
  const Case cases[] = {
      {"a queue holding every job",
       {{PrivateCups::kLpadmin, "-p", "PDF", "-o", "job-hold-until-default=indefinite"}},
       {{PrivateCups::kLpadmin, "-p", "PDF", "-o", "job-hold-until-default=no-hold"}, {lp, "-i", "", "-H", "resume"}},
       "PDF",
       "\"PDF\" yazıcısı işleri bekletiyor. Sayfa yazdırma sırasında bekliyor; iş serbest bırakılınca basılacak."},
      {"a class whose printers are all stopped",
       {{PrivateCups::kLpadmin, "-p", "Uye", "-c", "Sinif"}, {enable, "Sinif"}, {"/usr/sbin/cupsaccept", "Sinif"},
        {disable, "Uye"}},
       {{enable, "Uye"}},
       "Sinif",
       "\"Sinif\" yazıcı sınıfındaki yazıcıların hepsi durdurulmuş. Sayfa yazdırma sırasında bekliyor; "
       "içlerinden biri yeniden başlatılınca basılacak."},
  };
  for (const Case& c : cases) {
    for (const auto& step : c.make) ASSERT_EQ(cups->Run(step), 0) << c.why;
    setenv("PRINTER", c.printer, 1);
    EXPECT_EQ(FailureOf(MarkedPicture()), c.message) << c.why;
    const std::string job = cups->Jobs().substr(0, cups->Jobs().find(' '));
    ASSERT_FALSE(job.empty()) << c.why << ": the job is kept";
    for (auto step : c.release) {
      for (std::string& arg : step)
        if (arg.empty()) arg = job;
      ASSERT_EQ(cups->Run(step), 0) << c.why;
    }
    ExpectMarks(Render(*cups, cups->WaitForPdf()), 794, 1123, 0, 0, c.why);
  }
}

}  // namespace
