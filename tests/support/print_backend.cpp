// The printer behind the tests' private print servers: each job comes out as a PDF of its own in
// the folder the queue's device names (zuvtest:/that/folder), and nothing is written anywhere else.
// A PostScript printer's queue hands it PostScript, which Ghostscript turns into the PDF on the
// paper the job's setup asks for; a document that already is a PDF (a raw queue's) is kept as it came.
// A device such as zuvtest:/that/folder?after=3 holds each job that many seconds once it has read
// it all, as a slow printer; with ?after=3&fail it then fails instead of putting the page out.
//
// As CUPS starts a backend: `zuvtest job-id user title copies options [file]`, the device in
// $DEVICE_URI; with no arguments it names the device it offers.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr const char* kScheme = "zuvtest:";
constexpr const char* kGhostscript = "/usr/bin/gs";

int Fail(const std::string& what) {
  std::fprintf(stderr, "ERROR: %s\n", what.c_str());
  return 1;  // CUPS_BACKEND_FAILED: the queue's error policy decides
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The document's first bytes, read into `start`; the rest stays in `fd`.
bool ReadStart(int fd, std::string& start) {
  char buffer[5];
  while (start.size() < sizeof buffer) {
    const ssize_t n = read(fd, buffer, sizeof buffer - start.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    start.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// `start` and the rest of `in` into `out`.
bool Copy(const std::string& start, int in, int out) {
  if (!WriteAll(out, start.data(), start.size())) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(out, buffer, static_cast<std::size_t>(n))) return false;
  }
}

// PostScript (`start`, then the rest of `in`) through Ghostscript into the PDF `output`; the pages
// keep the size and turn the document gives them.
bool Convert(const std::string& start, int in, const std::string& output) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  const std::string outputFile = "-sOutputFile=" + output;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(pipeFds[0], 0);
    dup2(2, 1);  // its chatter goes to the server's log
    close(pipeFds[0]);
    close(pipeFds[1]);
    execl(kGhostscript, kGhostscript, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
          "-dAutoRotatePages=/None", outputFile.c_str(), "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[0]);
  const bool sent = Copy(start, in, pipeFds[1]);
  close(pipeFds[1]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);  // Ghostscript ending early is told as a failure, not a silent death
  if (argc == 1) {
    std::printf("direct zuvtest \"Unknown\" \"Test PDF printer\"\n");
    return 0;
  }
  if (argc < 6 || argc > 7) return Fail("usage: zuvtest job-id user title copies options [file]");
  const char* uri = std::getenv("DEVICE_URI");
  if (!uri || std::strncmp(uri, kScheme, std::strlen(kScheme)) != 0) return Fail("no zuvtest: device");
  std::string folder = uri + std::strlen(kScheme);
  int after = 0;
  bool fail = false;
  if (const std::size_t query = folder.find('?'); query != std::string::npos) {
    const std::string options = "&" + folder.substr(query + 1) + "&";
    folder.erase(query);
    if (const std::size_t at = options.find("&after="); at != std::string::npos)
      after = std::atoi(options.c_str() + at + 7);
    fail = options.find("&fail&") != std::string::npos;
  }
  const int in = argc == 7 ? open(argv[6], O_RDONLY | O_CLOEXEC) : 0;
  if (in < 0) return Fail(std::string("cannot read the document: ") + std::strerror(errno));

  // Written aside and then given a name no other page has: a job printed twice shows as two pages.
  const std::string job = argv[1];
  const std::string part = folder + "/.job-" + job + ".part";
  std::string start;
  bool written = ReadStart(in, start);
  if (written && start.starts_with("%PDF")) {
    const int out = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    written = out >= 0 && Copy(start, in, out);
    if (out >= 0 && close(out) != 0) written = false;
  } else if (written) {
    written = Convert(start, in, part);
  }
  if (!written) {
    unlink(part.c_str());
    return Fail("the page could not be written to " + folder);
  }
  std::this_thread::sleep_for(std::chrono::seconds(after));
  if (fail) {
    unlink(part.c_str());
    return Fail("the printer failed after taking the whole page");
  }
  for (int copy = 1;; ++copy) {
    const std::string name = folder + "/job-" + job + (copy > 1 ? "-" + std::to_string(copy) : "") + ".pdf";
    if (link(part.c_str(), name.c_str()) == 0) break;
    if (errno != EEXIST) {
      unlink(part.c_str());
      return Fail("the page could not be named " + name + ": " + std::strerror(errno));
    }
  }
  unlink(part.c_str());
  return 0;
}
