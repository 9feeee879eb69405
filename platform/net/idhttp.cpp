#include "idhttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <type_traits>
#include <exception>
#include <mutex>

static_assert(std::is_same_v<curl_off_t, int64_t>, "OnProgress is declared with int64_t");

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

// Frees the request's header list however Perform leaves.
struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
};

std::string Trimmed(const char* data, size_t size) {
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

struct TIdHTTP::Transfer {
  explicit Transfer(const std::function<bool(const char*, size_t)>& body_sink) : sink(body_sink) {}
  const std::function<bool(const char*, size_t)>& sink;
  bool answered = false;     // the final header block is in
  bool began = false;        // OnWorkBegin fired
  bool sink_failed = false;
  bool too_large = false;
  int64_t received = 0;
  int64_t header_bytes = 0;
  std::exception_ptr handler_error;
  bool stalled = false;
  int64_t last_seen = -1;  // bytes (headers and body) at the last sign of progress
  std::chrono::steady_clock::time_point last_progress = std::chrono::steady_clock::now();
  char error_text[CURL_ERROR_SIZE] = {};
};

TIdHTTP::TIdHTTP() {
  InitCurlOnce();
  curl_ = curl_easy_init();
  if (!curl_) throw EIdException("HTTP istemcisi oluşturulamadı.");
  CURL* curl = Handle(curl_);
  try {
    Set(curl, CURLOPT_NOSIGNAL, 1L);
    Set(curl, CURLOPT_PROXY, "");  // an empty proxy also overrides http_proxy and friends
    Set(curl, CURLOPT_FOLLOWLOCATION, 0L);
    Set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Set(curl, CURLOPT_COOKIEFILE, "");  // the in-memory cookie jar, kept for this object's life
    Set(curl, CURLOPT_HEADERFUNCTION, &TIdHTTP::OnHeader);
    Set(curl, CURLOPT_HEADERDATA, static_cast<void*>(this));
    Set(curl, CURLOPT_WRITEFUNCTION, &TIdHTTP::OnBody);
    Set(curl, CURLOPT_WRITEDATA, static_cast<void*>(this));
    Set(curl, CURLOPT_NOPROGRESS, 0L);
    Set(curl, CURLOPT_XFERINFOFUNCTION, &TIdHTTP::OnProgress);
    Set(curl, CURLOPT_XFERINFODATA, static_cast<void*>(this));
  } catch (...) {
    curl_easy_cleanup(curl);
    throw;
  }
}

TIdHTTP::~TIdHTTP() { curl_easy_cleanup(Handle(curl_)); }

std::string TIdHTTP::Get(const std::string& url) {
  std::string body;
  Perform(url, [&body](const char* data, size_t size) {
    body.append(data, size);
    return true;
  });
  return body;
}

void TIdHTTP::Get(const std::string& url, std::ostream& body) {
  Perform(url, [&body](const char* data, size_t size) {
    body.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(body);
  });
}

size_t TIdHTTP::OnHeader(char* data, size_t size, size_t count, void* self_ptr) {
  auto* self = static_cast<TIdHTTP*>(self_ptr);
  Transfer& t = *self->transfer_;
  const size_t length = size * count;
  t.header_bytes += static_cast<int64_t>(length);
  std::string line = Trimmed(data, length);
  if (line.rfind("HTTP/", 0) == 0) {  // a status line starts every header block (1xx ones too)
    long code = 0;
    curl_easy_getinfo(Handle(self->curl_), CURLINFO_RESPONSE_CODE, &code);
    self->response_code_ = static_cast<int>(code);
    self->response_text_ = line;
    return length;
  }
  if (!line.empty() || self->response_code_ < 200) return length;
  t.answered = true;
  if (self->response_code_ >= 300) return length;
  curl_off_t announced = -1;
  curl_easy_getinfo(Handle(self->curl_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  if (self->MaxBodySize > 0 && announced > self->MaxBodySize) {
    t.too_large = true;
    return 0;
  }
  t.began = true;
  try {
    if (self->OnWorkBegin) self->OnWorkBegin(wmRead, std::max<int64_t>(announced, 0));
  } catch (...) {
    t.handler_error = std::current_exception();
    return 0;
  }
  return length;
}

size_t TIdHTTP::OnBody(char* data, size_t size, size_t count, void* self_ptr) {
  auto* self = static_cast<TIdHTTP*>(self_ptr);
  Transfer& t = *self->transfer_;
  const size_t length = size * count;
  if (length == 0) return 0;
  if (!t.answered || self->response_code_ >= 300) return 0;  // an error page is not wanted: stop
  if (self->MaxBodySize > 0 && static_cast<int64_t>(length) > self->MaxBodySize - t.received) {
    t.too_large = true;
    return 0;
  }
  try {
    if (!t.sink(data, length)) {
      t.sink_failed = true;
      return 0;
    }
    t.received += static_cast<int64_t>(length);
    if (self->OnWork) self->OnWork(wmRead, t.received);
  } catch (...) {  // nothing may unwind through libcurl
    t.handler_error = std::current_exception();
    return 0;
  }
  return length;
}

// libcurl's own low-speed check averages over several seconds, so a stall after a fast start
// went unnoticed for that much longer; this watches for the first byte that does not come.
int TIdHTTP::OnProgress(void* self_ptr, int64_t, int64_t, int64_t, int64_t) {
  auto* self = static_cast<TIdHTTP*>(self_ptr);
  Transfer& t = *self->transfer_;
  const int64_t seen = t.header_bytes + t.received;
  const auto now = std::chrono::steady_clock::now();
  if (seen != t.last_seen) {
    t.last_seen = seen;
    t.last_progress = now;
    return 0;
  }
  if (self->ReadTimeout.count() > 0 && now - t.last_progress >= self->ReadTimeout) {
    t.stalled = true;
    return 1;
  }
  return 0;
}

void TIdHTTP::Perform(const std::string& url, const std::function<bool(const char*, size_t)>& sink) {
  if (transfer_) throw EIdException("Önceki istek sürerken yeni istek yapılamaz.");
  CURL* curl = Handle(curl_);
  Transfer t(sink);
  response_code_ = 0;
  response_text_.clear();

  HeaderList headers;
  headers.list = curl_slist_append(nullptr, ("Accept: " + Accept).c_str());
  if (!headers.list) throw EIdException("HTTP istemcisi ayarlanamadı.");
  Set(curl, CURLOPT_URL, url.c_str());
  Set(curl, CURLOPT_HTTPGET, 1L);
  Set(curl, CURLOPT_HTTPHEADER, headers.list);
  Set(curl, CURLOPT_USERAGENT, UserAgent.c_str());
  Set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<int64_t>(ConnectTimeout.count(), 0)));
  Set(curl, CURLOPT_ERRORBUFFER, t.error_text);

  transfer_ = &t;
  CURLcode rc = curl_easy_perform(curl);
  transfer_ = nullptr;
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);  // the list dies with this call
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

  if (t.handler_error) std::rethrow_exception(t.handler_error);
  if (response_code_ >= 300) throw EIdHTTPProtocolException(response_text_);
  if (t.sink_failed) throw EIdException("İndirilen veri yazılamadı.");
  if (t.too_large) {
    throw EIdBodyTooLarge("Sunucunun gönderdiği veri " + std::to_string(MaxBodySize) + " bayttan büyük.");
  }
  if (t.stalled) {
    throw EIdReadTimeout("Sunucu " + std::to_string(ReadTimeout.count()) + " ms boyunca veri göndermedi.");
  }
  if (rc != CURLE_OK) {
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
  if (t.began && OnWorkEnd) OnWorkEnd(wmRead, t.received);
}
