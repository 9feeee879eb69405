#pragma once
// An HTTP client over libcurl with progress events, shaped like the component the programs were
// written against. Each object keeps one connection cache and one cookie jar. A request runs aside
// (aside.h): Get blocks its caller while the caller's event loop keeps turning; Start does not
// block, and its answer comes as an event of the loop.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>

#include "platform/sysutils/aside.h"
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

// No connection within ConnectTimeout, no byte within ReadTimeout, the request not done within
// TotalTimeout, or fewer than MinSpeedBytes in a MinSpeedWindow.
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
  EIdBodyTooLarge(const std::string& message, int64_t announced) : EIdException(message), announced_(announced) {}
  // The size the server announced, 0 when it announced none (the body grew past the limit).
  int64_t Announced() const { return announced_; }

 private:
  int64_t announced_;
};

// Cancel() stopped the request.
class EIdCancelled : public EIdException {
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

  // Starts the request and returns at once: the caller does not wait, so no wait begun later (by
  // a handler of the same loop) can hold its answer back. Once the request has ended, `done` gets,
  // as an event of the loop (aside::Start), what Get would have returned or thrown; the client is
  // free again by then. The work events come only then, as for a Get that took no turn. Throws
  // at once what keeps the request from starting (the client busy). A started request is stopped
  // by Cancel() or by the client's end; after the end `done` never runs.
  void Start(const std::string& url, std::function<void(std::future<std::string>)> done);

  // Stops the request under way; Get then raises EIdCancelled, also when the transfer had just
  // ended. Meant for a handler that runs while Get waits (or another thread); a later request
  // runs normally.
  void Cancel() { cancel_ = true; }
  bool Busy() const { return busy_; }

  // Status of the last request (0 when no answer came); in the work events, the answer's.
  int ResponseCode() const { return response_code_; }

  // What a request is sent with and limited by, as they were when it began: a handler may change
  // them while it is pending, for the next one.
  std::string Accept = "text/html, */*";
  std::string UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
  std::chrono::milliseconds ConnectTimeout{5000};
  // Longest time without a single byte arriving. Zero turns either time-out off.
  std::chrono::milliseconds ReadTimeout{60000};
  // The most body bytes a request takes. A larger announced length is refused before any byte of
  // the body is taken, a body that grows past it is cut off there; both raise EIdBodyTooLarge, and
  // never more than this reaches the caller. Zero: no limit.
  int64_t MaxBodySize = 0;
  // The whole request, from connecting to the last byte. Zero: no limit.
  std::chrono::milliseconds TotalTimeout{0};
  // A server that sends fewer than MinSpeedBytes (headers count) in any MinSpeedWindow of the
  // request is given up on. Zero: no check.
  int64_t MinSpeedBytes = 0;
  std::chrono::milliseconds MinSpeedWindow{10000};
  // The most header bytes an answer may carry; more raise EIdSocketError.
  int64_t MaxHeaderSize = 64 * 1024;

  // Fired on the calling thread between turns of its event loop while Get waits, and before Get
  // returns: OnWork at most once a turn, with the bytes so far. OnWorkBegin: the announced size,
  // or 0 when the server announces none. OnWorkEnd: the bytes received, only once the whole body
  // is in. Only for 2xx answers; none after Cancel(). An exception from a handler stops the
  // transfer and leaves Get.
  std::function<void(TWorkMode, int64_t)> OnWorkBegin;
  std::function<void(TWorkMode, int64_t)> OnWork;
  std::function<void(TWorkMode, int64_t)> OnWorkEnd;

 private:
  struct Limits {
    int64_t maxBodySize, maxHeaderSize;
    std::chrono::milliseconds readTimeout, totalTimeout;
    int64_t minSpeedBytes;
    std::chrono::milliseconds minSpeedWindow;
  };
  struct Transfer;
  // Makes the handle ready for the request and marks the client busy ...
  void Begin(const std::string& url, std::function<bool(const char*, size_t)> sink);
  // ... raises what went wrong once the transfer has ended, or tells OnWorkEnd ...
  void Finish(Transfer& t, int rc);
  // ... and frees the client, however the request ended.
  void Release();
  struct Released {
    TIdHTTP& http;
    ~Released() { http.Release(); }
  };
  void Perform(const std::string& url, std::function<bool(const char*, size_t)> sink);
  int RunTransfer(Transfer& t);  // on the thread aside; returns the CURLcode
  bool Stopped(Transfer& t);
  void DeliverWork(Transfer& t);
  void RaiseFailure(const Transfer& t, int rc);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);

  void* curl_;   // CURL*, kept for the whole life so cookies carry over
  void* multi_;  // CURLM*, which keeps the connections
  int response_code_ = 0;  // calling thread only
  std::unique_ptr<Transfer> transfer_;  // the request under way, or none
  bool busy_ = false;
  std::atomic<bool> cancel_{false};
  aside::Job job_;  // the last started request
};
