#pragma once
// Opening a file that may be anything: only a regular file is opened. A FIFO would hold the open
// until a writer comes, a device may act on it or never end.
#include <filesystem>
#include <string>

// A descriptor for reading (blocking reads, close-on-exec), or -1 with errno set: EISDIR for a folder,
// EINVAL for anything else that is no regular file, the system's error otherwise.
int open_regular_file(const std::filesystem::path& path);
// What stands at the path (links followed) when it is there and no regular file: EISDIR for a
// folder, EINVAL for anything else; 0 for a regular file or nothing there.
int not_regular_error(const std::filesystem::path& path);
// The words for what is no regular file (a FIFO, a device, a socket).
inline constexpr const char* not_a_regular_file = "not a regular file";
// The words for errno after open_regular_file failed: not_a_regular_file for EINVAL, else the
// system's ("Is a directory", "Permission denied").
std::string regular_file_error(int err);

// Closes the descriptor it holds (if any) when it goes.
struct FdCloser {
  int fd;
  explicit FdCloser(int descriptor) : fd(descriptor) {}
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  ~FdCloser();
};
