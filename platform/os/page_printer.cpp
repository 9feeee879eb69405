#include "page_printer.h"

#include <cups/cups.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/sysutils/sysutils.h"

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

// --- Messages: what happened and what to do, in the user's words; CUPS's own text only after it.

constexpr const char* kServiceDown =
    "Yazdırma hizmetine ulaşılamadı. Yazdırma hizmetini (CUPS) başlatıp yeniden deneyin.";
constexpr const char* kServiceSilent =
    "Yazdırma hizmeti yanıt vermiyor. Yazdırma hizmetini (CUPS) yeniden başlatıp tekrar deneyin.";
constexpr const char* kNoPrinter =
    "Varsayılan yazıcı bulunamadı. Yazıcı ayarlarından var olan bir yazıcıyı varsayılan seçin.";

std::string WithDetail(const std::string& message, const std::string& detail) {
  return detail.empty() ? message : message + "\nAyrıntı: " + detail;
}

std::string NotAccepting(const std::string& printer) {
  return "\"" + printer + "\" yazıcısı şu an iş kabul etmiyor. Başka bir yazıcı seçin ya da bu yazıcıyı " +
         "yeniden iş alır duruma getirin.";
}

std::string Stopped(const std::string& printer) {
  return "\"" + printer + "\" yazıcısı durdurulmuş. Sayfa yazdırma sırasında bekliyor; yazıcı yeniden " +
         "başlatılınca basılacak.";
}

// One connection to the print server for one print. Every wait for an answer is cut short after a
// few silent seconds, so that a server that takes the connection and never answers cannot hold the
// print, and with it the window, for minutes (CUPS's own connection waits a minute per try).
class PrintServer {
 public:
  static constexpr int kConnectMs = 3000;
  static constexpr double kSilenceSeconds = 3;

  PrintServer()
      : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr)) {
    if (!http_) throw PrintError(WithDetail(kServiceDown, cupsLastErrorString()));
    httpSetTimeout(http_, kSilenceSeconds, &PrintServer::GiveUp, this);
  }
  ~PrintServer() { httpClose(http_); }
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  http_t* Http() const { return http_; }

  // The user's message for the request that just failed on `printer` (empty before one is known).
  [[noreturn]] void Fail(const std::string& printer) const {
    if (silent_) throw PrintError(kServiceSilent);
    const std::string detail = cupsLastErrorString();
    switch (cupsLastError()) {
      case IPP_STATUS_ERROR_NOT_FOUND:
        throw PrintError(WithDetail(kNoPrinter, detail));
      case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        throw PrintError(WithDetail(NotAccepting(printer), detail));
      case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        throw PrintError(WithDetail(kServiceDown, detail));
      default:
        throw PrintError(WithDetail("Yazdırılamadı.", detail));
    }
  }

 private:
  static int GiveUp(http_t*, void* server) {
    static_cast<PrintServer*>(server)->silent_ = true;
    return 0;
  }

  http_t* http_;
  bool silent_ = false;
};

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// --- Paper

// A paper size in CUPS's units and its PWG name.
struct Paper {
  int width = 0, length = 0;
  std::string name;
};

std::string Capitalized(const std::string& name) {
  std::string text = LowerCase(name);
  if (!text.empty()) text[0] = UpperCase(text.substr(0, 1))[0];
  return text;
}

// The size a paper's name gives: a PWG name ("na_legal_8.5x14in", "custom_150x200mm_150x200mm"), a
// legacy one ("na-legal") or a PPD one ("Legal", "A4"), the last in any case as users write them.
// Copied at once: for names outside CUPS's table the answer lives in a buffer the next lookup reuses.
std::optional<Paper> PaperNamed(const std::string& name) {
  if (name.empty()) return std::nullopt;
  const pwg_media_t* found = name.find('_') != std::string::npos ? pwgMediaForPWG(name.c_str()) : nullptr;
  for (const std::string& ppd : {name, Capitalized(name), UpperCase(name)})
    if (!found) found = pwgMediaForPPD(ppd.c_str());
  if (!found) found = pwgMediaForLegacy(name.c_str());
  if (!found || found->width <= 0 || found->length <= 0) return std::nullopt;
  return Paper{found->width, found->length, found->pwg};
}

// The first size named in a media value, which may also name a tray or a type ("Legal,Tray1").
std::optional<Paper> PaperInMediaValue(const char* value) {
  std::string list = value ? value : "";
  for (std::size_t from = 0; from <= list.size();) {
    const std::size_t comma = std::min(list.find(',', from), list.size());
    if (auto paper = PaperNamed(list.substr(from, comma - from))) return paper;
    from = comma + 1;
  }
  return std::nullopt;
}

PageGeometry OnSheet(const Paper& paper, int left, int top) {
  return {Points(paper.width), Points(paper.length), Points(left), Points(top), paper.name};
}

// The widest margin the queue knows on one side, for paper it does not list.
int WidestMargin(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const char* side) {
  int widest = 0;
  if (ipp_attribute_t* supported = cupsFindDestSupported(http, dest, info, side))
    for (int i = 0; i < ippGetCount(supported); ++i) widest = std::max(widest, ippGetInteger(supported, i));
  return widest;
}

// The paper as the queue prints on it: its size from its name, its margins from the queue's entry
// for that size (the widest the queue knows when it has none). The queue is never asked by name:
// CUPS's answer to a name it parses itself can come from a buffer that building its paper list
// overwrote (a fresh process was told "custom_17x11in" for Letter).
PageGeometry OnQueue(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const Paper& paper) {
  cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);  // builds the list first
  cups_size_t size{};
  if (cupsGetDestMediaBySize(http, dest, info, paper.width, paper.length, CUPS_MEDIA_FLAGS_DEFAULT, &size))
    return OnSheet(paper, size.left, size.top);
  return OnSheet(paper, WidestMargin(http, dest, info, "media-left-margin"),
                 WidestMargin(http, dest, info, "media-top-margin"));
}

