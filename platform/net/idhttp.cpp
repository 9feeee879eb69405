#include "idhttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/sysutils/aside.h"

namespace {

CURL* Handle(void* curl) { return static_cast<CURL*>(curl); }

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

template <typename T>
void Set(CURL* curl, CURLoption option, T value) {
  if (curl_easy_setopt(curl, option, value) != CURLE_OK) {
    throw EIdException("HTTP istemcisi ayarlanamadı.");
  }
}

using Clock = std::chrono::steady_clock;

// How often the thread aside looks at the cancel flag and the time limits while nothing arrives.
constexpr int kPollMs = 25;

std::string Seconds(std::chrono::milliseconds ms) { return FloatToStr(ms.count() / 1000.0); }

std::string Trimmed(const char* data, size_t size) {
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

struct TIdHTTP::Transfer {
  Transfer(std::function<bool(const char*, size_t)> body_sink, const Limits& request_limits)
      : sink(std::move(body_sink)), limits(request_limits) {}
  ~Transfer() { curl_slist_free_all(headers); }
  const std::function<bool(const char*, size_t)> sink;
  // The limits as the request began: a handler that changes them while it is pending changes the
  // next request's, never those the thread aside is reading.
  const Limits limits;
  // Written aside, read on the calling thread between turns.
  std::atomic<bool> began{false};  // a 2xx body is coming; OnWorkBegin is due
  std::atomic<int64_t> announced{0};
  std::atomic<int64_t> received{0};
  std::atomic<int> response_code{0};  // of the last status line; final once `began` holds
  // Only aside until the transfer has ended.
  std::string status_line;
  bool answered = false;  // the final header block is in
  bool sink_failed = false;
  bool too_large = false;
  int64_t refused_announced = 0;  // the announced size a too large body was refused for
  bool headers_too_large = false;
  int64_t header_bytes = 0;
  enum Stop { kNone, kCancelled, kStalled, kTooLong, kTooSlow } stop = kNone;
  const Clock::time_point started = Clock::now();
  int64_t last_seen = -1;  // bytes (headers and body) at the last sign of progress
  Clock::time_point last_progress = started;
  // Bytes seen so far, taken a poll apart at least when they grew: the first is the last taken a
  // whole speed window ago or more, so what came since is at least what came in the window.
  std::deque<std::pair<Clock::time_point, int64_t>> progress{{started, 0}};
  char error_text[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  // Calling thread only: what the work events have told so far.
  bool began_told = false;
  int64_t received_told = 0;
};

TIdHTTP::TIdHTTP() {
  InitCurlOnce();
  curl_ = curl_easy_init();
  if (!curl_) throw EIdException("HTTP istemcisi oluşturulamadı.");
  CURL* curl = Handle(curl_);
  multi_ = curl_multi_init();
  try {
    if (!multi_) throw EIdException("HTTP istemcisi oluşturulamadı.");
    Set(curl, CURLOPT_NOSIGNAL, 1L);
    Set(curl, CURLOPT_PROXY, "");  // an empty proxy also overrides http_proxy and friends
    Set(curl, CURLOPT_FOLLOWLOCATION, 0L);
    Set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Set(curl, CURLOPT_COOKIEFILE, "");  // the in-memory cookie jar, kept for this object's life
    Set(curl, CURLOPT_HEADERFUNCTION, &TIdHTTP::OnHeader);
    Set(curl, CURLOPT_HEADERDATA, static_cast<void*>(this));
    Set(curl, CURLOPT_WRITEFUNCTION, &TIdHTTP::OnBody);
    Set(curl, CURLOPT_WRITEDATA, static_cast<void*>(this));
  } catch (...) {
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_easy_cleanup(curl);
    throw;
  }
}

TIdHTTP::~TIdHTTP() {
  cancel_ = true;
  job_ = {};  // a started request ends before the handle goes, and tells no one
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  curl_easy_cleanup(Handle(curl_));
}

std::string TIdHTTP::Get(const std::string& url) {
  std::string body;
  Perform(url, [&body](const char* data, size_t size) {
    body.append(data, size);
    return true;
  });
  return body;
}

void TIdHTTP::Start(const std::string& url, std::function<void(std::future<std::string>)> done) {
  auto body = std::make_shared<std::string>();
  Begin(url, [body](const char* data, size_t size) {
    body->append(data, size);
    return true;
  });
  try {
    job_ = aside::Start([this, &t = *transfer_] { return RunTransfer(t); },
                        [this, body, done = std::move(done)](std::future<int> rc) {
                          std::promise<std::string> answer;
                          try {
                            Released released{*this};
                            Finish(*transfer_, rc.get());
                            answer.set_value(std::move(*body));
                          } catch (...) {
                            answer.set_exception(std::current_exception());
                          }
                          done(answer.get_future());  // the client is free again: done may start the next
                        });
  } catch (...) {
    Release();
    throw;
  }
}

void TIdHTTP::Get(const std::string& url, std::ostream& body) {
  Perform(url, [&body](const char* data, size_t size) {
    body.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(body);
  });
}

// Runs aside: nothing here may touch the caller's handlers.
size_t TIdHTTP::OnHeader(char* data, size_t size, size_t count, void* self_ptr) {
  auto* self = static_cast<TIdHTTP*>(self_ptr);
  Transfer& t = *self->transfer_;
  const size_t length = size * count;
  t.header_bytes += static_cast<int64_t>(length);
  if (t.limits.maxHeaderSize > 0 && t.header_bytes > t.limits.maxHeaderSize) {
    t.headers_too_large = true;
    return 0;
  }
  std::string line = Trimmed(data, length);
  if (line.rfind("HTTP/", 0) == 0) {  // a status line starts every header block (1xx ones too)
    long code = 0;
    curl_easy_getinfo(Handle(self->curl_), CURLINFO_RESPONSE_CODE, &code);
    t.response_code = static_cast<int>(code);
    t.status_line = line;
    return length;
  }
  if (!line.empty() || t.response_code < 200) return length;
  t.answered = true;
  if (t.response_code >= 300) return length;
  curl_off_t announced = -1;
  curl_easy_getinfo(Handle(self->curl_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  if (t.limits.maxBodySize > 0 && announced > t.limits.maxBodySize) {
    t.too_large = true;
    t.refused_announced = announced;
    return 0;
  }
  t.announced = std::max<int64_t>(announced, 0);
  t.began = true;
  return length;
}

size_t TIdHTTP::OnBody(char* data, size_t size, size_t count, void* self_ptr) {
  auto* self = static_cast<TIdHTTP*>(self_ptr);
  Transfer& t = *self->transfer_;
  const size_t length = size * count;
  if (length == 0) return 0;
  if (!t.answered || t.response_code >= 300) return 0;  // an error page is not wanted: stop
  if (t.limits.maxBodySize > 0 && static_cast<int64_t>(length) > t.limits.maxBodySize - t.received) {
    t.too_large = true;
    return 0;
  }
  try {
    if (!t.sink(data, length)) {
      t.sink_failed = true;
      return 0;
    }
  } catch (...) {  // nothing may unwind through libcurl
    t.sink_failed = true;
    return 0;
  }
  t.received += static_cast<int64_t>(length);
  return length;
}

// The cancel flag and the time limits, looked at between the transfer's steps. libcurl's own
// low-speed check averages over several seconds and its progress calls slow to one a second
// while idle, so a stall or a cancel went unnoticed for that much longer.
bool TIdHTTP::Stopped(Transfer& t) {
  const auto now = Clock::now();
  const int64_t seen = t.header_bytes + t.received;
  if (seen != t.last_seen) {
    t.last_seen = seen;
    t.last_progress = now;
  }
  const Limits& l = t.limits;
  const bool speedChecked = l.minSpeedBytes > 0 && l.minSpeedWindow.count() > 0;
  if (speedChecked && seen != t.progress.back().second &&
      now - t.progress.back().first >= std::chrono::milliseconds(kPollMs))
    t.progress.emplace_back(now, seen);
  if (cancel_) t.stop = Transfer::kCancelled;
  else if (l.readTimeout.count() > 0 && now - t.last_progress >= l.readTimeout) t.stop = Transfer::kStalled;
  else if (l.totalTimeout.count() > 0 && now - t.started >= l.totalTimeout) t.stop = Transfer::kTooLong;
  else if (speedChecked && now - t.started >= l.minSpeedWindow) {
    while (t.progress.size() > 1 && now - t.progress[1].first >= l.minSpeedWindow) t.progress.pop_front();
    if (seen - t.progress.front().second < l.minSpeedBytes) t.stop = Transfer::kTooSlow;
  }
  return t.stop != Transfer::kNone;
}

int TIdHTTP::RunTransfer(Transfer& t) {
  CURLM* multi = static_cast<CURLM*>(multi_);
  CURL* curl = Handle(curl_);
  if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode rc = CURLE_OK;
  int running = 1;
  while (running > 0) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      rc = CURLE_RECV_ERROR;
      break;
    }
    if (running == 0 || Stopped(t)) break;
    curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left))
    if (message->msg == CURLMSG_DONE && message->easy_handle == curl) rc = message->data.result;
  curl_multi_remove_handle(multi, curl);
  return rc;
}

// On the calling thread: tells the handlers what arrived since the last turn.
void TIdHTTP::DeliverWork(Transfer& t) {
  if (cancel_ || !t.began) return;
  if (!t.began_told) {
    t.began_told = true;
    response_code_ = t.response_code;  // the answer's status, for the handlers
    if (OnWorkBegin) OnWorkBegin(wmRead, t.announced);
  }
  const int64_t received = t.received;
  if (received == t.received_told) return;
  t.received_told = received;
  if (OnWork) OnWork(wmRead, received);
}

void TIdHTTP::Begin(const std::string& url, std::function<bool(const char*, size_t)> sink) {
  if (busy_) throw EIdException("Önceki istek sürerken yeni istek yapılamaz.");
  CURL* curl = Handle(curl_);
  auto t = std::make_unique<Transfer>(
      std::move(sink), Limits{MaxBodySize, MaxHeaderSize, ReadTimeout, TotalTimeout, MinSpeedBytes, MinSpeedWindow});
  t->headers = curl_slist_append(nullptr, ("Accept: " + Accept).c_str());
  if (!t->headers) throw EIdException("HTTP istemcisi ayarlanamadı.");
  response_code_ = 0;
  cancel_ = false;
  // From here on the handle holds the request's buffers: Release makes it forget them.
  transfer_ = std::move(t);
  busy_ = true;
  try {
    Set(curl, CURLOPT_URL, url.c_str());
    Set(curl, CURLOPT_HTTPGET, 1L);
    Set(curl, CURLOPT_HTTPHEADER, transfer_->headers);
    Set(curl, CURLOPT_USERAGENT, UserAgent.c_str());
    Set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<int64_t>(ConnectTimeout.count(), 0)));
    Set(curl, CURLOPT_ERRORBUFFER, transfer_->error_text);
  } catch (...) {
    Release();
    throw;
  }
}

