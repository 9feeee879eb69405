#pragma once
// A go-between for a print server on a Unix socket, for $CUPS_SERVER, that spoils one request:
// every connection a client makes is passed on to the server byte for byte, both ways, but on the
// first one in which the client sends `cue` either the request is cut right there (the server
// keeps what came before it), or the request goes through whole and the server's answer (after any
// "100 Continue") is cut as it comes, held back for good, or passed on a byte every two seconds
// (never silent long). With
// `awayAfterCue` the server is away from the cue on: every new connection is closed as soon as it
// comes, until Back().
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <list>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/temp_dir.h"

class AnswerRelay {
 public:
  enum class Spoil { kCutRequest, kCutAnswer, kHoldAnswer, kDripAnswer };

  AnswerRelay(std::string server, std::string cue, Spoil spoil, bool awayAfterCue = false)
      : server_(std::move(server)), cue_(std::move(cue)), spoil_(spoil), awayAfterCue_(awayAfterCue),
        listen_(Listen(Socket())) {
    if (listen_ >= 0) accepting_ = std::thread([this] { Accept(); });
  }
  ~AnswerRelay() { Stop(); }
  AnswerRelay(const AnswerRelay&) = delete;
  AnswerRelay& operator=(const AnswerRelay&) = delete;

  bool Listening() const { return listen_ >= 0; }
  std::string Socket() const { return dir_.Path("relay.sock"); }
  // The client sent the cue.
  bool Cued() const { return cued_; }
  // The server answered the request with the cue: it has all of it.
  bool Answered() const { return answered_; }
  // The answers the server began to send on other requests since then: each one's request came
  // after the answer before it on its connection had been read whole.
  int AnswersAfter() const { return answersAfter_; }
  // Connections pass again.
  void Back() { away_ = false; }
  // Every connection is cut and none is taken any more, as when the server is gone for good.
  void Stop() {
    stop_ = true;
    if (accepting_.joinable()) accepting_.join();
    for (std::thread& pass : passes_) pass.join();
    passes_.clear();
    if (listen_ >= 0) close(listen_);
    listen_ = -1;
  }

 private:
  static sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
  }
  static int Listen(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = Address(path);
    if (fd >= 0 && (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0)) {
      close(fd);
      return -1;
    }
    return fd;
  }

  // Waits for `events` on `fd` in short steps; false once the relay stops.
  bool Ready(int fd, short events) const {
    pollfd p{fd, events, 0};
    while (!stop_)
      if (poll(&p, 1, 20) > 0) return true;
    return false;
  }

  void Accept() {
    while (Ready(listen_, POLLIN)) {
      const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      if (away_) {
        close(client);
        continue;
      }
      passes_.emplace_back([this, client] { Pass(client); });
    }
  }

  // Whether these bytes of the client's hold the cue for the first time; `sent` keeps what came
  // before on this connection, so a cue split between reads is found too.
  bool CueIn(std::string& sent, const char* bytes, std::size_t size) {
    if (cued_) return false;
    sent.append(bytes, size);
    if (sent.find(cue_) == std::string::npos) return false;
    cued_ = true;
    if (awayAfterCue_) away_ = true;
    return true;
  }

  void Pass(int client) {
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = Address(server_);
    if (server >= 0 && connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      std::string sent, interim, answer;
      bool spoiled = false;  // this connection carries the cued request
      pollfd both[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      auto dripped = std::chrono::steady_clock::now();
      for (bool open = true; open && !stop_;) {
        if (spoil_ == Spoil::kDripAnswer && !answer.empty() &&
            std::chrono::steady_clock::now() - dripped >= std::chrono::seconds(2)) {
          open = SendAll(client, answer.data(), 1);
          answer.erase(0, 1);
          dripped = std::chrono::steady_clock::now();
        }
        if (poll(both, 2, 20) <= 0) continue;
        char buffer[4096];
        for (int i = 0; i < 2 && open; ++i) {
          if (!both[i].revents) continue;
          const ssize_t n = recv(both[i].fd, buffer, sizeof buffer, 0);
          if (n <= 0) {
            open = false;
            break;
          }
          const auto size = static_cast<std::size_t>(n);
          if (i == 0 && CueIn(sent, buffer, size)) {
            spoiled = true;
            if (spoil_ == Spoil::kCutRequest) {
              open = false;
              break;
            }
          }
          if (i == 1 && !spoiled && answered_) answersAfter_ += FinalAnswers(std::string_view(buffer, size));
          if (i == 1 && spoiled) {
            interim.append(buffer, size);
            // "100 Continue" only lets the client send the rest: the answer is what follows it.
            if (!PassInterim(interim, client, open) || interim.empty()) continue;
            answered_ = true;
            if (spoil_ == Spoil::kCutAnswer) {
              open = false;
              break;
            }
            answer += interim;  // held, or dripped above
            interim.clear();
            continue;
          }
          open = SendAll(both[1 - i].fd, buffer, size);
        }
      }
    }
    for (int fd : {client, server}) {
      if (fd < 0) continue;
      shutdown(fd, SHUT_RDWR);
      close(fd);
    }
  }

  // The answers that begin in these bytes of the server's, "100 Continue" left out.
  static int FinalAnswers(std::string_view bytes) {
    int count = 0;
    for (std::size_t at = bytes.find("HTTP/1."); at != std::string_view::npos; at = bytes.find("HTTP/1.", at + 1))
      count += bytes.substr(at + 8, 2) != " 1";
    return count;
  }

  // Passes interim answers at the start of `bytes` on to the client; false while one is incomplete.
  bool PassInterim(std::string& bytes, int client, bool& open) const {
    while (bytes.starts_with("HTTP/1.1 1") || bytes.starts_with("HTTP/1.0 1")) {
      const std::size_t end = bytes.find("\r\n\r\n");
      if (end == std::string::npos) return false;
      open = SendAll(client, bytes.data(), end + 4);
      bytes.erase(0, end + 4);
    }
    return bytes.size() >= 12 || bytes.empty();
  }

  bool SendAll(int fd, const char* bytes, std::size_t size) const {
    for (std::size_t at = 0; at < size;) {
      if (!Ready(fd, POLLOUT)) return false;
      const ssize_t n = send(fd, bytes + at, size - at, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }

  TempDir dir_;
  std::string server_, cue_;
  Spoil spoil_;
  bool awayAfterCue_;
  int listen_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> cued_ = false;
  std::atomic<bool> answered_ = false;
  std::atomic<int> answersAfter_ = 0;
  std::atomic<bool> away_ = false;
  std::thread accepting_;
  std::list<std::thread> passes_;  // written by the accepting thread only, joined after it
};
