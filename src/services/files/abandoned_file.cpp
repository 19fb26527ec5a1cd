/*
 * Decides whether a file's writer is gone by using open, fstat and a non-blocking flock, and
 * removes the file only in that case; the opens follow no links and never block on a FIFO.
 */
#include "services/files/abandoned_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

bool remove_if_abandoned(const std::filesystem::path& path, std::chrono::seconds unchanged_for) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  // A file that is already missing counts as removed; any other open failure leaves it in place.
  if (fd < 0) return errno == ENOENT;
  struct stat st {};
  bool abandoned = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                   std::time(nullptr) - st.st_mtime >= unchanged_for.count();
  // A writer that is alive holds the lock.
  if (abandoned) abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  // Still the file that was looked at: not one made anew under the name meanwhile.
  struct stat now {};
  if (abandoned) abandoned = ::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
  const bool removed = abandoned && ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

bool is_being_written(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  // The lock taken here is released again when the descriptor is closed below.
  const bool held = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

bool lock_for_writing(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }
