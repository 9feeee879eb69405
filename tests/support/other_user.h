#pragma once
// Parts of a test run as a user other than root: a forked child gives up root for good
// (setgroups, setresgid, setresuid) before it runs them, so every file and folder is judged as
// that user's would be. Only root can switch users; a test run as anyone else skips, saying why.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct OtherUser {
  uid_t uid = 65534;
  gid_t gid = 65534;
  std::vector<gid_t> groups = {};  // the groups it belongs to besides `gid`
};

// "nobody", as this system knows it.
inline OtherUser TheOtherUser() {
  OtherUser user;
  if (const passwd* entry = ::getpwnam("nobody")) {
    user.uid = entry->pw_uid;
    user.gid = entry->pw_gid;
  }
  return user;
}

struct OtherUserRun {
  bool ran = false;  // the child switched users, ran `work` to its end and sent back what it said
  std::string said;
};
inline OtherUserRun RunAs(const OtherUser& user, const std::function<std::string()>& work);
inline OtherUserRun RunAsOtherUser(const std::function<std::string()>& work) { return RunAs(TheOtherUser(), work); }

// A group and a user id this system gives to nobody, from the top of the ordinary range down: a
// test makes them a user and a group of its own, known by number only.
inline gid_t UnusedGroup() {
  gid_t group = 60999;
  while (group > 1000 && ::getgrgid(group)) --group;
  return group;
}
inline uid_t UnusedUser() {
  uid_t user = 60999;
  while (user > 1000 && ::getpwuid(user)) --user;
  return user;
}

// Two users other than root who share `group` besides their own: the other user and one more.
inline std::vector<OtherUser> TwoUsersOf(gid_t group) {
  OtherUser first = TheOtherUser(), second = TheOtherUser();
  first.groups = second.groups = {group};
  second.uid = UnusedUser();
  return {first, second};
}

// One more user, in none of the others' groups: the next id below `below` this system gives to
// nobody, of the other user's own group.
inline OtherUser AnOutsiderBelow(uid_t below) {
  OtherUser user = TheOtherUser();
  user.uid = below - 1;
  while (user.uid > 1000 && ::getpwuid(user.uid)) --user.uid;
  return user;
}

// Empty when this test run can switch users, else why not (for GTEST_SKIP).
inline std::string WhyNoOtherUser() {
  if (::geteuid() != 0) return "only root can run a check as another user, and these tests run as uid " +
                               std::to_string(::geteuid());
  if (TheOtherUser().uid == 0) return "no user other than root is known here";
  // The tests' folders are made in the temporary folder: the other user must reach into it.
  const std::string temp = std::filesystem::temp_directory_path().string();
  const OtherUserRun probe = RunAsOtherUser([&] { return std::string(::access(temp.c_str(), X_OK) == 0 ? "" : "no"); });
  if (!probe.ran) return "this system does not let root switch to uid " + std::to_string(TheOtherUser().uid);
  if (!probe.said.empty()) return "uid " + std::to_string(TheOtherUser().uid) + " cannot reach into " + temp;
  return {};
}

// Hands `path` to the other user.
inline bool GiveToOtherUser(const std::string& path) {
  const OtherUser user = TheOtherUser();
  return ::lchown(path.c_str(), user.uid, user.gid) == 0;
}

// Makes this process `user`, groups included, for good; false when it could not.
inline bool BecomeUser(const OtherUser& user) {
  return ::setgroups(user.groups.size(), user.groups.data()) == 0 && ::setresgid(user.gid, user.gid, user.gid) == 0 &&
         ::setresuid(user.uid, user.uid, user.uid) == 0 && ::geteuid() == user.uid;
}

// Runs `work` in a child as `user` and returns what it said. The child ends with _exit: nothing of
// the test's own state runs down twice.
inline OtherUserRun RunAs(const OtherUser& user, const std::function<std::string()>& work) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (!BecomeUser(user)) ::_exit(3);
    std::string said;
    try {
      said = work();
    } catch (...) {
      ::_exit(4);
    }
    for (std::size_t sent = 0; sent < said.size();) {
      const ssize_t n = ::write(out[1], said.data() + sent, said.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(5);
      sent += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  OtherUserRun run;
  char buffer[4096];
  for (ssize_t n; child > 0 && (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    run.said.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (child < 0) return {};
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}
