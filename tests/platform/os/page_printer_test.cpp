#include "platform/os/page_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/sysutils/aside.h"
#include "tests/support/pdf_page.h"
#include "tests/support/private_cups.h"
#include "tests/support/silent_server.h"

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
      {96, {612, 792, 18, 36, {}}, {2.25, 0, 0, 1.5, 18, 792 - 36 - 1.5}, "margins move it in from the corner"},
      {72, {612, 792, 0, 0, {}}, {3, 0, 0, 2, 0, 790}, "a pixel is a point at 72 dpi"},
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
    const std::optional<PageGeometry> paper = PaperOfName(c.name);
    ASSERT_TRUE(paper) << c.name;
    EXPECT_EQ(paper->media, c.media) << c.name;
    EXPECT_NEAR(paper->width, c.width, 1e-3) << c.name;
    EXPECT_NEAR(paper->height, c.height, 1e-3) << c.name;
  }
  EXPECT_FALSE(PaperOfName("Tray1")) << "a tray names no size";
  EXPECT_FALSE(PaperOfName(""));
}

// Prints run on a thread of their own, as the windows run them: CUPS keeps what it read of the
// environment ($HOME, $CUPS_SERVER) per thread, so each print reads it afresh.
void Print(const RgbImage& image) {
  aside::Run([&] { PrintImage(image, 96, "Kupon"); });
}
PrintTarget Target() {
  return aside::Run([] { return DefaultPrintTarget(); });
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

constexpr const char* kServiceDown =
    "Yazdırma hizmetine ulaşılamadı. Yazdırma hizmetini (CUPS) başlatıp yeniden deneyin.";
constexpr const char* kServiceSilent =
    "Yazdırma hizmeti yanıt vermiyor. Yazdırma hizmetini (CUPS) yeniden başlatıp tekrar deneyin.";
constexpr const char* kNoPrinter =
    "Varsayılan yazıcı bulunamadı. Yazıcı ayarlarından var olan bir yazıcıyı varsayılan seçin.";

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

// --- Through a real CUPS server and its PDF queues

// A white picture with two small black marks far apart, so that a shift or a scale shows; both lie
// on the smallest sheet printed here (150 x 200 mm) with its margins.
struct Mark {
  int x, y;
};
constexpr Mark kMarks[] = {{150, 90}, {380, 560}};

RgbImage MarkedPicture() {
  RgbImage image{600, 800, std::vector<unsigned char>(600 * 800 * 3, 0xFF)};
  for (const Mark& mark : kMarks)
    for (int y = mark.y; y < mark.y + 4; ++y)
      for (int x = mark.x; x < mark.x + 6; ++x)
        for (int i = 0; i < 3; ++i) image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3 + i] = 0;
  return image;
}

