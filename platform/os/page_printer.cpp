#include "page_printer.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <zlib.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/sysutils/aside.h"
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
constexpr const char* kServiceLost =
    "Yazdırma hizmeti yazdırma sırasında yanıt vermez oldu; durmuş ya da yeniden başlamış olabilir. "
    "Sayfa basılmadı: biraz bekleyip yeniden deneyin.";
constexpr const char* kLoginAsked =
    "Yazdırma hizmeti bu yazıcı için kullanıcı adı ve parola istiyor; bu program parola veremez. Yazıcının "
    "yöneticisinden parolasız yazdırma izni isteyin ya da parola istemeyen bir yazıcıyı varsayılan seçin.";
constexpr const char* kNoPrinter =
    "Varsayılan yazıcı bulunamadı. Yazıcı ayarlarından var olan bir yazıcıyı varsayılan seçin.";

std::string WithDetail(const std::string& message, const std::string& detail) {
  return detail.empty() ? message : message + "\nAyrıntı: " + detail;
}

using Clock = std::chrono::steady_clock;
constexpr auto kPrintLimit = std::chrono::seconds(20);

std::string TooSlow() {
  return "Yazdırma hizmeti çok yavaş yanıt veriyor: sayfa " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kPrintLimit).count()) +
         " saniyede gönderilemedi. Yazdırma hizmetini (CUPS) yeniden başlatıp tekrar deneyin.";
}

std::string NotAccepting(const std::string& printer) {
  return "\"" + printer + "\" yazıcısı şu an iş kabul etmiyor. Başka bir yazıcı seçin ya da bu yazıcıyı " +
         "yeniden iş alır duruma getirin.";
}

std::string Stopped(const std::string& printer) {
  return "\"" + printer + "\" yazıcısı durdurulmuş. Sayfa yazdırma sırasında bekliyor; yazıcı yeniden " +
         "başlatılınca basılacak.";
}

std::string Held(const std::string& printer) {
  return "\"" + printer + "\" yazıcısı işleri bekletiyor. Sayfa yazdırma sırasında bekliyor; iş serbest " +
         "bırakılınca basılacak.";
}

std::string MembersStopped(const std::string& printerClass) {
  return "\"" + printerClass + "\" yazıcı sınıfındaki yazıcıların hepsi durdurulmuş. Sayfa yazdırma sırasında " +
         "bekliyor; içlerinden biri yeniden başlatılınca basılacak.";
}

// What a print shares with the threads that wait for it and watch its clock. A print cancelled or
// out of time has its connection shut there and then: that ends any wait inside CUPS at once, also
// on a server dripping its answer, which CUPS's own silence limit never notices. After a failure
// the print may go on briefly to cancel its job, on a time of its own that the user's cancel does
// not cut.
class PrintWatch {
 public:
  explicit PrintWatch(Clock::time_point deadline) : deadline_(deadline) {}

  // The user's: on the waiting thread.
  void Cancel() { cancelled_ = true; }

  // Every few milliseconds, on the watching thread.
  void Enforce() {
    if (!Stopped()) return;
    std::atomic_ref<int>(connectCancel_).store(1);
    std::lock_guard lock(mutex_);
    // Read while CUPS may be connecting anew on the print thread: the number it has just given up
    // is the one its next socket takes (nothing else in the programs opens sockets during a print),
    // so whichever is read, this print's connection is the one shut.
    if (http_)
      if (const int fd = httpGetFd(http_); fd >= 0) shutdown(fd, SHUT_RDWR);
  }

  // On the print thread.
  bool Cancelled() const { return cancelled_ && !cleanup_; }
  bool TimeUp() const { return Clock::now() >= deadline_.load(); }
  bool Stopped() const { return Cancelled() || TimeUp(); }
  Clock::time_point Deadline() const { return deadline_; }
  int* ConnectCancel() { return cleanup_ ? nullptr : &connectCancel_; }
  void Watch(http_t* http) {
    std::lock_guard lock(mutex_);
    http_ = http;
  }
  // The rest of the print only cancels its unfinished job, within `limit`.
  void StartCleanup(Clock::duration limit) {
    deadline_ = Clock::now() + limit;
    cleanup_ = true;
  }

