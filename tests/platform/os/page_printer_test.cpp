#include "platform/os/page_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/support/pdf_page.h"
#include "tests/support/private_cups.h"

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
  PrintImage(Sample(), 96, "Tavrida");
  const PdfPageContents page = ReadPdfPage(ReadWholeFile(path));
  EXPECT_EQ(page.pixels, Sample().pixels);
  EXPECT_NEAR(page.mediaBox[2], 595.2756, 1e-3);
}

TEST_F(PrintJob, WithoutADefaultPrinterNothingPrintsAndTheUserIsTold) {
  try {
    PrintImage(Sample(), 96, "Tavrida");
    FAIL() << "printed without a printer";
  } catch (const PrintError& e) {
    EXPECT_STREQ(e.what(), "Varsayılan yazıcı bulunamadı.");
  }
  EXPECT_THROW(PrintImage(RgbImage{}, 96, "Tavrida"), PrintError) << "an empty picture";
}

// --- Through a real CUPS server and its PDF queue

// A white picture with two small black marks far apart, so that a shift or a scale shows.
struct Mark {
  int x, y;
};
constexpr Mark kMarks[] = {{150, 90}, {560, 760}};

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

class PrintThroughCups : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = PrivateCups::Missing();
    if (!missing.empty()) GTEST_SKIP() << "no private CUPS server without " << missing;
    if (!std::filesystem::exists("/usr/bin/pdftoppm")) GTEST_SKIP() << "no pdftoppm to read the page";
    cups = std::make_unique<PrivateCups>();
  }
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
    std::vector<std::string> lpadmin{PrivateCups::kLpadmin, "-p", "PDF"};
    lpadmin.insert(lpadmin.end(), c.settings.begin(), c.settings.end());
    ASSERT_EQ(cups->Run(lpadmin), 0) << name;
    EXPECT_EQ(PrinterPage("PDF").media, c.media) << name;
    PrintImage(MarkedPicture(), 96, "Kupon");
    const std::string pdf = cups->WaitForPdf();
    ASSERT_FALSE(pdf.empty()) << name << ": no page came out";
    const Raster page = Render(*cups, pdf);
    ASSERT_GT(page.width, 0) << name << ": the page could not be read: " << ReadWholeFile(cups->Path("log/tools.txt"));
    EXPECT_NEAR(page.width, c.width, 1) << name;
    EXPECT_NEAR(page.height, c.height, 1) << name;
    // The queue prints to the sheet's edge: its printable corner is the sheet's corner.
    const Mark first = page.FirstDark(0), far = page.FirstDark(kMarks[1].y - 20);
    EXPECT_NEAR(first.x, kMarks[0].x, 1) << name;
    EXPECT_NEAR(first.y, kMarks[0].y, 1) << name;
    EXPECT_NEAR(far.x, kMarks[1].x, 1) << name;
    EXPECT_NEAR(far.y, kMarks[1].y, 1) << name;
  }
}

}  // namespace
