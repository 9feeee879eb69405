#pragma once
// The main program's windows with an update server on 127.0.0.1, draw tables of any length, and
// small stand-in programs that leave a mark when started.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sysutils/aside.h"
#include "tests/platform/db/px_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"
#include "tools/drawtable/draw_table_writer.h"

inline std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// `count` draws, one a day from 2 January 2000; the first `fiftyFives` hold 55 as R1.
inline std::vector<drawtable::Draw> Draws(int count, int fiftyFives = 0) {
  std::vector<drawtable::Draw> draws;
  const long first = dates::DaysFromCivil(2000, 1, 2);
  for (int i = 0; i < count; ++i) {
    drawtable::Draw draw;
    draw.date = dates::CivilFromDays(first + i);
    draw.numbers = {i < fiftyFives ? 55 : 1 + i % 44, 2 + i % 44, 3 + i % 44, 4 + i % 44, 5 + i % 44, 6 + i % 44};
    draws.push_back(draw);
  }
  return draws;
}

// Such a table as "sayisal.DB" and "sayisal.PX" in `dir`.
inline void WriteDrawTable(const std::string& dir, int count, int fiftyFives = 0) {
  drawtable::WriteDrawTable(dir + "/sayisal.DB", Draws(count, fiftyFives));
}

// The four files of a table of `draws`, as a server would send them.
struct TableBytes {
  std::string db, px, xg0, yg0;
};
inline TableBytes DrawTableBytes(const std::vector<drawtable::Draw>& draws) {
  const TempDir dir;
  drawtable::WriteDrawTable(dir.Path("sayisal.DB"), draws);
  fixture::WriteSecondaryIndexes(dir.Path("sayisal.DB"), static_cast<int>(draws.size()));
  return {ReadBytes(dir.Path("sayisal.DB")), ReadBytes(dir.Path("sayisal.PX")), ReadBytes(dir.Path("sayisal.XG0")),
          ReadBytes(dir.Path("sayisal.YG0"))};
}
inline TableBytes DrawTableBytes(int count) { return DrawTableBytes(Draws(count)); }

// An executable script at `path` that writes `body`'s output into `marker` when started.
inline void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path, std::ios::trunc) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0755);
}

class ShellTest : public MainWindowTest {
 protected:
  // A server answering the connections in order with `replies`; the program is pointed at it.
  HttpServer& Serve(std::vector<Reply> replies) {
    server = std::make_unique<HttpServer>(std::move(replies));
    install.SetServer(server->Url(""));
    return *server;
  }
  std::vector<std::string> RequestedPaths() const {
    std::vector<std::string> paths;
    for (const std::string& head : server->Requests()) {
      const auto start = head.find(' ') + 1;
      paths.push_back(head.substr(start, head.find(' ', start) - start));
    }
    return paths;
  }

  void TearDown() override {
    if (loop_) aside::SetPump(*loop_);  // nothing of this test's may be left to run
    MainWindowTest::TearDown();
  }

  // Runs `action` in the first turn of the event loop, taken while a request is pending, in which
  // `ready` holds: what a user's click or a timer at that moment does.
  void WhenReady(std::function<bool()> ready, std::function<void()> action) {
    auto previous = std::make_shared<aside::Pump>();
    *previous = aside::SetPump([this, previous, ready, action, done = false](int maxWaitMs) mutable {
      (*previous)(maxWaitMs);
      if (done || !ready()) return;
      done = true;
      Application->HandleEvent(action);
      ui->Flush();
    });
    if (!loop_) loop_ = *previous;
  }

  // A tick of the version check's timer, and the answer when the tick started a request: it
  // comes as an event of its own once the request has ended.
  void VersionTick() {
    ui->Advance(1000);
    AwaitVersionAnswer();
  }
  void AwaitVersionAnswer() {
    const bool answered = WaitFor(
        [&] {
          ui->ProcessMessages();
          return !Form1->IdHTTP1->Busy();
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(answered) << "the version request never ended";
  }

  std::unique_ptr<HttpServer> server;

 private:
  std::optional<aside::Pump> loop_;  // the backend's, before WhenReady wrapped it
};

// Sends `head`, then `piece` again and again, `pauseMs` apart: a server that never gets done.
inline Reply Dripping(const std::string& head, const std::string& piece, int pauseMs) {
  return {head, Reply::kClose, piece, pauseMs};
}
