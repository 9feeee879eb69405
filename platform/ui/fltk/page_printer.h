#pragma once
// One picture printed as one page: the form print operation's last step. Written as a small PDF
// (the picture losslessly compressed, placed at the printable area's top-left corner, one
// picture pixel at 1/pixelsPerInch inch) and handed to CUPS for the default printer. Knows no
// toolkit, so tests check the page without a display.
#include <string>
#include <vector>

// Pixels row by row from the top, three bytes (red, green, blue) each.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

// In points (1/72 inch), from the sheet's top-left corner.
struct PageGeometry {
  double width = 0, height = 0;
  double printableLeft = 0, printableTop = 0;
  static PageGeometry A4();
};

// The whole PDF file.
std::string PdfPage(const RgbImage& image, int pixelsPerInch, const PageGeometry& page);

// Prints on the system's default printer; a missing printer or a refused job throws Exception
// with a Turkish message. With $ZUV_PRINT_FILE set, the page (A4, printable from its corner) is
// written to that file instead: a printer stand-in for tests and trials.
void PrintImage(const RgbImage& image, int pixelsPerInch, const std::string& title);
