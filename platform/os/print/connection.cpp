#include "connection.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "message.h"
#include "page.h"

namespace os::print {
namespace {

constexpr const char* kServiceDown =
    "Yazdırma hizmetine ulaşılamadı. Yazdırma hizmetini (CUPS) başlatıp yeniden deneyin.";
constexpr const char* kServiceSilent =
    "Yazdırma hizmeti yanıt vermiyor. Yazdırma hizmetini (CUPS) yeniden başlatıp tekrar deneyin.";
constexpr const char* kServiceLost =
    "Yazdırma hizmeti yazdırma sırasında yanıt vermez oldu; durmuş ya da yeniden başlamış olabilir. "
    "Sayfa basılmadı: biraz bekleyip yeniden deneyin.";
constexpr const char* kRefused =
    "Yazdırma hizmeti sayfayı geri çevirdi; sayfa basılmadı. Ayrıntıdaki nedeni yazdırma hizmetinin yöneticisine "
    "iletin.";
constexpr const char* kLoginAsked =
    "Yazdırma hizmeti bu yazıcı için kullanıcı adı ve parola istiyor; bu program parola veremez. Yazıcının "
    "yöneticisinden parolasız yazdırma izni isteyin ya da parola istemeyen bir yazıcıyı varsayılan seçin.";
constexpr const char* kNoPrinter =
    "Varsayılan yazıcı bulunamadı. Yazıcı ayarlarından var olan bir yazıcıyı varsayılan seçin.";

// The print may give up before its limit, keeping the rest for asking after its job.
constexpr const char* kTooSlow =
    "Yazdırma hizmeti çok yavaş yanıt veriyor: sayfa yazdırmaya ayrılan sürede gönderilemedi, basılmadı. "
    "Yazdırma hizmetini (CUPS) yeniden başlatıp tekrar deneyin.";

std::string NotAccepting(const std::string& printer) {
  return "\"" + printer + "\" yazıcısı şu an iş kabul etmiyor. Başka bir yazıcı seçin ya da bu yazıcıyı " +
         "yeniden iş alır duruma getirin.";
}

}  // namespace

PrintWatch::~PrintWatch() {
  if (socket_ >= 0) close(socket_);
}

void PrintWatch::Enforce() {
  std::lock_guard lock(mutex_);
  if (!Ended()) return;
  if (!cleanup_) std::atomic_ref<int>(connectCancel_).store(1);
  if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
}

void PrintWatch::Watch(http_t* http) {
  std::lock_guard lock(mutex_);
  if (socket_ >= 0) close(socket_);
  const int fd = http ? httpGetFd(http) : -1;
  socket_ = fd >= 0 ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
}

void PrintWatch::ReserveForCleanup(Clock::duration time) {
  std::lock_guard lock(mutex_);
  deadline_ = std::min(deadline_.load(), end_ - time);
}

void PrintWatch::StartCleanup(Clock::duration limit) {
  std::lock_guard lock(mutex_);
  deadline_ = std::min(Clock::now() + limit, end_);
  cleanup_ = true;
}

void PrintWatch::StartFollowing() {
  std::lock_guard lock(mutex_);
  deadline_ = end_;
  cleanup_ = false;
  // The print's connect may have been given up on when its own time ran out: this one is new.
  if (!cancelled_) std::atomic_ref<int>(connectCancel_).store(0);
}

WatchThread::WatchThread(PrintWatch& watch)
    : thread_([&watch](std::stop_token stop) {
        for (; !stop.stop_requested(); std::this_thread::sleep_for(std::chrono::milliseconds(20))) watch.Enforce();
      }) {}

PrintServer::PrintServer(PrintWatch& watch) : watch_(watch) {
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

PrintServer::~PrintServer() {
  watch_.Watch(nullptr);
  httpClose(http_);
  cupsSetPasswordCB2(&PrintServer::DeclinePassword, nullptr);
}

void PrintServer::Check() const {
  if (watch_.Cancelled()) throw PrintCancelled();
  if (silent_) throw PrintError(kServiceSilent);
  if (watch_.TimeUp()) throw PrintError(kTooSlow);
}

void PrintServer::Fail(const std::string& printer) const {
  Check();
  const std::string detail = cupsLastErrorString();
  if (loginAsked_) throw PrintError(WithDetail(kLoginAsked, detail));
  if (const std::string refusal = Refusal(); !refusal.empty()) throw PrintError(WithDetail(kRefused, refusal));
  if (Lost()) {
    broken_ = true;
    throw PrintError(WithDetail(kServiceLost, LostDetail()));
  }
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

int PrintServer::ConnectMs() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(watch_.Deadline() - Clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 1, kConnectMs));
}

// The connection broke, or carried no answer one could read, under the request.
bool PrintServer::Lost() const { return httpGetStatus(http_) == HTTP_STATUS_ERROR || httpError(http_) != 0; }

// A server refusing a request may answer before it has read all of it, and shut the connection:
// writing the rest then fails, and CUPS never reads the answer. Its status line, if it came, is
// read here without taking it ("413 Request Entity Too Large").
std::string PrintServer::RefusalBeforeBreak() const {
  const int error = httpError(http_);
  if (error != EPIPE && error != ECONNRESET) return {};
  char bytes[256];
  const ssize_t n = recv(httpGetFd(http_), bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT);
  const std::string_view answer(bytes, n > 0 ? static_cast<std::size_t>(n) : 0);
  const std::size_t end = answer.find("\r\n");
  if (!answer.starts_with("HTTP/1.") || end == std::string_view::npos) return {};
  const std::size_t status = answer.find(' ');
  if (status >= end || answer.substr(status + 1).starts_with('1') || answer.substr(status + 1).starts_with('2'))
    return {};
  return std::string(answer.substr(status + 1, end - status - 1));
}

// The server's refusal of a request too large, read before the break or the ordinary way; empty
// when it did not refuse so.
std::string PrintServer::Refusal() const {
  if (std::string early = RefusalBeforeBreak(); !early.empty()) return early;
  if (httpGetStatus(http_) == HTTP_STATUS_REQUEST_TOO_LARGE)
    return std::to_string(HTTP_STATUS_REQUEST_TOO_LARGE) + " " + httpStatus(HTTP_STATUS_REQUEST_TOO_LARGE);
  return cupsLastError() == IPP_STATUS_ERROR_REQUEST_ENTITY ? cupsLastErrorString() : "";
}

// What broke it: CUPS's words when they tell (they may still be the last request's
// "successful-ok", or "Success"), else the connection's.
std::string PrintServer::LostDetail() const {
  const std::string words = cupsLastErrorString();
  if (cupsLastError() > IPP_STATUS_OK_CONFLICTING && words != "Success") return words;
  const int error = httpError(http_);
  return error ? std::strerror(error) : "";
}

// CUPS asks after each silent wait whether to wait on; a print ended by its watch is not silent.
int PrintServer::GiveUp(http_t*, void* self) {
  auto& server = *static_cast<PrintServer*>(self);
  if (!server.watch_.Ended()) server.silent_ = true;
  return 0;
}

const char* PrintServer::DeclinePassword(const char*, http_t*, const char*, const char*, void* self) {
  if (self) static_cast<PrintServer*>(self)->loginAsked_ = true;
  return nullptr;
}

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

}  // namespace os::print