int IntegerIn(ipp_t* collection, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
  return attribute ? ippGetInteger(attribute, 0) : 0;
}

// A media-col value: {media-size={x-dimension y-dimension} media-left-margin media-top-margin ...};
// the paper is named by its size.
std::optional<PageGeometry> ReadMediaCol(ipp_attribute_t* mediaCol) {
  if (!mediaCol || ippGetValueTag(mediaCol) != IPP_TAG_BEGIN_COLLECTION) return std::nullopt;
  ipp_t* col = ippGetCollection(mediaCol, 0);
  ipp_attribute_t* size = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION);
  if (!size) return std::nullopt;
  ipp_t* dimensions = ippGetCollection(size, 0);
  Paper paper{IntegerIn(dimensions, "x-dimension"), IntegerIn(dimensions, "y-dimension"), {}};
  if (paper.width <= 0 || paper.length <= 0) return std::nullopt;
  if (pwg_media_t* named = pwgMediaForSize(paper.width, paper.length)) paper.name = named->pwg;
  return OnSheet(paper, IntegerIn(col, "media-left-margin"), IntegerIn(col, "media-top-margin"));
}

// The user's paper for this destination (lpoptions' media, or PageSize for a PPD queue), else the
// queue's media-default, else its media-col-default (a queue may leave media-default empty), else
// A4 from the corner. cupsGetDestMediaDefault is not asked: without a media option it answers
// Letter whatever the queue holds.
PageGeometry DestinationPage(http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  for (const char* option : {"media", "PageSize"})
    if (auto paper = PaperInMediaValue(cupsGetOption(option, dest->num_options, dest->options)))
      return OnQueue(http, dest, info, *paper);
  ipp_attribute_t* media = cupsFindDestDefault(http, dest, info, "media");
  if (auto paper = PaperInMediaValue(media ? ippGetString(media, 0, nullptr) : nullptr))
    return OnQueue(http, dest, info, *paper);
  if (auto page = ReadMediaCol(cupsFindDestDefault(http, dest, info, "media-col"))) return *page;
  return PageGeometry::A4();
}

// The destination CUPS itself prints on when none is named: $PRINTER or $LPDEST, the user's
// lpoptions default, the server's default (cupsGetDefault asks only the last).
struct Destination {
  std::unique_ptr<cups_dest_t, DestDeleter> dest;
  std::unique_ptr<cups_dinfo_t, InfoDeleter> info;
  PrintTarget target;
};

Destination FindDestination(const PrintServer& server) {
  Destination found;
  found.dest.reset(cupsGetNamedDest(server.Http(), nullptr, nullptr));
  if (!found.dest) server.Fail({});
  found.target.printer = found.dest->name;
  found.info.reset(cupsCopyDestInfo(server.Http(), found.dest.get()));
  if (!found.info) server.Fail(found.target.printer);
  found.target.page = DestinationPage(server.Http(), found.dest.get(), found.info.get());
  return found;
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  file.close();
  if (!file) throw PrintError("Yazdırılacak sayfa yazılamadı: " + path);
}

}  // namespace

PageGeometry PageGeometry::A4() { return {210 * kPointsPerMm, 297 * kPointsPerMm, 0, 0, {}}; }

std::optional<PageGeometry> PaperOfName(const std::string& name) {
  if (auto paper = PaperNamed(name)) return OnSheet(*paper, 0, 0);
  return std::nullopt;
}

PrintTarget DefaultPrintTarget() {
  PrintServer server;
  return FindDestination(server).target;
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

namespace {

bool IsStopped(const cups_dest_t* dest) {
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  return state && std::atoi(state) == IPP_PSTATE_STOPPED;
}

// One job of one PDF document, sent on the server's own bounded connection.
void SendJob(const PrintServer& server, const Destination& to, const std::string& pdf, const std::string& title) {
  cups_dest_t* dest = to.dest.get();
  cups_dinfo_t* info = to.info.get();
  cups_option_t* options = nullptr;
  int count = cupsAddOption("print-scaling", "none", 0, &options);  // one pixel, one pixel's size
  if (!to.target.page.media.empty()) count = cupsAddOption("media", to.target.page.media.c_str(), count, &options);
  int job = 0;
  const ipp_status_t created = cupsCreateDestJob(server.Http(), dest, info, &job, title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (created > IPP_STATUS_OK_CONFLICTING || job <= 0) server.Fail(to.target.printer);
  if (cupsStartDestDocument(server.Http(), dest, info, job, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1) !=
          HTTP_STATUS_CONTINUE ||
      cupsWriteRequestData(server.Http(), pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE ||
      cupsFinishDestDocument(server.Http(), dest, info) > IPP_STATUS_OK_CONFLICTING)
    server.Fail(to.target.printer);
}

}  // namespace

void PrintImage(const RgbImage& image, int pixelsPerInch, const std::string& title) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3)
    throw PrintError("Yazdırılacak bir görüntü yok.");
  if (const char* file = std::getenv("ZUV_PRINT_FILE"); file && *file) {
    WriteFile(file, PdfPage(image, pixelsPerInch, PageGeometry::A4()));
    return;
  }
  PrintServer server;
  const Destination to = FindDestination(server);
  SendJob(server, to, PdfPage(image, pixelsPerInch, to.target.page), title.empty() ? "Form" : title);
  // The server took the job but holds it: the user would otherwise wait for a page that never comes.
  if (IsStopped(to.dest.get())) throw PrintError(Stopped(to.target.printer));
}

}  // namespace os
