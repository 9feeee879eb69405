/*
 * Tests the page printer's one-page PDF: PdfPage builds a page from an RgbImage at a given
 * pixels-per-inch and page geometry, and ReadPdfPage parses it back into media box, image
 * placement matrix, pixels and a cross-reference check. The PrintJob fixture points CUPS at a
 * socket that does not exist and clears the environment's printer names, so PrintImage can only
 * write to the file named by ZUV_PRINT_FILE or throw.
 */
#include "platform/ui/fltk/page_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "pdf_page.h"
#include "platform/sysutils/sysutils.h"

namespace {

// A 3 x 2 picture with a different colour in every pixel.
RgbImage Sample() {
  // Channels run red 0 to 200, green 255 down to 55 and blue 0 to 5, so all six pixels differ and
  // any reordering shows.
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
  // Placement is the six-number PDF matrix: at 96 dpi a pixel is 72/96 = 0.75 pt, so 3 by 2 pixels
  // scale to 2.25 by 1.5 pt. The image's bottom edge sits 1.5 pt below the top margin, for example
  // 792 - 36 - 1.5, and the left margin of 18 gives the x offset.
  const Case cases[] = {
      {96, PageGeometry::A4(), {2.25, 0, 0, 1.5, 0, 841.8898 - 1.5}, "a pixel is 0.75 pt at 96 dpi"},
      {96, {612, 792, 18, 36}, {2.25, 0, 0, 1.5, 18, 792 - 36 - 1.5}, "margins move it in from the corner"},
      {72, {612, 792, 0, 0}, {3, 0, 0, 2, 0, 790}, "a pixel is a point at 72 dpi"},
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
    // The process id keeps parallel test runs from sharing one output file.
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
  // 595.2756 pt is the A4 width, so PrintImage uses A4 when no geometry is given.
  EXPECT_NEAR(page.mediaBox[2], 595.2756, 1e-3);
}

TEST_F(PrintJob, WithoutADefaultPrinterNothingPrintsAndTheUserIsTold) {
  try {
    PrintImage(Sample(), 96, "Tavrida");
    FAIL() << "printed without a printer";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Varsayılan yazıcı bulunamadı.");
  }
  EXPECT_THROW(PrintImage(RgbImage{}, 96, "Tavrida"), Exception) << "an empty picture";
}

}  // namespace
