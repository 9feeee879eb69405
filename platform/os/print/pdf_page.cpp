// The page as a one-page PDF file: the picture losslessly compressed, placed at the printable
// corner, one pixel at 1/pixelsPerInch inch.
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "paper.h"
#include "page.h"

namespace os {
namespace {

// Numbers in the PDF are written the same whatever the user's locale says about commas.
std::string Num(double value) {
  char buffer[32];
  // Fixed notation with four decimals, written without the locale: 595.2756 comes out as
  // "595.2756".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  return std::string(buffer, result.ptr);
}

std::string Deflate(const std::vector<unsigned char>& data) {
  // compressBound gives the largest output possible; compress2 then sets `size` to the bytes
  // written, and resize trims to that.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, data.data(), static_cast<uLong>(data.size()), 6) != Z_OK)
    throw PrintError("Yazdırılacak sayfa hazırlanamadı.");
  out.resize(size);
  return out;
}

class PdfWriter {
 public:
  void Object(int number, const std::string& body) {
    // Grown to reach `number`; object 0 stays at offset 0 as the list's free head.
    offsets_.resize(std::max<std::size_t>(offsets_.size(), number + 1));
    // Taken before the append, so the offset points at the "N 0 obj" line.
    offsets_[number] = out_.size();
    out_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  static std::string Stream(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  }
  std::string Finish(int root) {
    const std::size_t xref = out_.size();
    out_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
      char line[24];
      // Each cross-reference entry must be exactly 20 bytes: ten-digit offset, five-digit
      // generation, "n" and the line end.
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_[i]);
      out_ += line;
    }
    out_ += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + std::to_string(root) +
            " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // Moves the text out: the writer is finished once.
    return std::move(out_);
  }

 private:
  // The second line's bytes above 127 mark the file as binary for tools that read it.
  std::string out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets_{0};
};

}  // namespace

std::string PdfPage(const RgbImage& image, int pixelsPerInch, const PageGeometry& page) {
  const double scale = print::PointsPerPixel(pixelsPerInch);
  // A 2480-pixel-wide picture at 300 pixels per inch is 2480 × 0.24 = 595.2 pt wide.
  const double width = image.width * scale, height = image.height * scale;
  // PDF counts upwards from the sheet's bottom-left corner.
  const double x = page.printableLeft, y = page.height - page.printableTop - height;
  PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(page.width) + " " + Num(page.height) +
                    "] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>");
  // The matrix stretches the image's unit square to width × height and moves it to (x, y); q and Q
  // save and restore the graphics state around it.
  pdf.Object(4, PdfWriter::Stream("", "q " + Num(width) + " 0 0 " + Num(height) + " " + Num(x) + " " + Num(y) +
                                          " cm /Im0 Do Q"));
  // The pixels must hold width × height × 3 bytes, as the image's size declares.
  pdf.Object(5, PdfWriter::Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(image.width) +
                                      " /Height " + std::to_string(image.height) +
                                      " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                                  Deflate(image.pixels)));
  // Object 1, the catalog, is the document's root.
  return pdf.Finish(1);
}

}  // namespace os
