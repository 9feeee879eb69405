#pragma once
// Paper sizes by name, in CUPS's units (hundredths of a millimetre), and the page a paper gives.
// Knows no server: what a queue makes of a paper is in queue_paper.h.
#include <optional>
#include <string>
#include <vector>

#include "page.h"

namespace os::print {

constexpr double kPointsPerMm = 72.0 / 25.4;

// CUPS measures paper in hundredths of a millimetre.
double Points(int hundredthsOfMm);

// The size of one picture pixel on the page.
double PointsPerPixel(int pixelsPerInch);

// A paper size in CUPS's units, its name as the job gives it and as the user knows it.
struct Paper {
  int width = 0, length = 0;
  std::string name;
  std::string shown;
};

// In CUPS's units.
struct Margins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The name users know a size by ("Letter" also for oe_letter_8.5x11in); none for a size of no name.
std::string CommonName(int width, int length);

// The size a paper's name gives: a PWG name ("na_legal_8.5x14in", "custom_150x200mm_150x200mm"), a
// legacy one ("na-legal") or a PPD one ("Legal", "A4"), the last in any case as users write them.
std::optional<Paper> PaperNamed(const std::string& name);

// The words of a media value, which may name a tray or a type besides the size ("Legal,Tray1").
std::vector<std::string> MediaWords(const std::string& value);

// The first size named in a media value.
std::optional<Paper> PaperInMediaValue(const char* value);

// The system's default paper, as the system's own tools take it: the one $PAPERSIZE names, else
// the first word of the file $PAPERCONF or /etc/papersize, else the user's locale's (LC_PAPER), A4
// when the locale cannot be read. `named` is the name found, if any; `paper` is empty when that
// name is of no paper known.
struct SystemDefaultPaper {
  std::optional<Paper> paper;
  std::string named, from;
};
SystemDefaultPaper SystemPaper();

// The page of that paper with those margins.
PageGeometry OnSheet(const Paper& paper, const Margins& margins);

}  // namespace os::print
