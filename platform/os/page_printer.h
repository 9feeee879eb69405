#pragma once
// One picture printed as one page: the form print operation's last step. Written as a small PDF
// (the picture losslessly compressed, placed at the printable area's top-left corner, one picture
// pixel at 1/pixelsPerInch inch) on the paper of the printer CUPS itself would use, and handed to
// CUPS with that paper named, so that nothing scales or centres it. A print runs aside, the
// caller's loop turning meanwhile; a print server silent for a few seconds is given up on, the
// whole print ends within twenty seconds, the caller may cancel it, and a server asking for a
// password is told no. Knows no toolkit, so tests check the page without a display.
#include <functional>
#include <optional>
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
// sent with the job when known; `paperName` is the name the user knows it by ("A4", "Kupon").
struct PageGeometry {
  double width = 0, height = 0;
  double printableLeft = 0, printableTop = 0;
  std::string media;
  double rightMargin = 0, bottomMargin = 0;  // the strips the printer cannot print on
  std::string paperName = {};
  static PageGeometry A4();
};

// The whole PDF file.
std::string PdfPage(const RgbImage& image, int pixelsPerInch, const PageGeometry& page);

// The size a paper's name gives, printable from the corner: PWG names ("na_legal_8.5x14in",
// "custom_150x200mm_150x200mm"), PPD names in any case ("Legal", "a4") and legacy ones ("na-legal");
// `media` is the PWG name.
std::optional<PageGeometry> PaperOfName(const std::string& name);

// The printer a print goes to and its paper.
struct PrintTarget {
  std::string printer;
  PageGeometry page;
};

// The printer CUPS itself would print on ($PRINTER or $LPDEST, the user's lpoptions default, the
// server's default) and its paper: the user's chosen one (lpoptions' media or PageSize, named as
// CUPS names papers or as the queue's PPD does) if any, else the queue's default, else A4 from the
// corner; the size from the paper's name, the margins from the queue. For a class, the paper and
// margins of the printer that prints its jobs: the class's own default paper, else that printer's.
// A failure, or a paper the user chose that the queue does not know, throws PrintError.
PrintTarget DefaultPrintTarget();

// Prints on that printer, one page per sheet, upright and unscaled, whatever the queue's defaults
// say; paper whose printable area would cut off some of the picture (white prints nothing, so only
// the rest counts) throws PrintError, as do no server, no printer, a refused job, a server that does not answer,
// answers too slowly, asks for a password or goes away, or a job the server holds (a stopped
// printer, a hold, a class of stopped printers) throws PrintError with what the user can do about
// it. A job made but not finished is cancelled again. `cancelled` (if any) is asked on the calling
// thread at every turn of its loop while the print runs; once it holds the print stops within a
// fraction of a second and throws PrintCancelled.
// With $ZUV_PRINT_FILE set, the page (A4, printable from its corner) is written to that file
// instead: a printer stand-in for tests and trials.
void PrintImage(const RgbImage& image, int pixelsPerInch, const std::string& title,
                const std::function<bool()>& cancelled = {});

}  // namespace os