 private:
  std::atomic<Clock::time_point> deadline_;
  std::atomic<bool> cancelled_ = false;
  std::atomic<bool> cleanup_ = false;
  alignas(std::atomic_ref<int>::required_alignment) int connectCancel_ = 0;  // CUPS's connect reads it
  std::mutex mutex_;
  http_t* http_ = nullptr;
};

// Enforces a watch every few milliseconds for as long as it lives, on a thread of its own: the
// waiting thread may be held in a dialog's loop meanwhile.
class WatchThread {
 public:
  explicit WatchThread(PrintWatch& watch)
      : thread_([&watch](std::stop_token stop) {
          for (; !stop.stop_requested(); std::this_thread::sleep_for(std::chrono::milliseconds(20))) watch.Enforce();
        }) {}

 private:
  std::jthread thread_;
};

// One connection to the print server for one print. CUPS's own waits last a minute per try, and a
// server asking for a password would have CUPS ask on the terminal: here a wait ends after a few
// silent seconds or when the watch stops the print, and no password is ever given.
class PrintServer {
 public:
  static constexpr int kConnectMs = 3000;
  static constexpr double kSilenceSeconds = 3;

  explicit PrintServer(PrintWatch& watch) : watch_(watch) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectMs(),
                         watch.ConnectCancel());
    if (!http_) {
      Check();
      throw PrintError(WithDetail(kServiceDown, cupsLastErrorString()));
    }
    httpSetTimeout(http_, kSilenceSeconds, &PrintServer::GiveUp, this);
    cupsSetPasswordCB2(&PrintServer::DeclinePassword, this);  // CUPS keeps it per thread
    watch_.Watch(http_);
  }
  ~PrintServer() {
    watch_.Watch(nullptr);
    httpClose(http_);
    cupsSetPasswordCB2(&PrintServer::DeclinePassword, nullptr);
  }
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  http_t* Http() const { return http_; }

  // Ends the print when the user or the clock ended it, or the server fell silent.
  void Check() const {
    if (watch_.Cancelled()) throw PrintCancelled();
    if (silent_) throw PrintError(kServiceSilent);
    if (watch_.TimeUp()) throw PrintError(TooSlow());
  }

  // The user's message for the request that just failed on `printer` (empty before one is known).
  [[noreturn]] void Fail(const std::string& printer) const {
    Check();
    const std::string detail = cupsLastErrorString();
    if (loginAsked_) throw PrintError(WithDetail(kLoginAsked, detail));
    if (Lost()) throw PrintError(WithDetail(kServiceLost, LostDetail()));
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
  int ConnectMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(watch_.Deadline() - Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 1, kConnectMs));
  }

  // The connection broke, or carried no answer one could read, under the request.
  bool Lost() const { return httpGetStatus(http_) == HTTP_STATUS_ERROR || httpError(http_) != 0; }

  // What broke it: CUPS's words when they tell (they may still be the last request's
  // "successful-ok", or "Success"), else the connection's.
  std::string LostDetail() const {
    const std::string words = cupsLastErrorString();
    if (cupsLastError() > IPP_STATUS_OK_CONFLICTING && words != "Success") return words;
    const int error = httpError(http_);
    return error ? std::strerror(error) : "";
  }

  // CUPS asks after each silent wait whether to wait on; a print stopped by its watch is not silent.
  static int GiveUp(http_t*, void* self) {
    auto& server = *static_cast<PrintServer*>(self);
    if (!server.watch_.Stopped()) server.silent_ = true;
    return 0;
  }

  static const char* DeclinePassword(const char*, http_t*, const char*, const char*, void* self) {
    if (self) static_cast<PrintServer*>(self)->loginAsked_ = true;
    return nullptr;
  }

  PrintWatch& watch_;
  http_t* http_ = nullptr;
  bool silent_ = false;
  bool loginAsked_ = false;
};

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// --- Paper

