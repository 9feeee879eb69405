/*
 * Turns paper names, the user's environment and locale, and CUPS's table of PWG sizes into Paper
 * values in hundredths of a millimetre, and a Paper with its margins into a PageGeometry in
 * points. PaperNamed tries a name as a PWG name, then in three PPD spellings, then as a legacy
 * name, and fills the user's name for the size from CommonName. PaperInMediaValue applies
 * PaperNamed word by word to a comma-separated media value. SystemPaper chains $PAPERSIZE, the
 * papersize file, LC_PAPER and A4.
 */
#include "paper.h"

#include <cups/cups.h>

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/sysutils/sysutils.h"

namespace os {

PageGeometry PageGeometry::A4() {
  // No margins: the printable corner is the sheet's corner. 210 mm gives 210 × 72 / 25.4 ≈ 595.28
  // pt.
  return {.width = 210 * print::kPointsPerMm,
          .height = 297 * print::kPointsPerMm,
          .media = "iso_a4_210x297mm",
          .paperName = "A4"};
}

namespace print {
namespace {

std::string Capitalized(const std::string& name) {
  std::string text = LowerCase(name);
  // "LEGAL" becomes "legal", then "Legal"; an empty name is returned empty.
  if (!text.empty()) text[0] = UpperCase(text.substr(0, 1))[0];
  return text;
}

}  // namespace

// Negative values count as zero; 21000 (210 mm) gives about 595.28 pt.
double Points(int hundredthsOfMm) { return std::max(0, hundredthsOfMm) / 100.0 * kPointsPerMm; }

// A resolution of zero or less is taken as 96; 300 pixels per inch gives 0.24 pt per pixel.
double PointsPerPixel(int pixelsPerInch) { return 72.0 / (pixelsPerInch > 0 ? pixelsPerInch : 96); }

std::string CommonName(int width, int length) {
  const pwg_media_t* common = pwgMediaForSize(width, length);
  // Empty when CUPS has no entry for the size, the entry has no PPD name, or it is a custom_ size.
  if (!common || !common->ppd || std::string_view(common->pwg).starts_with("custom_")) return {};
  return common->ppd;
}

// Copied at once: for names outside CUPS's table the answer lives in a buffer the next lookup reuses.
std::optional<Paper> PaperNamed(const std::string& name) {
  if (name.empty()) return std::nullopt;
  // Only a name with an underscore is tried as a PWG name; the loop then tries the PPD table as
  // given, capitalized and upper-cased ("a4" finds "A4"), stopping at the first hit.
  const pwg_media_t* found = name.find('_') != std::string::npos ? pwgMediaForPWG(name.c_str()) : nullptr;
  for (const std::string& ppd : {name, Capitalized(name), UpperCase(name)})
    if (!found) found = pwgMediaForPPD(ppd.c_str());
  if (!found) found = pwgMediaForLegacy(name.c_str());
  // A size with no positive width and length counts as no paper.
  if (!found || found->width <= 0 || found->length <= 0) return std::nullopt;
  Paper paper{found->width, found->length, found->pwg, {}};
  paper.shown = CommonName(paper.width, paper.length);
  return paper;
}

std::vector<std::string> MediaWords(const std::string& value) {
  std::vector<std::string> words;
  // Runs while `from` has not passed the end, so the last word is read too. Empty words are
  // dropped: "Legal,,Tray1" gives "Legal" and "Tray1", and "" gives none.
  for (std::size_t from = 0; from <= value.size();) {
    const std::size_t comma = std::min(value.find(',', from), value.size());
    if (comma > from) words.push_back(value.substr(from, comma - from));
    from = comma + 1;
  }
  return words;
}

std::optional<Paper> PaperInMediaValue(const char* value) {
  // A null value is read as an empty one and names no paper.
  for (const std::string& word : MediaWords(value ? value : ""))
    if (auto paper = PaperNamed(word)) return paper;
  return std::nullopt;
}

namespace {

// The first word of a papersize file that is not a comment.
std::string FirstWord(const std::string& path) {
  std::ifstream file(path);
  std::string word;
  for (std::string line; std::getline(file, line);) {
    std::istringstream words(line);
    // A blank line fails the read and is skipped, as is one starting with '#'; a missing file
    // gives an empty word.
    if (words >> word && !word.starts_with('#')) return word;
  }
  return {};
}

// The locale's paper, in whole millimetres.
std::optional<Paper> LocalePaper() {
  const locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (!locale) return std::nullopt;
  // glibc gives these numbers in the pointer itself.
  const auto millimetres = [&](nl_item item) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(item, locale)));
  };
  const int width = millimetres(_NL_PAPER_WIDTH), height = millimetres(_NL_PAPER_HEIGHT);
  // Freed only once both numbers are read.
  freelocale(locale);
  // Whole millimetres to CUPS's units: 210 × 297 is asked as 21000 × 29700.
  const pwg_media_t* found = width > 0 && height > 0 ? pwgMediaForSize(width * 100, height * 100) : nullptr;
  if (!found) return std::nullopt;
  Paper paper{found->width, found->length, found->pwg, {}};
  paper.shown = CommonName(paper.width, paper.length);
  return paper;
}

}  // namespace

SystemDefaultPaper SystemPaper() {
  SystemDefaultPaper system;
  // An empty $PAPERSIZE counts as unset.
  if (const char* size = std::getenv("PAPERSIZE"); size && *size) {
    system.named = size;
    system.from = "$PAPERSIZE";
  } else {
    const char* conf = std::getenv("PAPERCONF");
    system.from = conf && *conf ? conf : "/etc/papersize";
    system.named = FirstWord(system.from);
  }
  // A name found ends the search even when it names no paper: `paper` stays empty and `named` and
  // `from` say what was found where.
  if (!system.named.empty()) {
    system.paper = PaperNamed(system.named);
    return system;
  }
  system.from = "LC_PAPER";
  system.paper = LocalePaper();
  // The program's users are in Turkey, where paper is A4.
  if (!system.paper) system.paper = PaperNamed("iso_a4_210x297mm");
  return system;
}

PageGeometry OnSheet(const Paper& paper, const Margins& margins) {
  // Every side goes through Points, so a negative margin becomes zero.
  return {.width = Points(paper.width),
          .height = Points(paper.length),
          .printableLeft = Points(margins.left),
          .printableTop = Points(margins.top),
          .rightMargin = Points(margins.right),
          .bottomMargin = Points(margins.bottom),
          .media = paper.name,
          .paperName = paper.shown};
}

}  // namespace print
}  // namespace os
