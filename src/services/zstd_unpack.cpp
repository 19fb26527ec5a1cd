#include "services/zstd_unpack.h"

#include <fcntl.h>
#include <unistd.h>
#include <zstd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Large pieces keep the system calls few; the decoder itself needs about 128 KB per stream.
constexpr std::size_t read_piece_bytes = 1 << 18;
constexpr std::size_t write_piece_bytes = 1 << 20;
// Write-back is started after this many bytes, so the final flush to disk has little left to do.
constexpr std::uint64_t writeback_step_bytes = 32ull << 20;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

struct DStreamDeleter {
  void operator()(ZSTD_DStream* s) const { ZSTD_freeDStream(s); }
};

std::string system_error_text() { return std::strerror(errno); }

// Removes the temporary file unless it was renamed into place.
struct TemporaryFile {
  fs::path path;
  bool kept = false;
  ~TemporaryFile() {
    if (kept) return;
    std::error_code ec;
    fs::remove(path, ec);
  }
};

class Writer {
 public:
  explicit Writer(int fd) : fd_(fd) {}

  bool write(const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
      written_ += static_cast<std::uint64_t>(n);
    }
#if defined(__linux__)
    if (written_ - synced_ >= writeback_step_bytes) {
      ::sync_file_range(fd_, static_cast<off_t>(synced_), static_cast<off_t>(written_ - synced_), SYNC_FILE_RANGE_WRITE);
      synced_ = written_;
    }
#endif
    return true;
  }

  std::uint64_t written() const { return written_; }

 private:
  int fd_;
  std::uint64_t written_ = 0;
  std::uint64_t synced_ = 0;
};

UnpackResult failure(UnpackResult::Status status, std::string error) {
  UnpackResult r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

}  // namespace

fs::path unpacking_path(const fs::path& target) {
  fs::path partial = target;
  partial += ".unpacking";
  return partial;
}

UnpackResult unpack_zstd_file(const fs::path& archive, const fs::path& target) {
  using Status = UnpackResult::Status;
  Fd in(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) return failure(Status::ArchiveUnreadable, system_error_text());
#if defined(__linux__)
  ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif

  TemporaryFile temporary{unpacking_path(target)};
  std::error_code ec;
  fs::remove(temporary.path, ec);  // a stale one from an interrupted run
  // Created exclusively, so a link planted at the temporary name is not followed.
  Fd out(::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!out.valid()) return failure(Status::CreateFailed, system_error_text());

  std::unique_ptr<ZSTD_DStream, DStreamDeleter> stream(ZSTD_createDStream());
  if (!stream) return failure(Status::DecodeFailed, "Out of memory");
  ZSTD_initDStream(stream.get());

  std::vector<char> input_buffer(read_piece_bytes);
  std::vector<char> output_buffer(write_piece_bytes);
  Writer writer(out.get());
  bool any_input = false;
  std::size_t frame_left = 0;  // the decoder's hint: zero exactly when the last frame was complete

  for (;;) {
    const ssize_t n = ::read(in.get(), input_buffer.data(), input_buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(Status::ArchiveUnreadable, system_error_text());
    }
    if (n == 0) break;
    any_input = true;
    ZSTD_inBuffer input{input_buffer.data(), static_cast<std::size_t>(n), 0};
    bool output_full = false;
    // A full output buffer may leave decoded bytes inside the decoder: ask again until it has none.
    while (input.pos < input.size || output_full) {
      ZSTD_outBuffer output{output_buffer.data(), output_buffer.size(), 0};
      const std::size_t rc = ZSTD_decompressStream(stream.get(), &output, &input);
      if (ZSTD_isError(rc)) return failure(Status::DecodeFailed, ZSTD_getErrorName(rc));
      if (!writer.write(output_buffer.data(), output.pos)) return failure(Status::WriteFailed, system_error_text());
      output_full = output.pos == output.size;
      frame_left = rc;
    }
  }
  if (!any_input) return failure(Status::DecodeFailed, "The archive is empty");
  if (frame_left != 0) return failure(Status::DecodeFailed, "The archive ends inside a Zstandard frame");

  // On disk before the rename, so a crash cannot leave a short file under the target's name.
  if (::fdatasync(out.get()) != 0 || !out.close()) return failure(Status::WriteFailed, system_error_text());
  fs::rename(temporary.path, target, ec);
  if (ec) return failure(Status::WriteFailed, ec.message());
  temporary.kept = true;

  UnpackResult done;
  done.bytes_written = writer.written();
  return done;
}
