#include "services/files/appended_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "services/files/file_sync.h"
#include "services/files/regular_file.h"

namespace {

using Status = AtomicWriteResult::Status;

AtomicWriteResult append_failed(Status status, int err) { return AtomicWriteResult{status, regular_file_error(err)}; }

// A failed appender of a new file removes it again, so one that opened it meanwhile and then got
// the lock holds a file that is gone (or another one under the name) and must open it again.
constexpr int max_reopens = 100;

// Takes the file's lock, trying again for up to `wait`: the window must not wait on another program.
bool lock_within(int fd, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= until) {
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// True while the name still leads to the file open at `fd`.
bool still_named(const std::filesystem::path& path, int fd) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// Opens the file for appending, made here when missing (`made` says so). The type is looked at
// before the open, which must not wait for a FIFO's reader or wake a device.
int open_for_append(const std::filesystem::path& path, bool& made, int& err) {
  for (int tries = 0; tries < max_reopens; ++tries) {
    if ((err = not_regular_error(path)) != 0) return -1;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0644);
    made = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
      fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0 && errno == ENOENT) continue;  // removed between the two opens: made anew
    }
    if (fd < 0) {
      err = errno;
      return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    ::close(fd);
    err = EINVAL;
    return -1;
  }
  err = EBUSY;
  return -1;
}

}  // namespace

AtomicWriteResult append_to_file(const std::filesystem::path& given, std::string_view bytes,
                                 std::chrono::milliseconds lock_wait) {
  // Through a link the file it leads to is written (and, made for a failed append, removed again).
  const LinkEnd end = follow_links(given);
  if (!end.path) return AtomicWriteResult{Status::CreateFailed, end.error};
  const std::filesystem::path& path = *end.path;
  for (int tries = 0; tries < max_reopens; ++tries) {
    bool made = false;
    int err = 0;
    const int fd = open_for_append(path, made, err);
    if (fd < 0) return append_failed(Status::CreateFailed, err);
    const FdCloser closer{fd};
    if (!lock_within(fd, lock_wait)) {
      if (errno == EWOULDBLOCK) return AtomicWriteResult{Status::CreateFailed, file_in_use};
      return append_failed(Status::CreateFailed, errno);
    }
    // What the file holds, and whether it is still the one at the name, is known only under the
    // lock: another appender may have written to it, or removed it, since it was opened.
    if (!still_named(path, fd)) continue;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return append_failed(Status::CreateFailed, errno);
    const off_t old_length = st.st_size;
    if (write_whole(fd, bytes, err) && flush_file_data(fd)) return {};
    if (err == 0) err = errno;
    // Only this append's bytes go, while the lock is held. A file it made goes only when nobody
    // wrote to it before and it still has the name; an appender that opened it meanwhile finds it
    // gone once it has the lock, and opens the name again.
    if (::ftruncate(fd, old_length) == 0) {
      flush_file_data(fd);
      if (made && old_length == 0 && still_named(path, fd)) ::unlink(path.c_str());
    }
    return append_failed(Status::WriteFailed, err);
  }
  return append_failed(Status::CreateFailed, EBUSY);
}
