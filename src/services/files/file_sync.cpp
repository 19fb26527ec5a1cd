#include "services/files/file_sync.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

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
