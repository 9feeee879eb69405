#pragma once
// Window-free arithmetic of the real-window backend: where scroll bars go, and the file dialog's
// filter, names and order. Kept apart from FLTK so tests can check it without a display.
#include <functional>
#include <locale>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"

// Which scroll bars a scrolling area shows and what room is left for its contents.
struct ScrollLayout {
  bool horizontal = false;
  bool vertical = false;
  int viewWidth = 0;
  int viewHeight = 0;
  int maxX = 0;  // the largest scroll positions
  int maxY = 0;
};

// A bar appears when the contents do not fit; showing one bar takes room and may call for the other.
ScrollLayout ComputeScrollLayout(int clientWidth, int clientHeight, int contentWidth, int contentHeight,
                                 int barSize, bool allowHorizontal = true, bool allowVertical = true);

// The window manager's frame around a window's client area.
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// A client area that, framed, fits `area` (a screen's work area): a side too long for it is cut,
// and then its window moved to the area's start on that side. A side that fits stays as it is.
Rect FitIntoArea(const Rect& client, const FrameExtents& frame, const Rect& area);
// The client area moved as little as it takes for its frame to lie inside `area`; a frame larger
// than the area keeps its top-left corner, with the title bar, inside.
Rect PlaceInArea(const Rect& client, const FrameExtents& frame, const Rect& area);

// One entry of a file dialog's filter, "Data Dosyaları (*.zuv)|*.zuv" in the program's syntax.
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;  // shell patterns, matched without regard to case; none = every file
  bool Matches(const std::string& fileName) const;
};
// "Zuvmar Dosyası (*.zuv)|*.zuv|Tüm Dosyalar (*.*)|*.*" as its entries; "*.*" means every file.
std::vector<FileFilter> ParseFilter(const std::string& filter);
// The path a name typed into a file dialog stands for, seen from `folder`: a full path as typed,
// "~/..." under `home`, anything else inside the folder.
std::string ResolveTypedName(const std::string& folder, const std::string& typed, const std::string& home);
// In the order of the given language (Turkish: c before ç before d, ı before i).
void SortForLocale(std::vector<std::string>& names, const std::locale& locale);
// Appends ".ext" when the file name the user typed has no extension.
std::string WithDefaultExt(const std::string& path, const std::string& defaultExt);

// Rows of a caption: its own line breaks, and with `wrap` greedy breaks at blanks so that each
// row fits `maxWidth` as measured by `width` (a word longer than that keeps a row of its own).
std::vector<std::string> TextLines(const std::string& text, bool wrap, int maxWidth,
                                   const std::function<int(const std::string&)>& width);
// As TextLines wrapping, with a word too long for a row broken between its letters: for text that
// must fit its box, such as a long path in a message.
std::vector<std::string> FittedLines(const std::string& text, int maxWidth,
                                     const std::function<int(const std::string&)>& width);
