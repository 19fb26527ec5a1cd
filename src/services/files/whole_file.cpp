/*
 * Reads a path to its end through open_regular_file and sorts the outcome into read, missing or
 * unreadable, with the system's reason. read_whole_file keeps only the bytes of a full read.
 */
#include "services/files/whole_file.h"

#include "services/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

WholeFileRead read_file_checked(const std::filesystem::path& path) {
  using Status = WholeFileRead::Status;
  // Only a regular file is opened, so a named pipe at the path cannot hang the read.
  const int fd = open_regular_file(path);
  if (fd < 0) {
    const int err = errno;
    // ENOTDIR, a file standing where a folder of the path should be, counts as nothing there.
    if (err == ENOENT || err == ENOTDIR) return {Status::Missing, {}, {}};
    return {Status::Unreadable, {}, regular_file_error(err)};
  }
  const FdCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {Status::Unreadable, {}, std::strerror(errno)};

  WholeFileRead result{Status::Read, {}, {}};
  // The size only reserves room: reading goes on until read returns 0, so a file that changes
  // meanwhile is read as it stands.
  if (st.st_size > 0) result.bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // An interrupted read is retried; any other error discards what was read so far.
      if (errno == EINTR) continue;
      return {Status::Unreadable, {}, std::strerror(errno)};
    }
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return result;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  WholeFileRead read = read_file_checked(path);
  if (read.status != WholeFileRead::Status::Read) return std::nullopt;
  return std::move(read.bytes);
}
