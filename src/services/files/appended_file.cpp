#include "services/files/appended_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "services/files/file_sync.h"
#include "services/files/regular_file.h"

namespace {

AtomicWriteResult append_failed(AtomicWriteResult::Status status, int err) {
  return AtomicWriteResult{status, regular_file_error(err)};
}

}  // namespace

AtomicWriteResult append_to_file(const std::filesystem::path& given, std::string_view bytes) {
  using Status = AtomicWriteResult::Status;
  // Through a link the file it leads to is written (and, made for a failed append, removed again).
  const LinkEnd end = follow_links(given);
  if (!end.path) return AtomicWriteResult{Status::CreateFailed, end.error};
  const std::filesystem::path& path = *end.path;
  // The type is looked at before the open, which must not wait for a FIFO's reader or wake a device.
  struct stat st {};
  const bool existed = ::stat(path.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) return append_failed(Status::CreateFailed, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return append_failed(Status::CreateFailed, errno);
  const FdCloser closer{fd};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return append_failed(Status::CreateFailed, EINVAL);
  // Another appender's game is never cut: the length is taken, and given back, under the lock.
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return append_failed(Status::CreateFailed, errno);
  const off_t old_length = ::lseek(fd, 0, SEEK_END);
  if (old_length < 0) return append_failed(Status::CreateFailed, errno);
  int err = 0;
  if (write_whole(fd, bytes, err) && flush_file_data(fd)) return {};
  if (err == 0) err = errno;
  if (!existed && old_length == 0) ::unlink(path.c_str());
  else if (::ftruncate(fd, old_length) == 0) flush_file_data(fd);
  return append_failed(Status::WriteFailed, err);
}
