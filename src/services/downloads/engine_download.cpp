/*
 * Downloads the engine into a partial file beside the target, hashing every chunk as it is
 * written, and renames it into place only when its length and SHA-256 match what the server
 * publishes. The published digest is fetched before any engine bytes; an existing target whose
 * size and hash already match is kept and reported as installed. Every item goes to the sink on
 * the calling thread; a requested stop ends the run with no further item, and PartialFile removes
 * the partial file on every exit.
 */
#include "services/downloads/engine_download.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "services/net/endpoints.h"
#include "services/files/file_sync.h"
#include "services/net/http.h"
#include "services/downloads/sha256.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* download_user_agent = "Talvoric/" TALVORIC_VERSION;
constexpr std::uint64_t checksum_text_limit = 4096;

// The target file behind a buffer of engine_write_buffer_bytes.
class BufferedWriter {
 public:
  // Creates the file; it must not exist (the caller removes a stale one), so a planted link is not followed.
  static std::unique_ptr<BufferedWriter> create(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) return nullptr;
    return std::unique_ptr<BufferedWriter>(new BufferedWriter(f));
  }
  ~BufferedWriter() { close(); }

  bool write(std::string_view bytes) {
    return file_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  }
  // Empties the buffer and asks the system to put the bytes on disk before the file is renamed.
  bool flush() {
    // fflush hands the stdio buffer to the system; flush_file_data then asks for it to reach the
    // disk.
    return file_ && std::fflush(file_) == 0 && flush_file_data(::fileno(file_));
  }
  bool close() {
    if (!file_) return true;
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }

 private:
  explicit BufferedWriter(std::FILE* f) : file_(f), buffer_(engine_write_buffer_bytes) {
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  }
  std::FILE* file_;
  std::vector<char> buffer_;  // outlives file_: close() runs before it is freed
};

// Removes the partial file unless it was moved into place.
struct PartialFile {
  fs::path path;
  ~PartialFile() {
    std::error_code ec;
    fs::remove(path, ec);
  }
};

std::optional<std::uint64_t> size_of(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return size;
}

void make_executable(const fs::path& path) {
#if defined(__linux__)
  std::error_code ec;
  // Execute bits are added to the present mode; on other systems the file is left as it is.
  fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ec);
#else
  (void)path;
#endif
}

std::uint64_t announced_size(const std::string& url) {
  const HttpResponse answer = http_head(url, {}, download_user_agent);
  // 0 means unknown, and 0 turns off the already-installed check in download_engine_stream.
  if (!answer.ok || !is_success_status(answer.head.status)) return 0;
  return answer.head.content_length.value_or(0);
}

struct PublishedChecksum {
  std::optional<std::string> digest;
  std::string error;
};

PublishedChecksum published_checksum(const std::string& url) {
  HttpRequest request;
  request.url = url + std::string(checksum_suffix);
  request.user_agent = download_user_agent;
  // The checksum answer is a short text, so its body is capped at 4096 bytes.
  request.max_body_bytes = checksum_text_limit;
  const HttpResponse answer = http_send(request);
  if (!answer.ok) return {std::nullopt, fmt::format("The engine's checksum could not be fetched: {}", answer.error)};
  if (!is_success_status(answer.head.status))
    return {std::nullopt, fmt::format("The engine's checksum could not be fetched: {}", status_text(answer.head.status))};
  auto digest = parse_sha256_text(answer.body);
  if (!digest) return {std::nullopt, "The engine's published checksum is not a SHA-256 digest"};
  return {std::move(digest), {}};
}

}  // namespace

std::string engine_download_url() { return endpoints().maker_downloads + std::string(engine_download_route); }

fs::path engine_download_target() { return fs::path("bin") / "sf18.exe"; }

fs::path partial_download_path(const fs::path& target) {
  fs::path partial = target;
  partial += ".download";
  return partial;
}

EngineDownloadProgress download_progress(std::uint64_t downloaded, std::uint64_t total,
                                         std::chrono::nanoseconds elapsed) {
  using namespace std::chrono;
  // Elapsed 2.5 s gives whole = 2 s and nanos = 500000000, so secs = 2.5.
  const auto whole = duration_cast<seconds>(elapsed);
  const auto nanos = duration_cast<nanoseconds>(elapsed - whole);
  const float secs = static_cast<float>(whole.count()) + static_cast<float>(nanos.count()) / 1e9f;
  const float done = static_cast<float>(downloaded);
  const float all = static_cast<float>(total);
  EngineDownloadProgress p;
  p.percent = total == 0 ? 0.0f : done / all * 100.0f;
  p.written = downloaded;
  p.total = total;
  // 0x1p-20f is 1/1048576, turning bytes into MiB: 5 MiB after 2.5 s gives 2.0 MiB per second. The
  // 1 ms floor keeps the first chunks from dividing by zero.
  p.speed_mbps = done * 0x1p-20f / std::max(secs, 0.001f);
  return p;
}

