#pragma once
// A print server that takes every connection and never answers: what a hung server looks like to
// a client. A Unix socket of its own, for $CUPS_SERVER; connections wait in its backlog unread.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"

class SilentServer {
 public:
  SilentServer() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = Socket();
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (fd_ >= 0 && (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 16) != 0)) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~SilentServer() {
    if (fd_ >= 0) close(fd_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  bool Listening() const { return fd_ >= 0; }
  std::string Socket() const { return dir_.Path("silent.sock"); }

 private:
  TempDir dir_;
  int fd_;
};