// A paper size in CUPS's units, its name as the job gives it and as the user knows it.
struct Paper {
  int width = 0, length = 0;
  std::string name;
  std::string shown;
};

// In CUPS's units.
struct Margins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A queue as CUPS describes it.
struct Queue {
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
};

std::string Capitalized(const std::string& name) {
  std::string text = LowerCase(name);
  if (!text.empty()) text[0] = UpperCase(text.substr(0, 1))[0];
  return text;
}

// The name users know a size by ("Letter" also for oe_letter_8.5x11in); none for a size of no name.
std::string CommonName(int width, int length) {
  const pwg_media_t* common = pwgMediaForSize(width, length);
  if (!common || !common->ppd || std::string_view(common->pwg).starts_with("custom_")) return {};
  return common->ppd;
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
  Paper paper{found->width, found->length, found->pwg, {}};
  paper.shown = CommonName(paper.width, paper.length);
  return paper;
}

// The words of a media value, which may name a tray or a type besides the size ("Legal,Tray1").
std::vector<std::string> MediaWords(const std::string& value) {
  std::vector<std::string> words;
  for (std::size_t from = 0; from <= value.size();) {
    const std::size_t comma = std::min(value.find(',', from), value.size());
    if (comma > from) words.push_back(value.substr(from, comma - from));
    from = comma + 1;
  }
  return words;
}

// The first size named in a media value.
std::optional<Paper> PaperInMediaValue(const char* value) {
  for (const std::string& word : MediaWords(value ? value : ""))
    if (auto paper = PaperNamed(word)) return paper;
  return std::nullopt;
}

PageGeometry OnSheet(const Paper& paper, const Margins& margins) {
  PageGeometry page;
  page.width = Points(paper.width);
  page.height = Points(paper.length);
  page.printableLeft = Points(margins.left);
  page.printableTop = Points(margins.top);
  page.rightMargin = Points(margins.right);
  page.bottomMargin = Points(margins.bottom);
  page.media = paper.name;
  page.paperName = paper.shown;
  return page;
}

// The widest margins the queue knows, for paper it does not list.
Margins WidestMargins(http_t* http, const Queue& queue) {
  auto widest = [&](const char* side) {
    int margin = 0;
    if (ipp_attribute_t* supported = cupsFindDestSupported(http, queue.dest, queue.info, side))
      for (int i = 0; i < ippGetCount(supported); ++i) margin = std::max(margin, ippGetInteger(supported, i));
    return margin;
  };
  return {widest("media-left-margin"), widest("media-top-margin"), widest("media-right-margin"),
          widest("media-bottom-margin")};
}

// The paper as the queue prints on it: its size and margins from the queue's entry for the size
// its name gives (a driver's A5 may be 421 pt wide, not 419.5: the page must be the sheet, or the
// server centres it), else that size with the widest margins the queue knows. The queue is never
// asked by name: CUPS's answer to a name it parses itself can come from a buffer that building its
// paper list overwrote (a fresh process was told "custom_17x11in" for Letter).
PageGeometry OnQueue(http_t* http, const Queue& queue, Paper paper) {
  cupsGetDestMediaCount(http, queue.dest, queue.info, CUPS_MEDIA_FLAGS_DEFAULT);  // builds the list first
  cups_size_t size{};
  if (!cupsGetDestMediaBySize(http, queue.dest, queue.info, paper.width, paper.length, CUPS_MEDIA_FLAGS_DEFAULT,
                              &size))
    return OnSheet(paper, WidestMargins(http, queue));
  paper.width = size.width;
  paper.length = size.length;
  return OnSheet(paper, {size.left, size.top, size.right, size.bottom});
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
  Paper paper{IntegerIn(dimensions, "x-dimension"), IntegerIn(dimensions, "y-dimension"), {}, {}};
  if (paper.width <= 0 || paper.length <= 0) return std::nullopt;
  if (pwg_media_t* named = pwgMediaForSize(paper.width, paper.length)) paper.name = named->pwg;
  paper.shown = CommonName(paper.width, paper.length);
  return OnSheet(paper, {IntegerIn(col, "media-left-margin"), IntegerIn(col, "media-top-margin"),
                         IntegerIn(col, "media-right-margin"), IntegerIn(col, "media-bottom-margin")});
}