void TIdHTTP::Release() {
  response_code_ = transfer_->response_code;  // the thread aside has ended
  curl_easy_setopt(Handle(curl_), CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(Handle(curl_), CURLOPT_ERRORBUFFER, nullptr);
  transfer_.reset();
  busy_ = false;
}

void TIdHTTP::Finish(Transfer& t, int rc) {
  if (t.stop == Transfer::kCancelled || cancel_) throw EIdCancelled("İstek iptal edildi.");
  DeliverWork(t);
  RaiseFailure(t, rc);
  if (t.began && OnWorkEnd) OnWorkEnd(wmRead, t.received);
}

void TIdHTTP::Perform(const std::string& url, std::function<bool(const char*, size_t)> sink) {
  Begin(url, std::move(sink));
  Released released{*this};
  Transfer& t = *transfer_;
  const int rc = aside::Run([&] { return RunTransfer(t); },
                            [&] {
                              try {
                                DeliverWork(t);
                              } catch (...) {
                                cancel_ = true;  // the transfer ends before the exception leaves
                                throw;
                              }
                            });
  Finish(t, rc);
}

void TIdHTTP::RaiseFailure(const Transfer& t, int code) {
  const Limits& l = t.limits;
  if (t.response_code >= 300) throw EIdHTTPProtocolException(t.status_line);
  if (t.sink_failed) throw EIdException("İndirilen veri yazılamadı.");
  if (t.too_large) {
    throw EIdBodyTooLarge("Sunucunun gönderdiği veri " + std::to_string(l.maxBodySize) + " bayttan büyük.",
                          t.refused_announced);
  }
  if (t.headers_too_large) {
    throw EIdSocketError("Sunucunun yanıt başlığı " + std::to_string(l.maxHeaderSize) + " bayttan uzun.");
  }
  switch (t.stop) {
    case Transfer::kStalled:
      throw EIdReadTimeout("Sunucu " + std::to_string(l.readTimeout.count()) + " ms boyunca veri göndermedi.");
    case Transfer::kTooLong:
      throw EIdReadTimeout("Sunucu yanıtını " + Seconds(l.totalTimeout) + " saniyede tamamlamadı.");
    case Transfer::kTooSlow:
      throw EIdReadTimeout("Sunucu veriyi çok yavaş gönderiyor: " + Seconds(l.minSpeedWindow) + " saniyede " +
                           std::to_string(l.minSpeedBytes) + " bayttan az.");
    default:
      break;
  }
  const auto rc = static_cast<CURLcode>(code);
  if (rc == CURLE_OK) return;
  std::string detail = t.error_text[0] ? t.error_text : curl_easy_strerror(rc);
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
      throw EIdReadTimeout("Sunucuya zamanında bağlanılamadı: " + detail);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
      if (t.answered) throw EIdClosedEarly("Bağlantı veri tamamlanmadan kesildi: " + detail);
      throw EIdSocketError("Sunucudan yanıt alınamadı: " + detail);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      throw EIdException("Geçersiz adres: " + detail);
    default:
      throw EIdSocketError("Sunucuya bağlanılamadı: " + detail);
  }
}
