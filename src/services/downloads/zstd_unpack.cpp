#include "services/downloads/zstd_unpack.h"

#include <fcntl.h>
#include <unistd.h>
#include <zstd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "services/downloads/background_flusher.h"
#include "services/files/abandoned_file.h"

namespace fs = std::filesystem;

namespace {

// Large pieces keep the system calls few; the decoder itself needs about 128 KB per stream.
constexpr std::size_t read_piece_bytes = 1 << 18;
constexpr std::size_t write_piece_bytes = 1 << 20;
// A background flush to disk after this many bytes, so the one before the rename has little left to do.
constexpr std::uint64_t flush_step_bytes = 32ull << 20;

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

// Writes on a thread of its own, so decoding and the system's writing overlap, and tells the flusher
// how far the file has grown. Buffers cycle between the decoder and the writer, a few of them
// whatever the size of the file.
class BackgroundWriter {
 public:
  BackgroundWriter(int fd, BackgroundFlusher& flusher) : fd_(fd), flusher_(flusher) {
    for (int i = 0; i < buffer_count; ++i) free_.emplace_back(write_piece_bytes);
    thread_ = std::thread([this] { run(); });
  }
  ~BackgroundWriter() { finish(); }
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // An empty buffer of write_piece_bytes; waits while all of them are queued.
  std::vector<char> take() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return !free_.empty(); });
    std::vector<char> buffer = std::move(free_.back());
    free_.pop_back();
    return buffer;
  }

  // Queues the first `used` bytes of the buffer; the buffer comes back through take().
  void write(std::vector<char> buffer, std::size_t used) {
    {
      std::lock_guard lock(m_);
      queued_.push_back({std::move(buffer), used});
    }
    cv_.notify_all();
  }

  // Waits until everything queued is written. Empty when it all was, else the system's error text.
  std::string finish() {
    {
      std::lock_guard lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    return error_;
  }

  std::uint64_t written() const { return written_; }
  // True once a write failed: decoding further is wasted.
  bool failed() const { return failed_; }

 private:
  static constexpr int buffer_count = 4;
  struct Piece {
    std::vector<char> buffer;
    std::size_t used;
  };

  void run() {
    for (;;) {
      Piece piece;
      {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return !queued_.empty() || done_; });
        if (queued_.empty()) return;
        piece = std::move(queued_.front());
        queued_.pop_front();
      }
      // After a failure the rest is only handed back, so the decoder never waits for a buffer.
      if (!failed_ && !write_all(piece.buffer.data(), piece.used)) {
        error_ = system_error_text();
        failed_ = true;
      }
      {
        std::lock_guard lock(m_);
        free_.push_back(std::move(piece.buffer));
      }
      cv_.notify_all();
    }
  }

  bool write_all(const char* data, std::size_t size) {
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
    flusher_.wrote(written_);
    return true;
  }

  int fd_;
  BackgroundFlusher& flusher_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::vector<char>> free_;
  std::deque<Piece> queued_;
  bool done_ = false;
  std::atomic<bool> failed_{false};
  std::string error_;             // written by the writer thread, read after the join
  std::uint64_t written_ = 0;     // likewise
  std::thread thread_;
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

  const fs::path partial = unpacking_path(target);
  // A stale one from an interrupted run goes; one that another unpack writes is left to it.
  std::error_code ec;
  if (!is_being_written(partial)) fs::remove(partial, ec);
  // Created exclusively, so a link planted at the temporary name is not followed; locked while it
  // is written, so that it is not taken for a dead unpack's leftover.
  Fd out(::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!out.valid()) return failure(Status::CreateFailed, system_error_text());
  lock_for_writing(out.get());
  TemporaryFile temporary{partial};

  std::unique_ptr<ZSTD_DStream, DStreamDeleter> stream(ZSTD_createDStream());
  if (!stream) return failure(Status::DecodeFailed, "Out of memory");
  ZSTD_initDStream(stream.get());

  std::vector<char> input_buffer(read_piece_bytes);
  BackgroundFlusher flusher(out.get(), flush_step_bytes);
  BackgroundWriter writer(out.get(), flusher);
  std::vector<char> output_buffer = writer.take();
  std::size_t output_used = 0;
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
      ZSTD_outBuffer output{output_buffer.data(), output_buffer.size(), output_used};
      const std::size_t rc = ZSTD_decompressStream(stream.get(), &output, &input);
      if (ZSTD_isError(rc)) return failure(Status::DecodeFailed, ZSTD_getErrorName(rc));
      output_used = output.pos;
      output_full = output_used == output_buffer.size();
      if (output_full) {
        if (writer.failed()) return failure(Status::WriteFailed, writer.finish());
        writer.write(std::move(output_buffer), output_used);
        output_buffer = writer.take();
        output_used = 0;
      }
      frame_left = rc;
    }
  }
  if (!any_input) return failure(Status::DecodeFailed, "The archive is empty");
  if (frame_left != 0) return failure(Status::DecodeFailed, "The archive ends inside a Zstandard frame");
  if (output_used > 0) writer.write(std::move(output_buffer), output_used);
  if (std::string error = writer.finish(); !error.empty()) return failure(Status::WriteFailed, std::move(error));

  // On disk before the rename, so a crash cannot leave a short file under the target's name.
  if (std::string error = flusher.finish(); !error.empty()) return failure(Status::WriteFailed, std::move(error));
  if (!out.close()) return failure(Status::WriteFailed, system_error_text());
  fs::rename(temporary.path, target, ec);
  if (ec) return failure(Status::WriteFailed, ec.message());
  temporary.kept = true;

  UnpackResult done;
  done.bytes_written = writer.written();
  return done;
}
