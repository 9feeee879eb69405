#pragma once
// The page a print makes: the picture, the paper's geometry, the PDF file, and the print's
// failures. Part of the page printer's face (page_printer.h), and what its parts share.
#include <stdexcept>
#include <string>
#include <vector>

namespace os {

// A print that could not be made; the message is for the user, in Turkish.
class PrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A print the user stopped: nothing to tell.
class PrintCancelled : public std::runtime_error {
 public:
  PrintCancelled() : std::runtime_error("Yazdırma iptal edildi.") {}
};

// Pixels row by row from the top, three bytes (red, green, blue) each.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

// In points (1/72 inch), from the sheet's top-left corner; `media` is the paper's name as the job
// gives it ("iso_a4_210x297mm", or the PPD's own "Kupon" for a size only the queue's driver knows),
// sent with the job; `paperName` is the name the user knows it by ("A4", "Kupon").
struct PageGeometry {
  double width = 0, height = 0;
  double printableLeft = 0, printableTop = 0;
  double rightMargin = 0, bottomMargin = 0;  // the strips the printer cannot print on
  std::string media = {};
  std::string paperName = {};
  static PageGeometry A4();
};

// The whole PDF file.
std::string PdfPage(const RgbImage& image, int pixelsPerInch, const PageGeometry& page);

}  // namespace os