void download_engine_stream(const std::string& url, const fs::path& target, std::stop_token stop,
                            const EngineDownloadSink& sink) {
  const std::uint64_t announced = announced_size(url);
  // A stop is checked after each network call, so nothing is sent once it is requested.
  if (stop.stop_requested()) return;

  // The published digest is fetched first: an engine that cannot be verified is not worth downloading.
  const PublishedChecksum published = published_checksum(url);
  if (stop.stop_requested()) return;
  if (!published.digest) {
    sink(EngineDownloadFailed{published.error});
    return;
  }

  // An unreadable target gives no size and fails the comparison, so it is downloaded again.
  if (announced != 0 && size_of(target) == announced && sha256_of_file(target) == published.digest) {
    make_executable(target);
    sink(EngineAlreadyInstalled{target.string()});
    return;
  }

  // After a successful rename the partial path no longer exists and this removal fails quietly.
  PartialFile partial{partial_download_path(target)};
  std::unique_ptr<BufferedWriter> writer;
  Sha256 hasher;
  std::uint64_t downloaded = 0;
  // When no length is announced total stays 1, so the size check after the transfer only rejects
  // an empty file.
  std::uint64_t total = 1;
  std::chrono::steady_clock::time_point started;
  std::string failure;
  bool stopped = false;

  HttpRequest request;
  request.url = url;
  request.user_agent = download_user_agent;
  HttpStream stream;
  stream.on_head = [&](const HttpResponseHead& head) {
    if (!is_success_status(head.status)) {
      failure = fmt::format("The engine download failed: {}", status_text(head.status));
      return false;
    }
    total = head.content_length.value_or(1);
    std::error_code ec;
    // A stale partial file must go first, since create refuses a path that exists.
    fs::remove(partial.path, ec);
    writer = BufferedWriter::create(partial.path);
    if (!writer) {
      failure = create_failed_text;
      return false;
    }
    started = std::chrono::steady_clock::now();
    // A zero progress item is sent before any chunk arrives.
    sink(EngineDownloadProgress{0.0f, 0, total, 0.0f});
    return true;
  };
  stream.on_chunk = [&](std::string_view chunk) {
    if (stop.stop_requested()) {
      stopped = true;
      return false;
    }
    if (!writer->write(chunk)) {
      failure = write_failed_text;
      return false;
    }
    hasher.update(chunk);
    downloaded += chunk.size();
    sink(download_progress(downloaded, total, std::chrono::steady_clock::now() - started));
    return true;
  };

  const HttpResponse answer = http_send(request, stream);
  // A stop ends here with no item; the partial file is removed on return.
  if (stopped || stop.stop_requested()) return;
  if (!failure.empty()) {
    sink(EngineDownloadFailed{failure});
    return;
  }
  if (!answer.ok) {
    // A body that ends before its declared length is a truncated download, whatever the client calls it.
    const auto& head = answer.head;
    const bool short_body = is_success_status(head.status) && head.content_length && downloaded < *head.content_length;
    sink(EngineDownloadFailed{short_body ? std::string(truncated_text) : answer.error});
    return;
  }

  // Data must be on disk and the file closed before it is checked and renamed.
  if (!writer->flush() || !writer->close()) {
    sink(EngineDownloadFailed{finalize_failed_text});
    return;
  }
  writer.reset();

  // If the size cannot be read this check is skipped and the hash check still applies.
  if (const auto size = size_of(partial.path); size && *size < total) {
    sink(EngineDownloadFailed{truncated_text});
    return;
  }
  // The digest built from the chunks is compared, so the file is not read again.
  if (hasher.hex() != *published.digest) {
    sink(EngineDownloadFailed{checksum_mismatch_text});
    return;
  }
  // The bit is set before the rename, so the target is executable as soon as it appears.
  make_executable(partial.path);
  std::error_code ec;
  fs::rename(partial.path, target, ec);
  if (ec) {
    sink(EngineDownloadFailed{finalize_failed_text});
    return;
  }
  sink(EngineDownloadFinished{target.string()});
}
