#pragma once
// A blocking HTTP client over libcurl with progress events, shaped like the component the
// programs were written against. Each object keeps one connection cache and one cookie jar.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/sysutils/sysutils.h"

enum TWorkMode { wmRead, wmWrite };

// Any failed request.
class EIdException : public Exception {
 public:
  using Exception::Exception;
};

// The server answered with a status of 300 or more (redirects are not followed); the message is
// its status line.
class EIdHTTPProtocolException : public EIdException {
 public:
  using EIdException::EIdException;
};

// No answer: the connection failed, dropped, or the server sent nothing usable.
class EIdSocketError : public EIdException {
 public:
  using EIdException::EIdException;
};

// No connection within ConnectTimeout, or no byte within ReadTimeout.
class EIdReadTimeout : public EIdSocketError {
 public:
  using EIdSocketError::EIdSocketError;
};

// The connection closed before the announced Content-Length arrived.
class EIdClosedEarly : public EIdSocketError {
 public:
  using EIdSocketError::EIdSocketError;
};

// The body is larger than MaxBodySize: announced so, or it grew past it.
class EIdBodyTooLarge : public EIdException {
 public:
  using EIdException::EIdException;
};

class TIdHTTP {
 public:
  TIdHTTP();
  ~TIdHTTP();
  TIdHTTP(const TIdHTTP&) = delete;
  TIdHTTP& operator=(const TIdHTTP&) = delete;

  // The body of a 2xx answer; anything else raises an EIdException.
  std::string Get(const std::string& url);
  // Writes the body into `body` as it arrives; an error page is never written. On an exception
  // the stream may hold part of the body, so write into a ReplacementFile or similar.
  void Get(const std::string& url, std::ostream& body);

  // Status of the last request (0 when no answer came).
  int ResponseCode() const { return response_code_; }

  std::string Accept = "text/html, */*";
  std::string UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
  std::chrono::milliseconds ConnectTimeout{5000};
  // Longest time without a single byte arriving (checked about once a second while idle).
  // Zero turns either time-out off.
  std::chrono::milliseconds ReadTimeout{60000};
  // The most body bytes a request takes. A larger announced length is refused before any byte of
  // the body is taken, a body that grows past it is cut off there; both raise EIdBodyTooLarge, and
  // never more than this reaches the caller. Zero: no limit.
  int64_t MaxBodySize = 0;

  // Fired on the calling thread while Get runs, so a handler may let the UI process messages.
  // OnWorkBegin: the announced size, or 0 when the server announces none. OnWork: bytes so far.
  // OnWorkEnd: the bytes received, only once the whole body is in. Only for 2xx answers.
  // An exception from a handler stops the transfer and leaves Get.
  std::function<void(TWorkMode, int64_t)> OnWorkBegin;
  std::function<void(TWorkMode, int64_t)> OnWork;
  std::function<void(TWorkMode, int64_t)> OnWorkEnd;

 private:
  struct Transfer;
  void Perform(const std::string& url, const std::function<bool(const char*, size_t)>& sink);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, int64_t, int64_t, int64_t, int64_t);

  void* curl_;  // CURL*, kept for the whole life so cookies and connections carry over
  int response_code_ = 0;
  std::string response_text_;
  Transfer* transfer_ = nullptr;  // the request under way, or none
};
