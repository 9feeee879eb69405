/*
 * Turns an RGB image into a one-page PDF and hands it to CUPS. PdfPage writes five objects through
 * PdfWriter: catalog, page tree, page, content stream and a Flate-compressed image. PdfWriter
 * records each object's offset for the cross-reference table that Finish appends. PrintImage
 * checks the pixel buffer, then either writes that PDF on an A4 sheet to the file in
 * ZUV_PRINT_FILE, or sizes the sheet from the default printer's media, stores the PDF in a
 * temporary file and prints it unscaled.
 */
#include "platform/ui/fltk/page_printer.h"

#include <cups/cups.h>
#include <unistd.h>
#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/sysutils/sysutils.h"

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// Numbers in the PDF are written the same whatever the user's locale says about commas.
std::string Num(double value) {
  char buffer[32];
  // to_chars ignores the locale, so 595.2756 never turns into 595,2756; fixed with four decimals,
  // which is how A4's width of 210 × 72 / 25.4 prints.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  return std::string(buffer, result.ptr);
}

std::string Deflate(const std::vector<unsigned char>& data) {
  // compressBound gives the worst-case size; compress2 then lowers size to the bytes it wrote, at
  // level 6.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, data.data(), static_cast<uLong>(data.size()), 6) != Z_OK)
    throw Exception("Yazdırılacak sayfa hazırlanamadı.");
  out.resize(size);
  return out;
}

class PdfWriter {
 public:
  void Object(int number, const std::string& body) {
    // Numbers may arrive in any order: the table grows to fit, and each entry holds where "N 0
    // obj" starts.
    offsets_.resize(std::max<std::size_t>(offsets_.size(), number + 1));
    offsets_[number] = out_.size();
    out_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  static std::string Stream(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  }
  std::string Finish(int root) {
    const std::size_t xref = out_.size();
    // Entry 0 heads the free list. Every entry is exactly 20 bytes: ten digits, blank, five
    // digits, blank, a letter, blank and newline.
    out_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
      char line[24];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_[i]);
      out_ += line;
    }
    out_ += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + std::to_string(root) +
            " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::move(out_);
  }

 private:
  // The second line is a comment of bytes above 127, the usual PDF sign that the file holds binary
  // data.
  std::string out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets_{0};
};

// The default printer's sheet and margins, as CUPS reports them for its default media.
PageGeometry GeometryOf(const char* printer) {
  PageGeometry page = PageGeometry::A4();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer, nullptr);
  // If the printer or its media cannot be reached, the page stays A4 with no margins.
  if (!dest) return page;
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    cups_size_t size{};
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) && size.width > 0 && size.length > 0) {
      // CUPS counts in hundredths of a millimetre.
      page.width = size.width / 100.0 * kPointsPerMm;
      page.height = size.length / 100.0 * kPointsPerMm;
      // Only the left and top margins are kept, because the picture is placed from the printable
      // area's top-left corner.
      page.printableLeft = size.left / 100.0 * kPointsPerMm;
      page.printableTop = size.top / 100.0 * kPointsPerMm;
    }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return page;
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  file.close();
  if (!file) throw Exception("Yazdırılacak sayfa yazılamadı: " + path);
}

// Removes the job's file once CUPS has taken it.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& data) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuv-print-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw Exception("Yazdırılacak sayfa için geçici dosya açılamadı.");
    close(fd);
    path_ = pattern;
    WriteFile(path_, data);
  }
  ~TemporaryFile() { std::remove(path_.c_str()); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

PageGeometry PageGeometry::A4() { return {210 * kPointsPerMm, 297 * kPointsPerMm, 0, 0}; }

std::string PdfPage(const RgbImage& image, int pixelsPerInch, const PageGeometry& page) {
  // A non-positive resolution is taken as 96, so an 800-pixel image at 96 ppi is 800 × 0.75 = 600
  // points wide.
  const double scale = 72.0 / (pixelsPerInch > 0 ? pixelsPerInch : 96);
  const double width = image.width * scale, height = image.height * scale;
  // PDF counts upwards from the sheet's bottom-left corner.
  const double x = page.printableLeft, y = page.height - page.printableTop - height;
  // With A4 and no margins, a picture 600 points tall gets y = 841.89 − 600 = 241.89, putting its
  // top at the sheet's top.
  PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(page.width) + " " + Num(page.height) +
                    "] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>");
  // The matrix stretches the image's unit square to width × height at x, y; q and Q confine that
  // change to this drawing.
  pdf.Object(4, PdfWriter::Stream("", "q " + Num(width) + " 0 0 " + Num(height) + " " + Num(x) + " " + Num(y) +
                                          " cm /Im0 Do Q"));
  pdf.Object(5, PdfWriter::Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(image.width) +
                                      " /Height " + std::to_string(image.height) +
                                      " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                                  Deflate(image.pixels)));
  return pdf.Finish(1);
}

void PrintImage(const RgbImage& image, int pixelsPerInch, const std::string& title) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3)
    throw Exception("Yazdırılacak bir görüntü yok.");
  // Only a non-empty variable diverts printing, and the file then gets A4 rather than the
  // printer's media.
  if (const char* file = std::getenv("ZUV_PRINT_FILE"); file && *file) {
    WriteFile(file, PdfPage(image, pixelsPerInch, PageGeometry::A4()));
    return;
  }
  const char* printer = cupsGetDefault();
  if (!printer) throw Exception("Varsayılan yazıcı bulunamadı.");
  const std::string name = printer;  // the next CUPS call may reuse the buffer
  TemporaryFile job(PdfPage(image, pixelsPerInch, GeometryOf(name.c_str())));
  cups_option_t* options = nullptr;
  int count = cupsAddOption("print-scaling", "none", 0, &options);  // one pixel, one pixel's size
  // An empty title becomes "Form"; cupsPrintFile returns job id 0 on failure.
  const int id = cupsPrintFile(name.c_str(), job.Path().c_str(), title.empty() ? "Form" : title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (id == 0) throw Exception("Yazdırılamadı: " + std::string(cupsLastErrorString()));
}
