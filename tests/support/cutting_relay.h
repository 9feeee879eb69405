#pragma once
// A go-between for a print server on a Unix socket, for $CUPS_SERVER: every connection a client
// makes is passed on to the server byte for byte, both ways, but the first one in which the client
// sends `cue` is cut right there, both ways, as a server that stops mid-request cuts it. The
// server is left with what came before the cue (a job made, its page not yet sent).
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

class CuttingRelay {
 public:
  CuttingRelay(std::string server, std::string cue)
      : server_(std::move(server)), cue_(std::move(cue)), listen_(Listen(Socket())) {
    if (listen_ >= 0) accepting_ = std::thread([this] { Accept(); });
  }
  ~CuttingRelay() {
    stop_ = true;
    if (accepting_.joinable()) accepting_.join();
    for (std::thread& pass : passes_) pass.join();
    if (listen_ >= 0) close(listen_);
  }
  CuttingRelay(const CuttingRelay&) = delete;
  CuttingRelay& operator=(const CuttingRelay&) = delete;

  bool Listening() const { return listen_ >= 0; }
  std::string Socket() const { return dir_.Path("relay.sock"); }
  bool Cut() const { return cut_; }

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
      passes_.emplace_back([this, client] { Pass(client); });
    }
  }

  void Pass(int client) {
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = Address(server_);
    if (server >= 0 && connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      std::string sent;  // the client's bytes so far, searched for the cue
      pollfd both[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      for (bool open = true; open && !stop_;) {
        if (poll(both, 2, 20) <= 0) continue;
        char buffer[4096];
        for (int i = 0; i < 2 && open; ++i) {
          if (!both[i].revents) continue;
          const ssize_t n = recv(both[i].fd, buffer, sizeof buffer, 0);
          if (n <= 0) {
            open = false;
            break;
          }
          if (i == 0) {
            sent.append(buffer, static_cast<std::size_t>(n));
            if (!cut_ && sent.find(cue_) != std::string::npos) {
              cut_ = true;
              open = false;
              break;
            }
          }
          open = SendAll(both[1 - i].fd, buffer, static_cast<std::size_t>(n));
        }
      }
    }
    for (int fd : {client, server}) {
      if (fd < 0) continue;
      shutdown(fd, SHUT_RDWR);
      close(fd);
    }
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
  int listen_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> cut_ = false;
  std::thread accepting_;
  std::list<std::thread> passes_;  // written by the accepting thread only, joined after it
};
