#pragma once
// A CUPS server of one test's own: its own folders and socket, reached by clients through
// $CUPS_SERVER, with one PDF queue "PDF" as its default printer writing into a folder of its
// own (more queues and classes may write there too). It also listens on a free port of 127.0.0.1, where a
// client is a network client: asked for a password where the policy "parola" (job operations
// only with a user name and password) applies. Its queues are PostScript printers (cups-pdf's PPD)
// whose device is the tests' own backend (print_backend.cpp), turning each job into a PDF of its own
// in that folder; the machine's filters and other backends are taken from its CUPS, whose files are
// never written. Needs root. Several can run at once.
#include <cups/cups.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

extern char** environ;

// Stops a private server and removes its folder when the test that made them ends without doing it
// (killed, as a run's timeout kills it, or crashed): a shell in a session of its own, no child of
// the test's, waits on a pipe that only the test holds open. Told "done" when the test cleaned up
// itself; at the pipe's end without it, it stops the server the folder's "cupsd.pid" names (only
// while that process still runs on the folder: numbers are reused) and removes the folder.
class ServerKeeper {
 public:
  explicit ServerKeeper(const std::string& folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    static constexpr const char* kScript = R"(
      if read -r done <&3; then exit 0; fi
      on() { grep -qF "$1/" "/proc/$2/cmdline" 2>/dev/null; }
      pid=$(cat "$1/cupsd.pid" 2>/dev/null)
      if [ -n "$pid" ]; then
        for signal in TERM KILL; do
          on "$1" "$pid" && kill -s $signal "$pid"
          i=0
          while on "$1" "$pid" && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
        done
      fi
      rm -rf "$1")";
    // Started in the background by a shell that ends at once: the test never waits for it.
    const std::string line = std::string("(") + kScript + "\n) </dev/null >/dev/null 2>&1 &";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const char* argv[] = {"/bin/sh", "-c", line.c_str(), "keeper", folder.c_str(), nullptr};
    pid_t shell = -1;
    if (posix_spawn(&shell, argv[0], &actions, &attributes, const_cast<char**>(argv), environ) == 0)
      waitpid(shell, nullptr, 0);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The reading end is kept too, so that telling a keeper that is gone never raises SIGPIPE.
    read_ = ends[0];
    end_ = ends[1];
  }
  ~ServerKeeper() {
    if (end_ < 0) return;
    [[maybe_unused]] const ssize_t told = write(end_, "done\n", 5);
    close(end_);
    close(read_);
  }
  ServerKeeper(const ServerKeeper&) = delete;
  ServerKeeper& operator=(const ServerKeeper&) = delete;

 private:
  int read_ = -1, end_ = -1;
};

class PrivateCups {
 public:
  static constexpr const char* kCupsd = "/usr/sbin/cupsd";
  static constexpr const char* kServerBin = "/usr/lib/cups";
  static constexpr const char* kBackend = ZUV_TEST_PRINT_BACKEND;
  static constexpr const char* kGhostscript = "/usr/bin/gs";
  static constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
  static constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
  static constexpr const char* kLpstat = "/usr/bin/lpstat";
  static constexpr const char* kModel = "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd";

  // What is missing for a private server with a PDF queue; empty when everything is there.
  static std::string Missing() {
    for (const char* file : {kCupsd, kLpadmin, kLpstat, kServerBin, kBackend, kGhostscript, kPpd})
      if (!std::filesystem::exists(file)) return file;
    if (geteuid() != 0) return "root (cupsd and its backend run as root)";
    return {};
  }

  // `settings`: more lines of cupsd.conf ("PreserveJobHistory No").
  explicit PrivateCups(const std::string& settings = {}) : settings_(settings) {
    namespace fs = std::filesystem;
    for (const char* dir : {"etc", "spool", "cache", "state", "tmp", "log", "out", "bin", "bin/backend"})
      fs::create_directory(Path(dir));
    fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(Path("tmp"), fs::perms::all | fs::perms::sticky_bit);
    MakeServerBin();
    Write("etc/cups-files.conf", "ServerRoot " + Path("etc") + "\nServerBin " + Path("bin") + "\nRequestRoot " +
                                     Path("spool") + "\nCacheDir " + Path("cache") + "\nStateDir " +
                                     Path("state") + "\nTempDir " + Path("tmp") +
                                     "\nAccessLog " + Path("log/access_log") + "\nErrorLog " + Path("log/error_log") +
                                     "\nPageLog " + Path("log/page_log") + "\nFileDevice No\nSandboxing Relaxed\n");
    try {
      Start();
    } catch (...) {
      Stop();
      throw;
    }
  }

