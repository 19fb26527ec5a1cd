#include "services/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string errno_text(int err) { return std::strerror(err); }

struct Temp {
  int fd = -1;
  std::string path;
};

// A fresh 0600 file beside the target.
bool create_temp(const fs::path& target, Temp& temp, int& err) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  temp.fd = fd;
  temp.path = buf.data();
  return true;
}

bool write_all(int fd, std::string_view bytes, int& err) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes, sets the mode and flushes; closes the descriptor in every case.
bool fill_temp(Temp& temp, std::string_view bytes, unsigned mode, int& err) {
  bool ok = write_all(temp.fd, bytes, err);
  if (ok && ::fchmod(temp.fd, static_cast<mode_t>(mode)) != 0) {
    err = errno;
    ok = false;
  }
  if (ok && ::fsync(temp.fd) != 0) {
    err = errno;
    ok = false;
  }
  if (::close(temp.fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  temp.fd = -1;
  return ok;
}

AtomicWriteResult failed(AtomicWriteResult::Status status, int err) {
  return AtomicWriteResult{status, errno_text(err)};
}

}  // namespace

AtomicWriteResult write_file_replacing(const fs::path& target, std::string_view bytes) {
  unsigned mode = 0644;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

  Temp temp;
  int err = 0;
  if (!create_temp(target, temp, err)) return failed(AtomicWriteResult::Status::CreateFailed, err);
  if (!fill_temp(temp, bytes, mode, err) || ::rename(temp.path.c_str(), target.c_str()) != 0) {
    if (err == 0) err = errno;
    ::unlink(temp.path.c_str());
    return failed(AtomicWriteResult::Status::WriteFailed, err);
  }
  return {};
}

bool write_file_atomically(const fs::path& target, std::string_view bytes) {
  return write_file_replacing(target, bytes).ok();
}

AtomicWriteResult write_new_file_exclusively(const fs::path& target, std::string_view bytes, unsigned mode) {
  Temp temp;
  int err = 0;
  if (!create_temp(target, temp, err)) return failed(AtomicWriteResult::Status::CreateFailed, err);
  bool ok = fill_temp(temp, bytes, mode, err);
  if (ok && ::link(temp.path.c_str(), target.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  ::unlink(temp.path.c_str());
  if (!ok) return failed(AtomicWriteResult::Status::WriteFailed, err);
  return {};
}