// CUPS calls its PPD functions deprecated, yet a PPD queue's own names are in its PPD alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// The queue's PPD, read only when the user names a paper CUPS does not know: the driver's own sizes
// ("Kupon") and its trays and media types are named there alone. A driverless queue has none.
class QueuePpd {
 public:
  QueuePpd(const PrintServer& server, const Queue& queue) : server_(server), queue_(queue) {}
  ~QueuePpd() {
    if (ppd_) ppdClose(ppd_);
  }
  QueuePpd(const QueuePpd&) = delete;
  QueuePpd& operator=(const QueuePpd&) = delete;

  ppd_file_t* Get() {
    if (!read_) ppd_ = Read();
    read_ = true;
    return ppd_;
  }

 private:
  struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
  };

  // The server's copy, fetched on the print's own bounded connection.
  ppd_file_t* Read() const {
    const cups_dest_t* dest = queue_.dest;
    const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (!uri || httpSeparateURI(HTTP_URI_CODING_NONE, uri, scheme, sizeof scheme, user, sizeof user, host,
                                sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
      return nullptr;
    const std::unique_ptr<FILE, FileCloser> file(std::tmpfile());
    if (!file) return nullptr;
    const std::string ppd = std::string(resource) + ".ppd";
    const http_status_t status = cupsGetFd(server_.Http(), ppd.c_str(), fileno(file.get()));
    if (status == HTTP_STATUS_NOT_FOUND) return nullptr;
    if (status != HTTP_STATUS_OK) server_.Fail(dest->name);
    std::rewind(file.get());
    return ppdOpen(file.get());
  }

  const PrintServer& server_;
  Queue queue_;
  ppd_file_t* ppd_ = nullptr;
  bool read_ = false;
};

// A size of the queue's PPD by its name, in any case, with the margins its imageable area leaves.
std::optional<PageGeometry> PpdPaper(ppd_file_t* ppd, const std::string& name) {
  const ppd_size_t* size = ppd ? ppdPageSize(ppd, name.c_str()) : nullptr;
  if (!size || size->width <= 0 || size->length <= 0) return std::nullopt;
  PageGeometry page;
  page.width = size->width;
  page.height = size->length;
  page.printableLeft = size->left;
  page.printableTop = size->length - size->top;
  page.rightMargin = size->width - size->right;
  page.bottomMargin = size->bottom;
  page.paperName = page.media = size->name;  // the server knows the PPD's own names too
  return page;
}

// Whether a word of a media value names one of the queue's trays or media types rather than a size.
bool NamesTrayOrType(http_t* http, const Queue& queue, QueuePpd& ppd, const std::string& word) {
  for (const char* option : {"media-source", "media-type"})
    if (ipp_attribute_t* supported = cupsFindDestSupported(http, queue.dest, queue.info, option))
      for (int i = 0; i < ippGetCount(supported); ++i)
        if (const char* value = ippGetString(supported, i, nullptr); value && SameText(value, word)) return true;
  if (ppd_file_t* file = ppd.Get())
    for (const char* option : {"InputSlot", "MediaType"})
      if (ppd_option_t* choices = ppdFindOption(file, option); choices && ppdFindChoice(choices, word.c_str()))
        return true;
  return false;
}

#pragma GCC diagnostic pop

std::string UnknownPaper(const std::string& paper, const std::string& printer) {
  return "\"" + printer + "\" yazıcısı seçilen \"" + paper + "\" kâğıdını tanımıyor; sayfa yazdırılmadı. " +
         "Yazıcı ayarlarından bu yazıcının tanıdığı bir kâğıt seçin.";
}

// Whether the queue prints on paper of this size: it lists the size, or takes custom sizes that
// wide and long, or lists nothing to tell by. A job naming another paper comes out on the queue's
// default one.
bool QueueTakes(http_t* http, const Queue& queue, const Paper& paper) {
  ipp_attribute_t* supported = cupsFindDestSupported(http, queue.dest, queue.info, "media");
  cups_size_t size{};
  if (!supported || cupsGetDestMediaBySize(http, queue.dest, queue.info, paper.width, paper.length,
                                           CUPS_MEDIA_FLAGS_DEFAULT, &size))
    return true;
  std::optional<Paper> smallest, largest;
  for (int i = 0; i < ippGetCount(supported); ++i) {
    const std::string_view name = ippGetString(supported, i, nullptr);
    if (name.starts_with("custom_min_")) smallest = PaperNamed(std::string(name));
    if (name.starts_with("custom_max_")) largest = PaperNamed(std::string(name));
  }
  return smallest && largest && smallest->width <= paper.width && paper.width <= largest->width &&
         smallest->length <= paper.length && paper.length <= largest->length;
}

// The paper the user chose with `value` (lpoptions' media or PageSize); none when it names only a
// tray or a type. A paper the queue does not know stops the print: any other would move or cut
// the page.
std::optional<PageGeometry> UsersPaper(const PrintServer& server, const Queue& queue, QueuePpd& ppd,
                                       const std::string& printer, const char* value) {
  const std::vector<std::string> words = MediaWords(value);
  for (const std::string& word : words)
    if (auto paper = PaperNamed(word)) {
      if (!QueueTakes(server.Http(), queue, *paper)) throw PrintError(UnknownPaper(word, printer));
      return OnQueue(server.Http(), queue, *paper);
    }
  for (const std::string& word : words)
    if (auto page = PpdPaper(ppd.Get(), word)) return page;
  for (const std::string& word : words)
    if (!NamesTrayOrType(server.Http(), queue, ppd, word)) throw PrintError(UnknownPaper(word, printer));
  return std::nullopt;
}

// The destination CUPS itself prints on when none is named: $PRINTER or $LPDEST, the user's
// lpoptions default, the server's default (cupsGetDefault asks only the last).
struct Destination {
  std::unique_ptr<cups_dest_t, DestDeleter> dest;
  std::unique_ptr<cups_dinfo_t, InfoDeleter> info;
  PrintTarget target;
};

const char* DefaultMedia(http_t* http, const Queue& queue) {
  ipp_attribute_t* media = cupsFindDestDefault(http, queue.dest, queue.info, "media");
  return media ? ippGetString(media, 0, nullptr) : nullptr;
}

// The paper a job on `to` is printed on, with the margins of `printer`, the queue that prints it:
// the user's choice for the destination (lpoptions' PageSize, which the queue's driver puts before
// any media, or media), else the destination's media-default, else the printer's, else its
// media-col-default (a queue may leave media-default empty), else A4 from the corner.
// cupsGetDestMediaDefault is not asked: without a media option it answers Letter whatever the
// queue holds.
PageGeometry DestinationPage(const PrintServer& server, const Destination& to, const Queue& printer) {
  http_t* http = server.Http();
  cups_dest_t* dest = to.dest.get();
  const Queue destination{dest, to.info.get()};
  QueuePpd ppd(server, printer);
  for (const std::string_view option : {"PageSize", "media"}) {
    const char* value = cupsGetOption(option.data(), dest->num_options, dest->options);
    // The destination's options hold its media-default too: only a paper the user named is held to.
    const char* byQueue = option == "media" ? DefaultMedia(http, destination) : nullptr;
    if (value && !(byQueue && std::string_view(byQueue) == value))
      if (auto page = UsersPaper(server, printer, ppd, to.target.printer, value)) return *page;
  }
  for (const Queue& queue : {destination, printer})
    if (auto paper = PaperInMediaValue(DefaultMedia(http, queue))) return OnQueue(http, printer, *paper);
  if (auto page = ReadMediaCol(cupsFindDestDefault(http, printer.dest, printer.info, "media-col"))) return *page;
  return PageGeometry::A4();
}

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

bool IsClass(const cups_dest_t* dest) {
  const char* type = cupsGetOption("printer-type", dest->num_options, dest->options);
  return type && (std::atoi(type) & CUPS_PRINTER_CLASS);
}

// One attribute of a printer or a job as the server holds it now; no answer is an empty response.
Ipp Ask(const PrintServer& server, ipp_op_t operation, const std::string& printerUri, int job, const char* attribute) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
  if (job > 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, attribute);
  return Ipp(cupsDoRequest(server.Http(), request, "/"));
}

