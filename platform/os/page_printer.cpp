#include "page_printer.h"

#include <cups/cups.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace os {
namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// Numbers in the PDF are written the same whatever the user's locale says about commas.
std::string Num(double value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  return std::string(buffer, result.ptr);
}

std::string Deflate(const std::vector<unsigned char>& data) {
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
    offsets_.resize(std::max<std::size_t>(offsets_.size(), number + 1));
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
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_[i]);
      out_ += line;
    }
    out_ += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + std::to_string(root) +
            " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::move(out_);
  }

 private:
  std::string out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets_{0};
};

// CUPS measures paper in hundredths of a millimetre.
double Points(int hundredthsOfMm) { return std::max(0, hundredthsOfMm) / 100.0 * kPointsPerMm; }

int IntegerIn(ipp_t* collection, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
  return attribute ? ippGetInteger(attribute, 0) : 0;
}

// A media-col value: {media-size={x-dimension y-dimension} media-left-margin media-top-margin ...};
// the paper is named by its size.
bool ReadMediaCol(ipp_attribute_t* mediaCol, PageGeometry& page) {
  if (!mediaCol || ippGetValueTag(mediaCol) != IPP_TAG_BEGIN_COLLECTION) return false;
  ipp_t* col = ippGetCollection(mediaCol, 0);
  ipp_attribute_t* size = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION);
  if (!size) return false;
  const int width = IntegerIn(ippGetCollection(size, 0), "x-dimension");
  const int height = IntegerIn(ippGetCollection(size, 0), "y-dimension");
  if (width <= 0 || height <= 0) return false;
  page.width = Points(width);
  page.height = Points(height);
  page.printableLeft = Points(IntegerIn(col, "media-left-margin"));
  page.printableTop = Points(IntegerIn(col, "media-top-margin"));
  if (pwg_media_t* named = pwgMediaForSize(width, height)) page.media = named->pwg;
  return true;
}

// The paper named `media` as the queue describes it, margins included; false for no name.
bool ReadNamedMedia(cups_dest_t* dest, cups_dinfo_t* info, const std::string& media, PageGeometry& page) {
  cups_size_t size{};
  if (media.empty() ||
      !cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, media.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size) ||
      size.width <= 0 || size.length <= 0)
    return false;
  page.width = Points(size.width);
  page.height = Points(size.length);
  page.printableLeft = Points(size.left);
  page.printableTop = Points(size.top);
  page.media = media;
  return true;
}

bool SameSize(const std::string& media, const PageGeometry& page) {
  const pwg_media_t* named = pwgMediaForPWG(media.c_str());
  return named && std::abs(Points(named->width) - page.width) < 2 && std::abs(Points(named->length) - page.height) < 2;
}

// A paper the destination names (the user's lpoptions, the queue's media option) wins; else the
// queue's media-default, with the margins of its media-col-default when that is the same paper (a
// queue may leave the two out of step, or media-default empty). cupsGetDestMediaDefault is not
// asked: without a media option it answers Letter whatever the queue holds.
bool ReadDefaultMedia(cups_dest_t* dest, cups_dinfo_t* info, PageGeometry& page) {
  const char* chosen = cupsGetOption("media", dest->num_options, dest->options);  // may be set but empty
  if (chosen && ReadNamedMedia(dest, info, chosen, page)) return true;
  ipp_attribute_t* media = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media");
  const char* named = media ? ippGetString(media, 0, nullptr) : nullptr;
  const std::string name = named ? named : "";
  PageGeometry queue;
  if (ReadMediaCol(cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media-col"), queue) &&
      (name.empty() || SameSize(name, queue))) {
    page = queue;
    if (!name.empty()) page.media = name;
    return true;
  }
  return ReadNamedMedia(dest, info, name, page);
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  file.close();
  if (!file) throw PrintError("Yazdırılacak sayfa yazılamadı: " + path);
}

// Removes the job's file once CUPS has taken it.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& data) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuv-print-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw PrintError("Yazdırılacak sayfa için geçici dosya açılamadı.");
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

PageGeometry PageGeometry::A4() { return {210 * kPointsPerMm, 297 * kPointsPerMm, 0, 0, {}}; }

PageGeometry PrinterPage(const std::string& printer) {
  PageGeometry page;
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
  if (!dest) return PageGeometry::A4();
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  const bool known = info && ReadDefaultMedia(dest, info, page);
  if (info) cupsFreeDestInfo(info);
  cupsFreeDests(1, dest);
  return known ? page : PageGeometry::A4();
}

std::string PdfPage(const RgbImage& image, int pixelsPerInch, const PageGeometry& page) {
  const double scale = 72.0 / (pixelsPerInch > 0 ? pixelsPerInch : 96);
  const double width = image.width * scale, height = image.height * scale;
  // PDF counts upwards from the sheet's bottom-left corner.
  const double x = page.printableLeft, y = page.height - page.printableTop - height;
  PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(page.width) + " " + Num(page.height) +
                    "] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>");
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
    throw PrintError("Yazdırılacak bir görüntü yok.");
  if (const char* file = std::getenv("ZUV_PRINT_FILE"); file && *file) {
    WriteFile(file, PdfPage(image, pixelsPerInch, PageGeometry::A4()));
    return;
  }
  const char* printer = cupsGetDefault();
  if (!printer) throw PrintError("Varsayılan yazıcı bulunamadı.");
  const std::string name = printer;  // the next CUPS call may reuse the buffer
  const PageGeometry page = PrinterPage(name);
  TemporaryFile job(PdfPage(image, pixelsPerInch, page));
  cups_option_t* options = nullptr;
  int count = cupsAddOption("print-scaling", "none", 0, &options);  // one pixel, one pixel's size
  if (!page.media.empty()) count = cupsAddOption("media", page.media.c_str(), count, &options);
  const int id = cupsPrintFile(name.c_str(), job.Path().c_str(), title.empty() ? "Form" : title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (id == 0) throw PrintError("Yazdırılamadı: " + std::string(cupsLastErrorString()));
}

}  // namespace os
