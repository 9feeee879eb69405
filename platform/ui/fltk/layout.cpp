/*
 * Window-free helpers: which scroll bars to show, fitting and placing a framed window in a work
 * area, a file dialog's filter, typed names and extensions, and breaking captions into rows. Text
 * is measured only through the width function passed in.
 */
#include "platform/ui/fltk/layout.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <vector>

ScrollLayout ComputeScrollLayout(int clientWidth, int clientHeight, int contentWidth, int contentHeight,
                                 int barSize, bool allowHorizontal, bool allowVertical) {
  ScrollLayout l;
  l.horizontal = allowHorizontal && contentWidth > clientWidth;
  l.vertical = allowVertical && contentHeight > clientHeight;
  // Each bar narrows the other direction; two rounds settle it.
  for (int round = 0; round < 2; ++round) {
    // With bar 16, client 100×100 and content 95×120, the vertical bar is on at once, so the
    // horizontal check turns on because 95 > 84. The second round lets the vertical check see a
    // horizontal bar turned on late. The result is a view of 84×84 with maxX 11 and maxY 36.
    if (allowVertical && !l.vertical && l.horizontal) l.vertical = contentHeight > clientHeight - barSize;
    if (allowHorizontal && !l.horizontal && l.vertical) l.horizontal = contentWidth > clientWidth - barSize;
  }
  l.viewWidth = std::max(0, clientWidth - (l.vertical ? barSize : 0));
  l.viewHeight = std::max(0, clientHeight - (l.horizontal ? barSize : 0));
  l.maxX = l.horizontal ? std::max(0, contentWidth - l.viewWidth) : 0;
  l.maxY = l.vertical ? std::max(0, contentHeight - l.viewHeight) : 0;
  return l;
}

Rect FitIntoArea(const Rect& client, const FrameExtents& frame, const Rect& area) {
  Rect fitted = client;
  // At least one pixel stays for the client. With area width 800 and frames of 4 on each side,
  // widest is 792, and a 1000-wide client becomes 792 wide at area.x + 4.
  const int widest = std::max(1, area.w - frame.left - frame.right);
  const int tallest = std::max(1, area.h - frame.top - frame.bottom);
  if (client.w > widest) fitted = {area.x + frame.left, fitted.y, widest, fitted.h};
  if (client.h > tallest) fitted = {fitted.x, area.y + frame.top, fitted.w, tallest};
  return fitted;
}

Rect PlaceInArea(const Rect& client, const FrameExtents& frame, const Rect& area) {
  auto place = [](int at, int size, int before, int after, int start, int length) {
    // The inner min pulls the far frame edge in, then the outer max wins so the near frame edge
    // stays inside. With area 0..1024, frames of 2 and a client at x 1000 of width 100, min(1000,
    // 922) gives 922 and max(922, 2) keeps it.
    return std::max(std::min(at, start + length - after - size), start + before);
  };
  return {place(client.x, client.w, frame.left, frame.right, area.x, area.w),
          place(client.y, client.h, frame.top, frame.bottom, area.y, area.h), client.w, client.h};
}

namespace {

// Always returns at least one part: empty text gives one empty string, and adjacent separators
// give empty parts, so "a||b" yields "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string Trim(const std::string& s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

std::vector<FileFilter> ParseFilter(const std::string& filter) {
  auto parts = Split(filter, '|');
  std::vector<FileFilter> filters;
  // Entries come in name and pattern pairs; a trailing name with no pattern part is dropped, so
  // "A|*.a|B" gives one entry.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter f{Trim(parts[i]), {}};
    for (const auto& raw : Split(parts[i + 1], ';')) {
      std::string p = Trim(raw);
      // A catch-all anywhere empties the list, so patterns listed before it in the same entry no
      // longer narrow it.
      if (p == "*" || p == "*.*") {  // every file, with an extension or without
        f.patterns.clear();
        break;
      }
      if (!p.empty()) f.patterns.push_back(p);
    }
    filters.push_back(std::move(f));
  }
  return filters;
}

bool FileFilter::Matches(const std::string& fileName) const {
  // An entry whose pattern part held only blanks also ends with no patterns and matches every
  // file.
  if (patterns.empty()) return true;
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return fnmatch(p.c_str(), fileName.c_str(), FNM_CASEFOLD) == 0; });
}

std::string ResolveTypedName(const std::string& folder, const std::string& typed, const std::string& home) {
  namespace fs = std::filesystem;
  std::string name = Trim(typed);
  fs::path path;
  // "~" alone has min(2, 1) = 1 character taken off, leaving an empty name, so the path is home
  // with a trailing slash that the last step trims.
  if (name == "~" || name.rfind("~/", 0) == 0) {
    path = fs::path(home) / name.substr(std::min<std::size_t>(2, name.size()));
  } else {
    path = fs::path(folder) / name;  // an absolute name replaces the folder
  }
  std::string result = path.lexically_normal().string();
  if (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

void SortForLocale(std::vector<std::string>& names, const std::locale& locale) {
  const auto& collate = std::use_facet<std::collate<char>>(locale);
  std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    int order = collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
    return order != 0 ? order < 0 : a < b;
  });
}

std::string WithDefaultExt(const std::string& path, const std::string& defaultExt) {
  if (defaultExt.empty() || path.empty()) return path;
  auto slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A dot anywhere in the last component counts as an extension, a leading one too; a path ending
  // in a slash has an empty base and comes back unchanged. "dir/report" with "txt" or ".txt" gives
  // "dir/report.txt".
  if (base.empty() || base.find('.') != std::string::npos) return path;
  std::string ext = defaultExt[0] == '.' ? defaultExt.substr(1) : defaultExt;
  return path + "." + ext;
}

std::vector<std::string> TextLines(const std::string& text, bool wrap, int maxWidth,
                                   const std::function<int(const std::string&)>& width) {
  std::vector<std::string> lines;
  for (std::string line : Split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!wrap || width(line) <= maxWidth) {
      lines.push_back(line);
      continue;
    }
    std::string row;
    for (const auto& word : Split(line, ' ')) {
      std::string candidate = row.empty() ? word : row + " " + word;
      // The first word of a row is taken whatever its width, which is how an overlong word gets a
      // row of its own.
      if (!row.empty() && width(candidate) > maxWidth) {
        lines.push_back(row);
        row = word;
      } else {
        row = candidate;
      }
    }
    lines.push_back(row);
  }
  return lines;
}

namespace {

// Bytes in the UTF-8 character that starts with `lead`.
std::size_t CharacterLength(unsigned char lead) {
  // Continuation bytes count as one so a broken sequence still advances; substr clamps a sequence
  // cut off at the row's end.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::vector<std::string> FittedLines(const std::string& text, int maxWidth,
                                     const std::function<int(const std::string&)>& width) {
  std::vector<std::string> lines;
  for (const std::string& row : TextLines(text, true, maxWidth, width)) {
    if (width(row) <= maxWidth) {
      lines.push_back(row);
      continue;
    }
    std::string piece;
    for (std::size_t i = 0; i < row.size();) {
      const std::string character = row.substr(i, CharacterLength(static_cast<unsigned char>(row[i])));
      i += character.size();
      // Each piece takes at least one character, so a single character wider than maxWidth still
      // forms a row.
      if (!piece.empty() && width(piece + character) > maxWidth) {
        lines.push_back(piece);
        piece.clear();
      }
      piece += character;
    }
    lines.push_back(piece);
  }
  return lines;
}