int EnumIn(const Ipp& response, const char* name) {
  ipp_attribute_t* attribute = response ? ippFindAttribute(response.get(), name, IPP_TAG_ENUM) : nullptr;
  return attribute ? ippGetInteger(attribute, 0) : 0;
}

// The first printer of a class (empty for a printer): the one whose paper its jobs print on. CUPS
// hands the class's jobs to whichever member is free; with members of different paper the first
// one's is as good a guess as any.
std::string FirstMember(const PrintServer& server, const cups_dest_t* dest) {
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  if (!IsClass(dest) || !uri) return {};
  const Ipp answer = Ask(server, IPP_OP_GET_PRINTER_ATTRIBUTES, uri, 0, "member-names");
  if (!answer || cupsLastError() > IPP_STATUS_OK_CONFLICTING) server.Fail(dest->name);
  ipp_attribute_t* names = ippFindAttribute(answer.get(), "member-names", IPP_TAG_NAME);
  const char* first = names ? ippGetString(names, 0, nullptr) : nullptr;
  return first ? first : "";
}

Destination FindDestination(const PrintServer& server) {
  Destination found;
  found.dest.reset(cupsGetNamedDest(server.Http(), nullptr, nullptr));
  if (!found.dest) server.Fail({});
  found.target.printer = found.dest->name;
  found.info.reset(cupsCopyDestInfo(server.Http(), found.dest.get()));
  if (!found.info) server.Fail(found.target.printer);
  Queue printer{found.dest.get(), found.info.get()};
  std::unique_ptr<cups_dest_t, DestDeleter> member;
  std::unique_ptr<cups_dinfo_t, InfoDeleter> memberInfo;
  if (const std::string name = FirstMember(server, found.dest.get()); !name.empty()) {
    member.reset(cupsGetNamedDest(server.Http(), name.c_str(), nullptr));
    if (member) memberInfo.reset(cupsCopyDestInfo(server.Http(), member.get()));
    if (!memberInfo) server.Fail(name);
    printer = {member.get(), memberInfo.get()};
  }
  found.target.page = DestinationPage(server, found, printer);
  return found;
}

