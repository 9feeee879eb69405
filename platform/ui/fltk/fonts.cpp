#include "platform/ui/fltk/fonts.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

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

}  // namespace

void FontTable::RegisterSubstitutes() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!FcInit() || FamilyInstalled("Tahoma")) return;
  // Wine's Tahoma lies outside fontconfig's folders; add it to this program's font set only.
  for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
    if (std::filesystem::exists(file))
      FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file));
  }
}

std::string FontTable::Substitute(const std::string& name) {
  static const std::map<std::string, std::string> table = {
      {"tahoma", "Tahoma"},
      {"arial", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},
      {"microsoft sans serif", "Liberation Sans"},
      {"times new roman", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},
  };
  auto it = table.find(Lower(name));
  return it != table.end() ? it->second : name;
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
  return face;
}

// A positive Font.Height is the whole cell (ascent plus descent): find the size that fills it.
int FontTable::SizeFor(int face, int height) {
  if (height == 0) return 11;  // the system's default size
  if (height < 0) return -height;
  auto key = std::make_pair(face, height);
  auto it = cellSizes_.find(key);
  if (it != cellSizes_.end()) return it->second;
  int size = height;
  fl_font(static_cast<Fl_Font>(face), size);
  while (size > 1 && fl_height() > height) fl_font(static_cast<Fl_Font>(face), --size);
  cellSizes_.emplace(key, size);
  return size;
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

void FontTable::Select(const TFont& font) {
  FaceAndSize fs = Resolve(font);
  fl_font(static_cast<Fl_Font>(fs.face), fs.size);
}

FontTable& SharedFontTable() {
  static FontTable table;
  return table;
}
