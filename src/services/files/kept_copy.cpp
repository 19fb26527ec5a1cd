#include "services/files/kept_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "services/files/atomic_file.h"
#include "services/files/regular_file.h"
#include "services/files/whole_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int max_candidates = 1000;

fs::path candidate(const fs::path& file, std::time_t now, int n) {
  const std::string base = file.filename().string() + ".unreadable";
  if (n == 0) return file.parent_path() / base;
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = base + "-" + stamp;
  if (n > 1) name += fmt::format("-{}", n);
  return file.parent_path() / name;
}

// No hard links here (some file systems, some mounts): the same bytes, written exclusively.
bool copy_instead(const fs::path& file, const fs::path& target, KeptCopy& out, bool& taken) {
  taken = false;
  const WholeFileRead read = read_file_checked(file);
  if (read.status != WholeFileRead::Status::Read) {
    out.error = read.reason.empty() ? "no copy could be made" : read.reason;
    return false;
  }
  struct stat st {};
  const unsigned mode = ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0600;
  const AtomicWriteResult written = write_new_file_exclusively(target, read.bytes, mode);
  if (written.ok()) return true;
  std::error_code ec;
  taken = fs::symlink_status(target, ec).type() != fs::file_type::not_found;
  out.error = written.error;
  return false;
}

}  // namespace

KeptCopy keep_unreadable_file(const fs::path& given, std::time_t now) {
  // Through a symbolic link the file it leads to is kept, beside itself: that is what a write
  // through the link replaces.
  const LinkEnd end = follow_links(given);
  KeptCopy out;
  if (!end.path) {
    out.error = end.error;  // a loop of links holds nothing to keep, and no write goes through it
    return out;
  }
  const fs::path& file = *end.path;
  // A device, a FIFO or a socket holds nothing of the user's to keep, and a second name for it (one
  // for /dev/null, through a link) is no copy.
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    out.error = regular_file_error(EINVAL);
    return out;
  }
  for (int n = 0; n < max_candidates; ++n) {
    const fs::path target = candidate(file, now, n);
    if (::link(file.c_str(), target.c_str()) == 0) {
      out.kept = target;
      return out;
    }
    const int err = errno;
    if (err == EEXIST) continue;
    if (err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == EMLINK) {
      bool taken = false;
      if (copy_instead(file, target, out, taken)) {
        out.kept = target;
        out.error.clear();
        return out;
      }
      if (taken) continue;
      return out;
    }
    out.error = std::strerror(err);
    return out;
  }
  out.error = "every name for the copy is taken";
  return out;
}

bool can_be_kept(const fs::path& given) {
  const LinkEnd end = follow_links(given);
  struct stat st {};
  return end.path && ::lstat(end.path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