// What of the picture lies beyond the printable area, in points to its right and below it. White
// prints nothing, so only the rest counts.
struct Overhang {
  double right = 0, below = 0;
};

double PointsPerPixel(int pixelsPerInch) { return 72.0 / (pixelsPerInch > 0 ? pixelsPerInch : 96); }

Overhang InkBeyond(const RgbImage& image, int pixelsPerInch, const PageGeometry& page) {
  int right = -1, bottom = -1;
  const unsigned char* pixel = image.pixels.data();
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x, pixel += 3)
      if ((pixel[0] & pixel[1] & pixel[2]) != 0xFF) {
        right = std::max(right, x);
        bottom = y;
      }
  if (right < 0) return {};
  const double scale = PointsPerPixel(pixelsPerInch);
  return {std::max(0.0, (right + 1) * scale - (page.width - page.printableLeft - page.rightMargin)),
          std::max(0.0, (bottom + 1) * scale - (page.height - page.printableTop - page.bottomMargin))};
}

// "105", "81,8": millimetres to a tenth, as Turkish writes them.
std::string Millimetres(double points) {
  const long tenths = std::lround(points / kPointsPerMm * 10);
  return std::to_string(tenths / 10) + (tenths % 10 ? "," + std::to_string(tenths % 10) : "");
}

