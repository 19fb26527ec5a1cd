#include "services/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int type_error(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
}

}  // namespace

int not_regular_error(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? type_error(info) : 0;
}

int open_regular_file(const std::filesystem::path& path) {
  // The type is looked at first, and the open itself cannot wait (the path may have changed in
  // between), after which the descriptor reads as usual.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  if (const int err = type_error(info)) {
    errno = err;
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
