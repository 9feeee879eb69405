#pragma once
// A tiny HTTP server on 127.0.0.1 for tests of HTTP clients. One thread answers the connections in
// order, each with the next canned reply: raw bytes, then either a close or a stall (the socket
// stays open and silent until the server is destroyed), or an endless stream of `repeat`, at
// full speed or dripped with a pause before each copy; or `bytes` themselves dripped.
#include <string>
#include <vector>

struct Reply {
  enum End { kClose, kStall };
  std::string bytes;
  End end = kClose;
  // When set: sent over and over after `bytes` until the client hangs up or the server stops.
  std::string repeat = {};
  int pauseMs = 0;  // before each copy of `repeat`; without one, before each `piece` of `bytes`
  std::size_t piece = 1;
};

// A complete answer with Content-Length; `headers` are extra lines, each ending in "\r\n".
std::string Answer(const std::string& status, const std::string& body, const std::string& headers = "");

class HttpServer {
 public:
  explicit HttpServer(std::vector<Reply> replies);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  std::string Url(const std::string& path) const;
  // The request heads received so far, in order.
  std::vector<std::string> Requests() const;

 private:
  struct State;
  State* state_;
};

// A port on 127.0.0.1 where nothing listens for as long as this lives: held bound and never
// listening, so a connection there is refused and no other program can take the port meanwhile.
class DeadPort {
 public:
  DeadPort();
  ~DeadPort();
  DeadPort(const DeadPort&) = delete;
  DeadPort& operator=(const DeadPort&) = delete;
  int Number() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};
