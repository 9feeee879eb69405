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

// A text line as the program's platform measures it: the font's Windows ascent and descent
// (which leave room for accents such as the dot of İ), not the tighter ones Xft reports.
struct LineMetrics {
  int ascent = 0;
  int descent = 0;
  int Height() const { return ascent + descent; }
};

class FontTable {
 public:
  // Makes the substitutes known to fontconfig; call before the first font opens.
  static void RegisterSubstitutes();
  // The installed family that stands in for a font name of the program.
  static std::string Substitute(const std::string& name);

  FaceAndSize Resolve(const TFont& font);
  // Selects the font for fl_draw / fl_width and tells its line metrics.
  LineMetrics Select(const TFont& font);

 private:
  // Ascent and descent per pixel of size, from the font file fontconfig picks for the face.
  struct DesignMetrics {
    double ascent = 0, descent = 0;
  };
  int Face(const std::string& family, bool bold, bool italic);
  int SizeFor(int face, int height);
  const DesignMetrics& Design(int face);

  std::map<std::tuple<std::string, bool, bool>, int> faces_;  // family, bold, italic
  std::map<std::tuple<std::string, unsigned, int>, FaceAndSize> resolved_;
  std::map<int, DesignMetrics> design_;
  std::map<int, std::tuple<std::string, bool, bool>> faceKeys_;
  std::deque<std::string> names_;  // FLTK keeps the pointers we give it
  int nextFace_ = -1;
};

// The one table of the process, as FLTK has one.
FontTable& SharedFontTable();
