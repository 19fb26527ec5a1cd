#pragma once
// Running a piece of a test in a child process of its own: under a file-size limit that must not
// touch the test itself, or as "another program" that holds a file. The child says what it found
// through a pipe; the parent gets that and how the child ended.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "services/files/file_size_limit.h"

struct ChildEnd {
  std::string said;  // what the child's body returned
  bool exited = false;
  int status = -1;  // exit status when it exited
  int signal = 0;   // the signal that ended it, if one did
};

// A started child, waiting at a gate until go() (so that several start together), then running its body.
class Child {
 public:
  // With `file_size_limit` the child runs as the program does: writes past the limit fail (EFBIG).
  Child(std::function<std::string()> body, std::optional<rlim_t> file_size_limit = std::nullopt) {
    int said[2], gate[2];
    if (::pipe(said) != 0 || ::pipe(gate) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(said[0]);
      ::close(gate[1]);
      char c;
      while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {}
      if (file_size_limit) {
        fail_writes_past_the_size_limit();
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = *file_size_limit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      const std::string text = body();
      for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(said[1], text.data() + at, text.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      ::_exit(0);
    }
    ::close(said[1]);
    ::close(gate[0]);
    said_ = said[0];
    gate_ = gate[1];
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (gate_ >= 0) go();
    if (pid_ > 0 && !ended_) wait();
  }

  // A byte, not the end of the pipe: a child started later holds a copy of its write end.
  void go() {
    if (gate_ < 0) return;
    while (::write(gate_, "g", 1) < 0 && errno == EINTR) {}
    ::close(gate_);
    gate_ = -1;
  }

  ChildEnd wait() {
    go();
    ChildEnd end;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(said_, buffer, sizeof buffer);
      if (n > 0) end.said.append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR) break;
    }
    ::close(said_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    ended_ = true;
    end.exited = WIFEXITED(status);
    if (end.exited) end.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
  }

 private:
  pid_t pid_ = -1;
  int said_ = -1;
  int gate_ = -1;
  bool ended_ = false;
};

// Runs `body` in a child at once and waits for it.
inline ChildEnd run_in_child(std::function<std::string()> body, std::optional<rlim_t> file_size_limit = std::nullopt) {
  Child child(std::move(body), file_size_limit);
  return child.wait();
}

// Another program that holds a file's lock (flock, as the flock tool takes it): held once the
// constructor returns, until release(), or until `held_for` has passed when that is given.
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& path, std::chrono::milliseconds held_for = {}) {
    int locked[2], release[2];
    if (::pipe(locked) != 0 || ::pipe(release) != 0) return;
    child_.emplace([=] {
      ::close(locked[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return std::string("no lock");
      ::close(locked[1]);  // the test's read ends: the lock is held
      if (held_for.count() > 0) {
        std::this_thread::sleep_for(held_for);
      } else {
        char c;
        while (::read(release[0], &c, 1) < 0 && errno == EINTR) {}
      }
      return std::string("held");
    });
    ::close(locked[1]);
    ::close(release[0]);
    release_ = release[1];
    child_->go();
    char c;
    while (::read(locked[0], &c, 1) < 0 && errno == EINTR) {}
    ::close(locked[0]);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() { release(); }

  // Lets go and waits for the child: "held" when it held the lock.
  std::string release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (!child_) return {};
    std::string said = child_->wait().said;
    child_.reset();
    return said;
  }

 private:
  std::optional<Child> child_;
  int release_ = -1;
};
