#pragma once
// Reads back the one-page PDFs the page printer writes: enough to check where the picture
// lands and what it holds.
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

struct PdfPageContents {
  std::vector<double> mediaBox;   // 0 0 width height
  std::vector<double> placement;  // the image's matrix: width 0 0 height x y
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // RGB rows from the top
  bool xrefMatches = false;           // every object where the table says it is

  unsigned Pixel(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return (pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2];
  }
};

inline std::vector<double> NumbersAfter(const std::string& text, const std::string& key, int count) {
  std::vector<double> values;
  std::size_t at = text.find(key);
  if (at == std::string::npos) return values;
  std::istringstream in(text.substr(at + key.size()));
  for (double v; count-- > 0 && in >> v;) values.push_back(v);
  return values;
}

inline int IntAfter(const std::string& text, std::size_t from, const std::string& key) {
  std::size_t at = text.find(key, from);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
}

inline PdfPageContents ReadPdfPage(const std::string& pdf) {
  PdfPageContents page;
  page.mediaBox = NumbersAfter(pdf, "/MediaBox [", 4);
  page.placement = NumbersAfter(pdf, "q ", 6);
  const std::size_t image = pdf.find("/Subtype /Image");
  if (image == std::string::npos) return page;
  page.width = IntAfter(pdf, image, "/Width ");
  page.height = IntAfter(pdf, image, "/Height ");
  const int length = IntAfter(pdf, image, "/Length ");
  const std::size_t data = pdf.find("stream\n", image) + 7;
  page.pixels.resize(static_cast<std::size_t>(page.width) * page.height * 3);
  uLongf size = page.pixels.size();
  if (length < 0 || uncompress(page.pixels.data(), &size, reinterpret_cast<const Bytef*>(pdf.data() + data),
                               static_cast<uLong>(length)) != Z_OK || size != page.pixels.size())
    page.pixels.clear();
  // The cross-reference table: entry n gives the offset of "n 0 obj".
  const std::size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
  std::istringstream table(pdf.substr(xref + 5));
  int first = 0, count = 0;
  table >> first >> count;
  page.xrefMatches = count > 1;
  for (int n = 0; n < count; ++n) {
    std::size_t offset = 0;
    std::string generation, kind;
    table >> offset >> generation >> kind;
    if (n > 0 && pdf.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj") != 0)
      page.xrefMatches = false;
  }
  return page;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