  ~PrivateCups() { Stop(); }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  std::string Path(const std::string& name = {}) const { return dir_.Path(name); }
  pid_t ServerPid() const { return cupsd_; }
  std::string Socket() const { return Path("cups.sock"); }
  // The same server over the network, for $CUPS_SERVER.
  std::string TcpServer() const { return "127.0.0.1:" + std::to_string(port_); }

  // The exit status of a program run against this server (-1 when it could not be started).
  int Run(const std::vector<std::string>& args) const {
    const pid_t pid = Spawn(args);
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The device of its queues: the tests' backend, writing into the folder of PDFs.
  std::string DeviceUri() const { return "zuvtest:" + Path("out"); }

  // Another queue writing into the same folder; `settings` go to lpadmin as they stand and must give
  // the queue its model (-m) or PPD file (-P).
  void AddQueue(const std::string& name, const std::vector<std::string>& settings) const {
    std::vector<std::string> args{kLpadmin, "-p", name, "-v", DeviceUri()};
    args.insert(args.end(), settings.begin(), settings.end());
    args.push_back("-E");
    if (Run(args) != 0)
      throw std::runtime_error("the queue " + name + " could not be made: " + dir_.Read("log/tools.txt"));
  }

  // A class of `members`, taking jobs.
  void AddClass(const std::string& name, const std::vector<std::string>& members) const {
    for (const std::string& member : members)
      if (Run({kLpadmin, "-p", member, "-c", name}) != 0)
        throw std::runtime_error("the class " + name + " could not be made: " + dir_.Read("log/tools.txt"));
    Run({"/usr/sbin/cupsenable", name});
    Run({"/usr/sbin/cupsaccept", name});
  }

  // A copy of the PDF queue's PPD, for a queue's -P, each line as `edit` gives it back (with any
  // lines it adds).
  std::string PpdCopy(const std::string& name, const std::function<std::string(const std::string&)>& edit) const {
    std::ifstream in(kPpd);
    std::ofstream out(Path(name));
    for (std::string line; std::getline(in, line);) out << edit(line) << "\n";
    return Path(name);
  }

  // A copy of the PDF queue's PPD whose printer cannot print near the edge: 18 pt left and right,
  // 36 pt top and bottom.
  std::string MarginsPpd() const {
    return PpdCopy("margins.ppd", [](const std::string& line) -> std::string {
      if (line.starts_with("*HWMargins:")) return "*HWMargins: 18 36 18 36";
      if (line.starts_with("*ImageableArea Letter/")) return "*ImageableArea Letter/US Letter: \"18 36 594 756\"";
      return line;
    });
  }

  // A copy for a slip printer: a paper of the driver's own, "Kupon" (by default 232 x 538 pt, which
  // CUPS lists as custom_81.84x189.79mm_81.84x189.79mm), a tray "Tray1", and no custom sizes.
  std::string KuponPpd(const std::string& size = "232 538") const {
    const std::string name = "kupon-" + size.substr(0, size.find(' ')) + ".ppd";
    return PpdCopy(name, [inCustomSize = false, size](const std::string& line) mutable -> std::string {
      if (line.starts_with("*CustomPageSize")) inCustomSize = true;
      if (inCustomSize) {
        inCustomSize = !line.starts_with("*End");
        return {};
      }
      for (const char* custom : {"*VariablePaperSize", "*MaxMedia", "*ParamCustomPageSize", "*NonUIOrderDependency"})
        if (line.starts_with(custom)) return {};
      const std::string setup = "Kupon/Kupon Formu: \"<</PageSize[" + size + "]/ImagingBBox null>>setpagedevice\"\n";
      if (line.starts_with("*PageSize A4/")) return "*PageSize " + setup + line;
      if (line.starts_with("*PageRegion A4/")) return "*PageRegion " + setup + line;
      if (line.starts_with("*ImageableArea A4/")) return "*ImageableArea Kupon/Kupon Formu: \"0 0 " + size + "\"\n" + line;
      if (line.starts_with("*PaperDimension A4/")) return "*PaperDimension Kupon/Kupon Formu: \"" + size + "\"\n" + line;
      if (line.starts_with("*CloseGroup: General"))
        return "*OpenUI *InputSlot/Media Source: PickOne\n*OrderDependency: 100 AnySetup *InputSlot\n"
               "*DefaultInputSlot: Tray1\n*InputSlot Tray1/Tray 1: \"\"\n*CloseUI: *InputSlot\n" + line;
      return line;
    });
  }

  // Every job the server was given, printed or not.
  int JobsGiven() const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
  }

