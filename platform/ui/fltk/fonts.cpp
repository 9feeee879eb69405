#include "platform/ui/fltk/fonts.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/sysutils/sysutils.h"

namespace {

bool FamilyInstalled(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* found = FcFontList(nullptr, pattern, objects);
  bool any = found && found->nfont > 0;
  if (found) FcFontSetDestroy(found);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return any;
}

// The file fontconfig gives Xft for this family and style, as Xft asks for it.
std::pair<std::string, int> MatchFile(const std::string& family, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::pair<std::string, int> found{"", 0};
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    found.first = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &found.second);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

std::string XmlEscaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Wine's Tahoma Bold has the regular outlines with bold widths; its bitmaps are bold only up to
// 12 pixels, and wrong for Turkish: ı, ş, ğ, İ, Ş and Ğ are as thin as the regular ones up to 11
// pixels (the 9-pixel ı overlaps the letter before it) and have no bitmap from 12 on. Windows
// makes bold from regular bitmaps by striking each twice, a pixel apart; the regular file's
// bitmaps up to 11 pixels hold every Turkish letter, and struck twice they are the bold file's
// good bitmaps, widths included. Larger or slanted text comes from the outlines, thickened.
// Either way the whole alphabet has one weight.
std::string WineBoldRules(const std::string& boldFile, const std::string& regularFile) {
  const std::string bold = XmlEscaped(boldFile);
  return R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="file"><string>)" + bold + R"(</string></test>
    <test target="pattern" name="pixelsize" compare="less"><double>11.5</double></test>
    <test target="pattern" name="slant" compare="eq"><const>roman</const></test>
    <edit name="file" mode="assign"><string>)" + XmlEscaped(regularFile) + R"(</string></edit>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
  </match>
  <match target="font">
    <test name="file"><string>)" + bold + R"(</string></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>)";
}

// Only Wine's faces need it; a Tahoma installed from elsewhere is drawn as it comes.
void MendWineTahomaBold() {
  const std::string bold = MatchFile("Tahoma", true, false).first;
  const std::string regular = MatchFile("Tahoma", false, false).first;
  if (!EndsWith(bold, "wine/fonts/tahomabd.ttf") || !EndsWith(regular, "wine/fonts/tahoma.ttf")) return;
  const std::string rules = WineBoldRules(bold, regular);
  FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(rules.c_str()), FcFalse);
}

}  // namespace

void FontTable::RegisterSubstitutes() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!FcInit()) return;
  if (!FamilyInstalled("Tahoma")) {
    // Wine's Tahoma lies outside fontconfig's folders; add it to this program's font set only.
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
      if (std::filesystem::exists(file))
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file));
    }
  }
  MendWineTahomaBold();
}

std::string FontTable::Substitute(const std::string& name) {
  static const std::pair<const char*, const char*> table[] = {
      {"tahoma", "Tahoma"},
      {"arial", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},
      {"microsoft sans serif", "Liberation Sans"},
      {"times new roman", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},
  };
  for (const auto& [from, to] : table)
    if (SameText(name, from)) return to;
  return name;
}

int FontTable::Face(const std::string& family, bool bold, bool italic) {
  auto key = std::make_tuple(family, bold, italic);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  if (nextFace_ < 0) nextFace_ = FL_FREE_FONT;
  // FLTK's Xft names start with a style letter: ' ' plain, B bold, I italic, P bold italic.
  char style = bold && italic ? 'P' : bold ? 'B' : italic ? 'I' : ' ';
  names_.push_back(style + family);
  int face = nextFace_++;
  Fl::set_font(static_cast<Fl_Font>(face), names_.back().c_str());
  faces_.emplace(key, face);
  faceKeys_.emplace(face, key);
  return face;
}

const FontTable::DesignMetrics& FontTable::Design(int face) {
  auto it = design_.find(face);
  if (it != design_.end()) return it->second;
  // Without the file's numbers, the usual proportions of a sans serif.
  DesignMetrics metrics{0.905, 0.212};
  const auto& [family, bold, italic] = faceKeys_.at(face);
  auto [file, index] = MatchFile(family, bold, italic);
  FT_Library library = nullptr;
  FT_Face ft = nullptr;
  if (!file.empty() && FT_Init_FreeType(&library) == 0 && FT_New_Face(library, file.c_str(), index, &ft) == 0) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    double em = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
      metrics = {os2->usWinAscent / em, os2->usWinDescent / em};
    } else if (ft->ascender > 0) {
      metrics = {ft->ascender / em, -ft->descender / em};
    }
  }
  if (ft) FT_Done_Face(ft);
  if (library) FT_Done_FreeType(library);
  return design_.emplace(face, metrics).first->second;
}

// A positive Font.Height is the whole cell (ascent plus descent): the size whose cell it is.
int FontTable::SizeFor(int face, int height) {
  if (height == 0) return 11;  // the system's default size
  if (height < 0) return -height;
  const DesignMetrics& d = Design(face);
  return std::max(1, static_cast<int>(std::lround(height / (d.ascent + d.descent))));
}

FaceAndSize FontTable::Resolve(const TFont& font) {
  auto key = std::make_tuple(font.Name.get(), font.Style.get() & (fsBold | fsItalic), font.Height.get());
  auto it = resolved_.find(key);
  if (it != resolved_.end()) return it->second;
  int face = Face(Substitute(font.Name), font.Style & fsBold, font.Style & fsItalic);
  // A negative Font.Height is the character height, which is Xft's pixel size.
  FaceAndSize result{face, SizeFor(face, font.Height)};
  resolved_.emplace(key, result);
  return result;
}

LineMetrics FontTable::Select(const TFont& font) {
  FaceAndSize fs = Resolve(font);
  fl_font(static_cast<Fl_Font>(fs.face), fs.size);
  const DesignMetrics& d = Design(fs.face);
  return {static_cast<int>(std::lround(d.ascent * fs.size)), static_cast<int>(std::lround(d.descent * fs.size))};
}

FontTable& SharedFontTable() {
  static FontTable table;
  return table;
}
