#include "services/files/file_sync.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>

bool write_whole(int fd, std::string_view bytes, int& err) {
  while (!bytes.empty()) {
    const auto n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool flush_file_data(int fd) {
#if defined(_WIN32)
  return ::_commit(fd) == 0;
#elif defined(__linux__)
  // The data and the size, not the time stamps: enough to read the file back whole.
  return ::fdatasync(fd) == 0;
#else
  return ::fsync(fd) == 0;
#endif
}