std::string Cut(const PageGeometry& page, const Overhang& beyond) {
  // Whole millimetres, rounded up: moving the page by that much is enough.
  const auto mm = [](double points) { return std::to_string(static_cast<long>(std::ceil(points / kPointsPerMm))); };
  std::string lost;
  if (beyond.right > 0) lost = "sağdan " + mm(beyond.right) + " mm'si";
  if (beyond.below > 0) lost += (lost.empty() ? "alttan " : " ve alttan ") + mm(beyond.below) + " mm'si";
  const std::string paper = page.paperName.empty() ? "kâğıda" : "\"" + page.paperName + "\" kâğıdına";
  return WithDetail("Sayfa " + paper + " (" + Millimetres(page.width) + " × " + Millimetres(page.height) +
                        " mm) sığmıyor; yazdırılmadı. Daha büyük bir kâğıt seçin ya da basılacak olanı sol üst " +
                        "köşeye yaklaştırın.",
                    "Basılacak olanın " + lost + " yazıcının basabildiği alanın dışında kalıyor.");
}

// A page the paper would cut is not printed: the user could not tell what is missing from it.
void RefuseIfCut(const RgbImage& image, int pixelsPerInch, const PageGeometry& page) {
  constexpr double kSlack = 0.05;  // points: paper sizes come rounded to hundredths of a millimetre
  Overhang beyond = InkBeyond(image, pixelsPerInch, page);
  if (beyond.right <= kSlack) beyond.right = 0;
  if (beyond.below <= kSlack) beyond.below = 0;
  if (beyond.right > 0 || beyond.below > 0) throw PrintError(Cut(page, beyond));
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  file.close();
  if (!file) throw PrintError("Yazdırılacak sayfa yazılamadı: " + path);
}

}  // namespace

PageGeometry PageGeometry::A4() { return {210 * kPointsPerMm, 297 * kPointsPerMm, 0, 0, {}, 0, 0, "A4"}; }

std::optional<PageGeometry> PaperOfName(const std::string& name) {
  if (auto paper = PaperNamed(name)) return OnSheet(*paper, {});
  return std::nullopt;
}

PrintTarget DefaultPrintTarget() {
  PrintWatch watch(Clock::now() + kPrintLimit);
  PrintServer server(watch);
  return FindDestination(server).target;
}

