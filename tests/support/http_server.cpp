/*
 * A loopback HTTP server for tests. It binds a kernel-chosen port, and one thread in Run accepts
 * connections in turn and hands each to Serve with the next Reply. Serve reads the request head,
 * records it under the mutex, sends the reply paced or whole, may stream `repeat`, may stall, and
 * then closes. The destructor sets `stop` and wakes every wait, which ends Run, Pause and the
 * stall.
 */
#include "tests/support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// A socket bound to a free port of 127.0.0.1, listening or not.
int Bind(int& port, bool listening) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed address leaves port 0, so bind takes any free port, and getsockname reads back
  // which one.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      (listening && listen(fd, 8) != 0) || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("test server cannot listen");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

int Listen(int& port) { return Bind(port, true); }

// Waits until fd is readable or the server stops; false when stopped.
bool Readable(int fd, const std::atomic<bool>& stop) {
  pollfd p{fd, POLLIN, 0};
  // Polling in 20 ms steps means a stop is noticed within about 20 ms.
  while (!stop) {
    if (poll(&p, 1, 20) > 0) return true;
  }
  return false;
}

// False when the client gave up (that is its business) or the server stops.
bool SendAll(int fd, const std::string& bytes, const std::atomic<bool>& stop) {
  size_t sent = 0;
  pollfd p{fd, POLLOUT, 0};
  while (sent < bytes.size()) {
    if (stop) return false;
    if (poll(&p, 1, 20) <= 0) continue;
    // MSG_NOSIGNAL turns a hung-up client into an error return instead of SIGPIPE.
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

struct HttpServer::State {
  std::vector<Reply> replies;
  int listen_fd = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  mutable std::mutex mutex;
  std::condition_variable stopped;
  std::vector<std::string> requests;
  std::thread thread;

  std::string ReadHead(int fd) {
    std::string head;
    char buffer[4096];
    // Reading stops at the blank line, at end of stream or on stop. One recv of up to 4096 bytes
    // can also bring body bytes that sit past the blank line.
    while (head.find("\r\n\r\n") == std::string::npos && Readable(fd, stop)) {
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<size_t>(n));
    }
    return head;
  }

  // False when the server stops meanwhile.
  bool Pause(int ms) {
    std::unique_lock lock(mutex);
    // The predicate wait returns true once `stop` is set, so Pause gives false when stopped and
    // true after the full pause.
    return !stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop.load(); });
  }

  bool SendPaced(int fd, const Reply& reply) {
    bool open = true;
    // For example, bytes "abc" with piece 2 and pauseMs 100 sends "ab", then "c", each after a 100
    // ms pause; substr shortens the last piece.
    for (std::size_t at = 0; open && at < reply.bytes.size(); at += reply.piece)
      open = Pause(reply.pauseMs) && SendAll(fd, reply.bytes.substr(at, reply.piece), stop);
    return open;
  }

  void Serve(int fd, const Reply& reply) {
    std::string head = ReadHead(fd);
    {
      std::lock_guard lock(mutex);
      requests.push_back(head);
    }
    // Pacing applies only when there is no `repeat`; otherwise `bytes` go at once and pauseMs
    // spaces the copies of `repeat`.
    bool open = reply.pauseMs > 0 && reply.repeat.empty() ? SendPaced(fd, reply) : SendAll(fd, reply.bytes, stop);
    while (open && !reply.repeat.empty() && Pause(reply.pauseMs)) open = SendAll(fd, reply.repeat, stop);
    // A stalled connection stays open and silent until the destructor sets `stop`.
    if (reply.end == Reply::kStall) {
      std::unique_lock lock(mutex);
      stopped.wait(lock, [this] { return stop.load(); });
    }
    shutdown(fd, SHUT_RDWR);
    close(fd);
  }

  void Run() {
    // `next` advances only on an accepted connection, so the replies are used in the order the
    // connections arrive.
    for (size_t next = 0; Readable(listen_fd, stop);) {
      int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      if (next < replies.size()) {
        Serve(fd, replies[next++]);
      } else {
        close(fd);  // more requests than the test expected
      }
    }
  }
};

HttpServer::HttpServer(std::vector<Reply> replies) : state_(new State) {
  state_->replies = std::move(replies);
  state_->listen_fd = Listen(state_->port);
  state_->thread = std::thread([this] { state_->Run(); });
}

HttpServer::~HttpServer() {
  {
    std::lock_guard lock(state_->mutex);
    // Setting `stop` under the mutex keeps a waiter in Pause or the stall from missing the notify.
    state_->stop = true;
  }
  state_->stopped.notify_all();
  // The join comes before the close, so Run has stopped polling the listening socket when it is
  // closed.
  state_->thread.join();
  close(state_->listen_fd);
  delete state_;
}

std::string HttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(state_->port) + path;
}

std::vector<std::string> HttpServer::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::string Answer(const std::string& status, const std::string& body, const std::string& headers) {
  // Answer("200 OK", "hi") gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection:
  // close\r\n\r\nhi".
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// The socket is bound without listen, so connections to the port are refused while the port stays
// taken.
DeadPort::DeadPort() { fd_ = Bind(port_, false); }

DeadPort::~DeadPort() { close(fd_); }
