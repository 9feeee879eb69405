#pragma once
// One picture printed as one page: the form print operation's last step. Written as a small PDF
// (the picture losslessly compressed, placed at the printable area's top-left corner, one picture
// pixel at 1/pixelsPerInch inch) on the default printer's own default paper, and handed to CUPS
// with that paper named, so that nothing scales or centres it. Knows no toolkit, so tests check the
// page without a display.
#include <stdexcept>
#include <string>
#include <vector>

namespace os {

// A print that could not be made; the message is for the user, in Turkish.
class PrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pixels row by row from the top, three bytes (red, green, blue) each.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

// In points (1/72 inch), from the sheet's top-left corner; `media` is the paper's IPP name
// ("iso_a4_210x297mm"), sent with the job when known.
struct PageGeometry {
  double width = 0, height = 0;
  double printableLeft = 0, printableTop = 0;
  std::string media;
  static PageGeometry A4();
};

// The whole PDF file.
std::string PdfPage(const RgbImage& image, int pixelsPerInch, const PageGeometry& page);

// The paper of a printer queue: the user's chosen default if any, else the queue's own default
// paper with its margins, else A4 from the corner.
PageGeometry PrinterPage(const std::string& printer);

// Prints on the system's default printer; a missing printer or a refused job throws PrintError.
// With $ZUV_PRINT_FILE set, the page (A4, printable from its corner) is written to that file
// instead: a printer stand-in for tests and trials.
void PrintImage(const RgbImage& image, int pixelsPerInch, const std::string& title);

}  // namespace os
