#include "services/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int open_regular_file(const std::filesystem::path& path) {
  // The type is looked at first, and the open itself cannot wait (the path may have changed in
  // between), after which the descriptor reads as usual.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  if (!S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

std::string regular_file_error(int err) { return err == EINVAL ? not_a_regular_file : std::strerror(err); }

FdCloser::~FdCloser() {
  if (fd >= 0) ::close(fd);
}
