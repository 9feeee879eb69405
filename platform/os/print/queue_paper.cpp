#include "queue_paper.h"

#include <cups/ppd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "message.h"
#include "paper.h"
#include "platform/sysutils/sysutils.h"

namespace os::print {
namespace {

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

// The queue's entry for paper of this size, if it lists one. The list is built first: asked before
// it, CUPS "finds" any size of no standard name (a fresh process was given a 17 x 11 in custom
// entry for 140 x 180 mm).
bool ListedSize(http_t* http, const Queue& queue, const Paper& paper, cups_size_t& size) {
  cupsGetDestMediaCount(http, queue.dest, queue.info, CUPS_MEDIA_FLAGS_DEFAULT);
  return cupsGetDestMediaBySize(http, queue.dest, queue.info, paper.width, paper.length, CUPS_MEDIA_FLAGS_DEFAULT,
                                &size);
}

// The paper as the queue prints on it: its size and margins from the queue's entry for the size
// its name gives (a driver's A5 may be 421 pt wide, not 419.5: the page must be the sheet, or the
// server centres it), else that size with the widest margins the queue knows. The queue is never
// asked by name: CUPS's answer to a name it parses itself can come from a buffer that building its
// paper list overwrote (a fresh process was told "custom_17x11in" for Letter).
PageGeometry OnQueue(http_t* http, const Queue& queue, Paper paper) {
  cups_size_t size{};
  if (!ListedSize(http, queue, paper, size)) return OnSheet(paper, WidestMargins(http, queue));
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

// The queue's PPD, read once when first asked: the driver's own sizes ("Kupon", and the names the
// queue shows for the others) and its trays and media types are named there alone. A driverless
// queue has none.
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
  // The server knows the PPD's own names too.
  return PageGeometry{.width = size->width,
                      .height = size->length,
                      .printableLeft = size->left,
                      .printableTop = size->length - size->top,
                      .rightMargin = size->width - size->right,
                      .bottomMargin = size->bottom,
                      .media = size->name,
                      .paperName = size->name};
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

// The name the queue shows for the page's size ("Kupon"), as its PPD lists it: the page's own name
// when the PPD lists the size under it too ("Letter", not its "AnsiA"); empty when it lists none
// of that size.
std::string PpdName(ppd_file_t* ppd, const PageGeometry& page) {
  constexpr double kSlack = 0.5;  // points: sizes listed in hundredths of a millimetre
  std::string first;
  for (int i = 0; ppd && i < ppd->num_sizes; ++i) {
    const ppd_size_t& size = ppd->sizes[i];
    if (std::abs(size.width - page.width) >= kSlack || std::abs(size.length - page.height) >= kSlack) continue;
    if (SameText(size.name, page.paperName)) return page.paperName;
    if (first.empty()) first = size.name;
  }
  return first;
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
  if (!supported || ListedSize(http, queue, paper, size)) return true;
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

std::string PaperNotKnown(const std::string& printer) {
  return "\"" + printer + "\" yazıcısının hangi kâğıda bastığı bilinmiyor; sayfa yazdırılmadı. Yazıcı " +
         "ayarlarından bu yazıcı için bir kâğıt seçin.";
}

std::string NoPaperAnywhere(const std::string& printer, const SystemDefaultPaper& system) {
  return WithDetail("\"" + printer + "\" yazıcısının hangi kâğıda bastığı bilinmiyor, sistemin varsayılan kâğıdı da " +
                        "bilinmiyor; sayfa yazdırılmadı. Bu yazıcı için bir kâğıt seçin; A4 için şu komutla: " +
                        "lpoptions -p " + printer + " -o media=A4",
                    "Sistemin varsayılan kâğıdı olarak \"" + system.named + "\" adı verilmiş (" + system.from +
                        "); bu adda bir kâğıt bilinmiyor.");
}

// A queue that names no paper at all (a raw queue has no driver to ask) prints on the system's
// default paper, as the system's own tools do. One that lists papers but names none its own
// cannot be known: which of them is loaded is anyone's guess.
std::optional<PageGeometry> SystemsPaper(http_t* http, const Queue& printer, const std::string& name) {
  ipp_attribute_t* listed = cupsFindDestSupported(http, printer.dest, printer.info, "media");
  if (listed && ippGetCount(listed) > 0) return std::nullopt;
  const SystemDefaultPaper system = SystemPaper();
  if (!system.paper) throw PrintError(NoPaperAnywhere(name, system));
  return OnQueue(http, printer, *system.paper);
}

const char* DefaultMedia(http_t* http, const Queue& queue) {
  ipp_attribute_t* media = cupsFindDestDefault(http, queue.dest, queue.info, "media");
  return media ? ippGetString(media, 0, nullptr) : nullptr;
}

// The paper the queue prints on when the job names none: its default, else the first the printer
// reports loaded; none when it reports neither (a driverless queue's default may be "unknown").
std::optional<PageGeometry> QueuesPaper(http_t* http, const Queue& destination, const Queue& printer) {
  for (const Queue& queue : {destination, printer})
    if (auto paper = PaperInMediaValue(DefaultMedia(http, queue))) return OnQueue(http, printer, *paper);
  if (auto page = ReadMediaCol(cupsFindDestDefault(http, printer.dest, printer.info, "media-col"))) return page;
  if (ipp_attribute_t* ready = cupsFindDestReady(http, printer.dest, printer.info, "media"))
    for (int i = 0; i < ippGetCount(ready); ++i)
      if (const char* name = ippGetString(ready, i, nullptr))
        if (auto paper = PaperNamed(name)) return OnQueue(http, printer, *paper);
  return std::nullopt;
}

}  // namespace

// The user's choice for the destination (lpoptions' PageSize, which the queue's driver puts before
// any media, or media), else the destination's media-default, else the printer's, else its
// media-col-default (a queue may leave media-default empty), else its media-ready, else the
// system's default paper when the queue lists no paper at all. A queue whose paper cannot be known
// at all is not printed on: the page would land on a sheet it was not laid out for.
// cupsGetDestMediaDefault is not asked: without a media option it answers Letter whatever the
// queue holds.
PageGeometry DestinationPage(const PrintServer& server, const Destination& to, const Queue& printer) {
  http_t* http = server.Http();
  cups_dest_t* dest = to.dest.get();
  const Queue destination{dest, to.info.get()};
  QueuePpd ppd(server, printer);
  std::optional<PageGeometry> page;
  for (const std::string_view option : {"PageSize", "media"}) {
    const char* value = cupsGetOption(option.data(), dest->num_options, dest->options);
    // The destination's options hold its media-default too: only a paper the user named is held to.
    const char* byQueue = option == "media" ? DefaultMedia(http, destination) : nullptr;
    if (!page && value && !(byQueue && std::string_view(byQueue) == value))
      page = UsersPaper(server, printer, ppd, to.printer, value);
  }
  if (!page) page = QueuesPaper(http, destination, printer);
  if (!page) page = SystemsPaper(http, printer, to.printer);
  if (!page) throw PrintError(PaperNotKnown(to.printer));
  // Told by the name the queue shows the user; a PPD the server will not give leaves the name as
  // it is, not the print undone.
  ppd_file_t* file = nullptr;
  try {
    file = ppd.Get();
  } catch (const PrintError&) {
    server.Check();
  }
  if (std::string name = PpdName(file, *page); !name.empty()) page->paperName = std::move(name);
  return *page;
}

}  // namespace os::print