std::string PdfPage(const RgbImage& image, int pixelsPerInch, const PageGeometry& page) {
  const double scale = PointsPerPixel(pixelsPerInch);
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

// A class prints on whichever of its printers is free; with every one stopped, none ever is.
bool EveryMemberStopped(const PrintServer& server, const std::string& classUri) {
  const Ipp members = Ask(server, IPP_OP_GET_PRINTER_ATTRIBUTES, classUri, 0, "member-uris");
  ipp_attribute_t* uris = members ? ippFindAttribute(members.get(), "member-uris", IPP_TAG_URI) : nullptr;
  if (!uris) return false;
  for (int i = 0; i < ippGetCount(uris); ++i) {
    const std::string member = ippGetString(uris, i, nullptr);
    if (EnumIn(Ask(server, IPP_OP_GET_PRINTER_ATTRIBUTES, member, 0, "printer-state"), "printer-state") !=
        IPP_PSTATE_STOPPED)
      return false;
  }
  return true;
}

// The server took the job but holds it: the user would otherwise wait for a page that never comes.
// Asked once the page is sent; a server that cannot tell leaves the page as printed.
void ReportHeldJob(const PrintServer& server, const Destination& to, int job) {
  const cups_dest_t* dest = to.dest.get();
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  const std::string& printer = to.target.printer;
  if (uri && EnumIn(Ask(server, IPP_OP_GET_JOB_ATTRIBUTES, uri, job, "job-state"), "job-state") == IPP_JSTATE_HELD)
    throw PrintError(Held(printer));
  if (IsStopped(dest)) throw PrintError(Stopped(printer));
  if (uri && IsClass(dest) && EveryMemberStopped(server, uri)) throw PrintError(MembersStopped(printer));
}

// A job made but not finished would wait in the queue for nothing. The print's own connection may
// be broken or shut, so the job is cancelled on one of its own; a server starting again refuses
// it for a moment. After the user's cancel only briefly: the window waits to close.
void CancelUnfinishedJob(PrintWatch& watch, const Destination& to, int job) {
  using namespace std::chrono_literals;
  watch.StartCleanup(watch.Cancelled() ? 500ms : 3s);
  while (!watch.TimeUp()) {
    try {
      PrintServer server(watch);
      const ipp_status_t status = cupsCancelDestJob(server.Http(), to.dest.get(), job);
      if (status <= IPP_STATUS_OK_CONFLICTING || httpGetStatus(server.Http()) != HTTP_STATUS_ERROR) return;
    } catch (const PrintError&) {
    }
    std::this_thread::sleep_for(200ms);
  }
}

// One job of one PDF document, sent on the server's own bounded connection; its number.
int SendJob(PrintWatch& watch, const PrintServer& server, const Destination& to, const std::string& pdf,
            const std::string& title) {
  cups_dest_t* dest = to.dest.get();
  cups_dinfo_t* info = to.info.get();
  cups_option_t* options = nullptr;
  int count = cupsAddOption("print-scaling", "none", 0, &options);  // one pixel, one pixel's size
  // One page per sheet, upright, whatever the queue's defaults: the picture is placed to the pixel.
  count = cupsAddOption("number-up", "1", count, &options);
  count = cupsAddOption("orientation-requested", "3", count, &options);
  if (!to.target.page.media.empty()) count = cupsAddOption("media", to.target.page.media.c_str(), count, &options);
  int job = 0;
  const ipp_status_t created = cupsCreateDestJob(server.Http(), dest, info, &job, title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (created > IPP_STATUS_OK_CONFLICTING || job <= 0) server.Fail(to.target.printer);
  try {
    // A connection lost before the answer leaves CUPS's last status as it was, a success maybe: the
    // answer's own is looked at too.
    if (cupsStartDestDocument(server.Http(), dest, info, job, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(server.Http(), pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE ||
        cupsFinishDestDocument(server.Http(), dest, info) > IPP_STATUS_OK_CONFLICTING ||
        httpGetStatus(server.Http()) != HTTP_STATUS_OK)
      server.Fail(to.target.printer);
  } catch (...) {
    CancelUnfinishedJob(watch, to, job);
    throw;
  }
  return job;
}

// On the print's own thread.
void PrintOnServer(PrintWatch& watch, const RgbImage& image, int pixelsPerInch, const std::string& title) {
  const PrintServer server(watch);
  const Destination to = FindDestination(server);
  server.Check();
  RefuseIfCut(image, pixelsPerInch, to.target.page);
  const int job = SendJob(watch, server, to, PdfPage(image, pixelsPerInch, to.target.page), title);
  ReportHeldJob(server, to, job);
}

}  // namespace

void PrintImage(const RgbImage& image, int pixelsPerInch, const std::string& title,
                const std::function<bool()>& cancelled) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3)
    throw PrintError("Yazdırılacak bir görüntü yok.");
  if (const char* file = std::getenv("ZUV_PRINT_FILE"); file && *file) {
    WriteFile(file, PdfPage(image, pixelsPerInch, PageGeometry::A4()));
    return;
  }
  // A thread of its own also reads the environment afresh: CUPS keeps what it read per thread.
  PrintWatch watch(Clock::now() + kPrintLimit);
  const WatchThread watching(watch);
  aside::Run([&] { PrintOnServer(watch, image, pixelsPerInch, title.empty() ? "Form" : title); },
             [&] {
               if (cancelled && cancelled()) watch.Cancel();
             });
}

}  // namespace os
