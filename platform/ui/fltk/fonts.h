#pragma once
// The program's fonts (Tahoma, Arial, Times New Roman at a Font.Height) as FLTK faces and sizes.
#include <deque>
#include <map>
#include <string>
#include <tuple>

#include "platform/ui/graphics.h"

struct FaceAndSize {
  int face = 0;  // Fl_Font
  int size = 0;  // Fl_Fontsize
};

class FontTable {
 public:
  // Makes the substitutes known to fontconfig; call before the first font opens.
  static void RegisterSubstitutes();
  // The installed family that stands in for a font name of the program.
  static std::string Substitute(const std::string& name);

  FaceAndSize Resolve(const TFont& font);
  // Selects the font for fl_draw / fl_width.
  void Select(const TFont& font);

 private:
  int Face(const std::string& family, bool bold, bool italic);
  int SizeFor(int face, int height);

  std::map<std::tuple<std::string, bool, bool>, int> faces_;  // family, bold, italic
  std::map<std::tuple<std::string, unsigned, int>, FaceAndSize> resolved_;
  std::map<std::pair<int, int>, int> cellSizes_;
  std::deque<std::string> names_;  // FLTK keeps the pointers we give it
  int nextFace_ = -1;
};

// The one table of the process, as FLTK has one.
FontTable& SharedFontTable();