  // The newest job the server was given: its queue, the paper it named ("media"), and its document
  // as it was sent.
  struct Job {
    std::string printer, media, document;
  };
  Job LastJob() const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    Job last;
    int id = 0;
    for (int i = 0; i < count; ++i)
      if (jobs[i].id > id) {
        id = jobs[i].id;
        last.printer = jobs[i].dest;
      }
    cupsFreeJobs(count, jobs);
    if (id == 0) return last;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "media");
    ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (ipp_attribute_t* media = answer ? ippFindAttribute(answer, "media", IPP_TAG_ZERO) : nullptr)
      last.media = ippGetString(media, 0, nullptr);
    ippDelete(answer);
    char document[32];
    std::snprintf(document, sizeof document, "spool/d%05d-001", id);
    last.document = dir_.Read(document);
    return last;
  }

  // The jobs not yet done, as `lpstat -o` lists them ("PDF-3 root 1024 ..."), one a line.
  std::string Jobs() const {
    const std::string listing = Path("jobs.txt");
    const pid_t pid = Spawn({kLpstat, "-o"}, listing);
    int status = 0;
    waitpid(pid, &status, 0);
    return dir_.Read("jobs.txt");
  }

  // The server stops, as an administrator stops it, keeping its jobs; from any thread.
  void Halt() {
    if (cupsd_ <= 0) return;
    kill(cupsd_, SIGTERM);
    waitpid(cupsd_, nullptr, 0);
    cupsd_ = -1;
  }
  // And starts again, its jobs with it.
  void Resume() {
    if (cupsd_ > 0) return;
    StartCupsd();
  }

  // Asked on the server's own socket, whatever server this thread's CUPS calls go to.
  // The jobs it still knows, done or not (-1: no answer).
  int JobsKnown() const {
    std::vector<int> ids;
    return JobIds(ids) ? static_cast<int>(ids.size()) : -1;
  }
  // Cancels its newest job; whether it did.
  bool CancelNewestJob() const { return OnNewestJob(IPP_OP_CANCEL_JOB); }
  // Holds its newest job, as `lp -i JOB -H hold` does; whether it did.
  bool HoldNewestJob() const { return OnNewestJob(IPP_OP_HOLD_JOB); }

  // The PDFs the queues wrote.
  int PdfsWritten() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Path("out"))) count += entry.path().extension() == ".pdf";
    return count;
  }

  // The next PDF a queue writes, once every job is over; empty when none came in time.
  std::string WaitForPdf() {
    std::string found;
    WaitUntil([&] {
      for (const auto& entry : std::filesystem::directory_iterator(Path("out")))
        if (entry.path().extension() == ".pdf" && !taken_.contains(entry.path().string()))
          found = entry.path().string();
      return !found.empty() && Jobs().empty();
    });
    if (found.empty()) return found;
    // Moved aside, as a page taken off the printer.
    const std::string taken = Path("out/taken-" + std::to_string(taken_.size()) + ".pdf");
    std::filesystem::rename(found, taken);
    taken_.insert(taken);
    return taken;
  }

 private:
  // The server's programs are the machine's, with the tests' own backend beside the machine's
  // (cups-pdf's left out: it reads its settings from /etc/cups, where a test writes nothing).
  void MakeServerBin() const {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(kServerBin))
      if (entry.path().filename() != "backend")
        fs::create_directory_symlink(entry.path(), fs::path(Path("bin")) / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(fs::path(kServerBin) / "backend"))
      if (entry.path().filename() != "cups-pdf")
        fs::create_symlink(entry.path(), fs::path(Path("bin/backend")) / entry.path().filename());
    // Only the owner may run it: cupsd then runs it as root, and it writes into a folder only root may.
    fs::copy_file(kBackend, Path("bin/backend/zuvtest"));
    fs::permissions(Path("bin/backend/zuvtest"), fs::perms::owner_all);
  }

  void Start() {
    setenv("CUPS_SERVER", Socket().c_str(), 1);
    cupsSetServer(nullptr);  // this process's CUPS calls too, whatever server they used before
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    StartOnFreePort();
    if (Run({kLpadmin, "-p", "PDF", "-v", DeviceUri(), "-m", kModel, "-E"}) != 0 ||
        Run({kLpadmin, "-d", "PDF"}) != 0)
      throw std::runtime_error("the PDF queue could not be made: " + dir_.Read("log/tools.txt"));
  }

  // Anyone on the socket may do anything: the server lives only as long as the test. The port
  // comes first, so that once the socket takes clients the server has tried the port.
  void WriteSettings() const {
    Write("etc/cupsd.conf", "Listen " + TcpServer() + "\nListen " + Socket() + "\n" + settings_ + R"(LogLevel info
PreserveJobFiles Yes
Browsing No
WebInterface No
DefaultAuthType None
<Policy default>
<Limit All>
Order allow,deny
Allow all
</Limit>
</Policy>
<Policy parola>
<Limit Create-Job Print-Job Print-URI Validate-Job>
AuthType Basic
Require valid-user
Order deny,allow
</Limit>
<Limit All>
Order allow,deny
Allow all
</Limit>
</Policy>
<Location />
Order allow,deny
Allow all
</Location>
)");
  }

  // A port free a moment ago may be taken by another program before the server binds it, and the
  // server then runs without it: it starts again on another.
  void StartOnFreePort() {
    for (int attempt = 1;; ++attempt) {
      port_ = FreePort();
      WriteSettings();
      StartCupsd();
      if (HoldsPort()) return;
      Halt();
      if (attempt == 5) throw std::runtime_error("the private cupsd found no free port");
    }
  }

  // Whether the server itself listens on its port: a listening socket there is one of its files.
  bool HoldsPort() const {
    char local[16];
    std::snprintf(local, sizeof local, "0100007F:%04X", port_);
    std::set<std::string> listening;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, address, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> address >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      if (address == local && state == "0A") listening.insert("socket:[" + inode + "]");
    }
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator("/proc/" + std::to_string(cupsd_) + "/fd", error))
      if (listening.contains(std::filesystem::read_symlink(file.path(), error).string())) return true;
    return false;
  }

  void StartCupsd() {
    cupsd_ = Spawn({kCupsd, "-f", "-c", Path("etc/cupsd.conf"), "-s", Path("etc/cups-files.conf")});
    Write("cupsd.pid", std::to_string(cupsd_));  // for the keeper
    if (!WaitUntil([&] { return Listening(); }))
      throw std::runtime_error("the private cupsd did not start: " + dir_.Read("log/tools.txt") +
                               dir_.Read("log/error_log"));
  }

  bool OnNewestJob(ipp_op_t operation) const {
    std::vector<int> ids;
    if (!JobIds(ids) || ids.empty()) return false;
    http_t* http = Connect();
    if (!http) return false;
    ipp_t* request = ippNewRequest(operation);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(ids.back());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* answer = cupsDoRequest(http, request, "/");
    const bool done = answer && ippGetStatusCode(answer) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(answer);
    httpClose(http);
    return done;
  }

  http_t* Connect() const {
    return httpConnect2(Socket().c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
  }

  // Every job's number, oldest first; false when the server did not answer.
  bool JobIds(std::vector<int>& ids) const {
    http_t* http = Connect();
    if (!http) return false;
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) ids.push_back(jobs[i].id);
    std::sort(ids.begin(), ids.end());
    cupsFreeJobs(count, jobs);
    httpClose(http);
    return count >= 0;
  }

  void Stop() {
    if (cupsd_ > 0) {
      kill(cupsd_, SIGTERM);
      waitpid(cupsd_, nullptr, 0);
      cupsd_ = -1;
    }
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
  }

  bool Listening() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket = Socket();
    if (socket.size() >= sizeof address.sun_path) return false;
    socket.copy(address.sun_path, socket.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) close(fd);
    return connected;
  }

  bool NoJobsLeft() const { return Jobs().empty() && std::filesystem::exists(Path("jobs.txt")); }

  // A server's start and a job through its filters take seconds, and on a loaded machine half a
  // minute and more.
  static bool WaitUntil(const std::function<bool()>& done) {
    return WaitFor(done, 3 * kPatience, std::chrono::milliseconds(100));
  }

  // Output goes to `output` (or the log folder), never to the test's own.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& output = {}) const {
    const std::string out = output.empty() ? Path("log/tools.txt") : output;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                     O_WRONLY | O_CREAT | (output.empty() ? O_APPEND : O_TRUNC), 0644);
    posix_spawn_file_actions_addopen(&actions, 2, Path("log/tools.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

  // A port nobody listens on now; the server takes it a moment later.
  static int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
    if (fd >= 0) close(fd);
    return port;
  }

  TempDir dir_;
  ServerKeeper keeper_{dir_.Path()};  // told "done" before the folder goes
  std::string settings_;
  int port_ = 0;
  pid_t cupsd_ = -1;
  std::set<std::string> taken_;
};
