#include "services/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "services/files/abandoned_file.h"
#include "services/files/file_sync.h"
#include "services/files/regular_file.h"

namespace {

namespace fs = std::filesystem;

std::string errno_text(int err) { return std::strerror(err); }

struct Temp {
  int fd = -1;
  std::string path;
};

constexpr std::string_view temp_infix = ".tmp-";
constexpr std::size_t temp_suffix_length = 6;  // the XXXXXX that mkostemp fills

// ".<target name>.tmp-" and six letters or digits: a temporary made for this target.
bool is_temp_name_of(std::string_view name, std::string_view target_name) {
  if (name.size() != 1 + target_name.size() + temp_infix.size() + temp_suffix_length || name.front() != '.') return false;
  if (name.substr(1, target_name.size()) != target_name) return false;
  if (name.substr(1 + target_name.size(), temp_infix.size()) != temp_infix) return false;
  for (const char c : name.substr(name.size() - temp_suffix_length))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Removes what crashed writers of this target left in its folder.
void remove_stale_temps(const fs::path& folder, const std::string& target_name) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    // Its writer is gone: nobody holds its lock (held from creation until the temporary is closed)
    // and it has not been written to for a while (which covers the instant between creating and
    // locking it, and the rename after closing).
    if (is_temp_name_of(path.filename().string(), target_name))
      remove_if_abandoned(path, std::chrono::seconds(stale_temp_age_seconds));
  }
}

// A fresh 0600 file beside the target, locked while it is written.
bool create_temp(const fs::path& target, Temp& temp, int& err) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string target_name = target.filename().string();
  remove_stale_temps(folder, target_name);
  std::string pattern = (folder / ("." + target_name + std::string(temp_infix) +
                                   std::string(temp_suffix_length, 'X')))
                            .string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  lock_for_writing(fd);  // a fresh file: nobody else holds it
  temp.fd = fd;
  temp.path = buf.data();
  return true;
}

// Writes, sets the mode and flushes; closes the descriptor in every case.
bool fill_temp(Temp& temp, std::string_view bytes, unsigned mode, int& err) {
  bool ok = write_whole(temp.fd, bytes, err);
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

// As many links as the system follows in one path.
constexpr int max_links = 40;

}  // namespace

LinkEnd follow_links(const fs::path& path) {
  fs::path at = path;
  for (int hops = 0; hops <= max_links; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) {
      if (hops == 0) return {at, {}};
      // A relative link's end is named from its own folder ("dotfiles/settings.json", not
      // "data/../dotfiles/settings.json"), so what is said of it, and a copy kept beside it, reads plainly.
      const fs::path folder = fs::canonical(at.has_parent_path() ? at.parent_path() : fs::path("."), ec);
      return {ec ? at : folder / at.filename(), {}};
    }
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) return {std::nullopt, ec.message()};
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return {std::nullopt, errno_text(ELOOP)};
}

AtomicWriteResult write_file_replacing(const fs::path& given_target, std::string_view bytes, std::optional<unsigned> given_mode) {
  const LinkEnd end = follow_links(given_target);
  if (!end.path) return AtomicWriteResult{AtomicWriteResult::Status::CreateFailed, end.error};
  const fs::path& target = *end.path;
  unsigned mode = given_mode.value_or(0644);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    // A device, a FIFO or a socket is never replaced: through a link it may be /dev/null itself.
    if (!S_ISREG(st.st_mode)) return AtomicWriteResult{AtomicWriteResult::Status::WriteFailed, regular_file_error(EINVAL)};
    if (!given_mode) mode = (st.st_mode & 07777) | 0600;
  }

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