// A page rendered by pdftoppm at 96 pixels per inch: one picture pixel, one page pixel.
struct Raster {
  int width = 0, height = 0;
  std::string rgb;
  // The first dark pixel in reading order from row `fromY` on; {-1, -1} when there is none.
  Mark FirstDark(int fromY) const {
    for (int y = fromY; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (static_cast<unsigned char>(rgb[(static_cast<std::size_t>(y) * width + x) * 3]) < 128) return {x, y};
    return {-1, -1};
  }
};

Raster Render(PrivateCups& cups, const std::string& pdf) {
  Raster page;
  const std::string prefix = cups.Path("page");
  if (cups.Run({"pdftoppm", "-r", "96", "-singlefile", pdf, prefix}) != 0) return page;
  std::ifstream in(prefix + ".ppm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> page.width >> page.height >> maxValue;
  in.get();
  page.rgb.assign(std::istreambuf_iterator<char>(in), {});
  if (magic != "P6" || page.rgb.size() != static_cast<std::size_t>(page.width) * page.height * 3) return {};
  return page;
}

// The marks where a sheet of `width` x `height` pixels (at 96 to the inch) puts them, `left` and `top`
// pixels in from the corner.
void ExpectMarks(const Raster& page, int width, int height, int left, int top, const std::string& why) {
  ASSERT_GT(page.width, 0) << why << ": the page could not be read";
  EXPECT_NEAR(page.width, width, 1) << why;
  EXPECT_NEAR(page.height, height, 1) << why;
  const Mark first = page.FirstDark(0), far = page.FirstDark(kMarks[1].y + top - 20);
  EXPECT_NEAR(first.x, kMarks[0].x + left, 1) << why;
  EXPECT_NEAR(first.y, kMarks[0].y + top, 1) << why;
  EXPECT_NEAR(far.x, kMarks[1].x + left, 1) << why;
  EXPECT_NEAR(far.y, kMarks[1].y + top, 1) << why;
}

// A HOME of the test's own, with the user's lpoptions file in it.
class UserHome {
 public:
  UserHome() {
    if (const char* old = std::getenv("HOME")) old_ = old;
    std::filesystem::create_directory(dir_.Path(".cups"));
    setenv("HOME", dir_.Path().c_str(), 1);
  }
  ~UserHome() {
    if (old_) setenv("HOME", old_->c_str(), 1);
    else unsetenv("HOME");
  }
  UserHome(const UserHome&) = delete;
  UserHome& operator=(const UserHome&) = delete;
  // As `lpoptions -d` and `lpoptions -p QUEUE -o` write it.
  void Lpoptions(const std::string& text) const { dir_.Write(".cups/lpoptions", text); }

 private:
  TempDir dir_;
  std::optional<std::string> old_;
};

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
  // A copy of the PDF queue's PPD whose printer cannot print near the edge: 18 pt left and right,
  // 36 pt top and bottom.
  std::string MarginsPpd() const {
    std::ifstream in("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    std::ofstream out(cups->Path("margins.ppd"));
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("*HWMargins:")) line = "*HWMargins: 18 36 18 36";
      if (line.starts_with("*ImageableArea Letter/")) line = "*ImageableArea Letter/US Letter: \"18 36 594 756\"";
      out << line << "\n";
    }
    return cups->Path("margins.ppd");
  }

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
  };
  for (const Case& c : cases) {
    const std::string name = c.settings.back();
    std::vector<std::string> settings{"-p", "PDF"};
    settings.insert(settings.end(), c.settings.begin(), c.settings.end());
    ASSERT_EQ(Lpadmin(settings), 0) << name;
    EXPECT_EQ(Target().page.media, c.media) << name;
    // The queue prints to the sheet's edge: its printable corner is the sheet's corner.
    ExpectMarks(PrintedPage(name), c.width, c.height, 0, 0, name);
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
  };
  const Case cases[] = {
      {"the server's default", "", nullptr, "PDF"},
      {"the user's lpoptions default", "Default Mektup\n", nullptr, "Mektup"},
      {"$PRINTER over lpoptions", "Default PDF\n", "PRINTER", "Mektup"},
      {"$LPDEST over lpoptions", "Default PDF\n", "LPDEST", "Mektup"},
  };
  for (const Case& c : cases) {
    home->Lpoptions(c.lpoptions);
    if (c.variable) setenv(c.variable, "Mektup", 1);
    EXPECT_EQ(Target().printer, c.printer) << c.why;
    if (c.variable) unsetenv(c.variable);
  }
  // The page goes there too, on that queue's own paper.
  home->Lpoptions("Default Mektup\n");
  ExpectMarks(PrintedPage("lpoptions"), 816, 1056, 0, 0, "the user's default prints on Letter");
}

// `lpoptions -p PDF -o media=...`: the user's paper wins over the queue's, in any spelling CUPS knows.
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
  };
  for (const Case& c : cases) {
    home->Lpoptions(std::string("Dest PDF ") + c.option + "\n");
    EXPECT_EQ(Target().page.media, c.media) << c.option;
    ExpectMarks(PrintedPage(c.option), c.width, c.height, 0, 0, c.option);
  }
}

// Paper named outside CUPS's table takes its size from its name and its margins from the queue.
TEST_F(PrintThroughCups, PaperCupsDoesNotKnowByNameKeepsItsSizeAndTheQueuesMargins) {
  cups->AddQueue("Kenar", {"-P", MarginsPpd(), "-o", "PageSize=Letter"});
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
    const PageGeometry page = Target().page;
    EXPECT_EQ(page.media, c.media);
    EXPECT_NEAR(page.printableLeft, 18, 0.1) << c.media;
    EXPECT_NEAR(page.printableTop, 36, 0.1) << c.media;
    ExpectMarks(PrintedPage(c.media), c.width, c.height, 24, 48, c.media);
  }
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

}  // namespace
