#include "services/downloads/download_db.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include "services/files/data_folder.h"
#include "services/net/endpoints.h"
#include "services/net/http.h"
#include "services/settings/settings.h"
#include "services/files/abandoned_file.h"
#include "services/downloads/zstd_unpack.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t archive_buffer_bytes = 1 << 20;

constexpr const char* create_archive_failed = "Unable to create lichess db archive.";
constexpr const char* write_archive_failed = "Error writing to the lichess db archive.";
constexpr const char* flush_archive_failed = "Error flushing lichess db archive file.";
constexpr const char* archive_in_use = "Another download of the puzzle file is running.";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The archive file behind a large buffer; created fresh, so a link planted at its name is not
// followed, and locked while it is written, so that no other start of the program takes it for
// a dead download's leftover.
class ArchiveFile {
 public:
  // False with errno set when the file cannot be made; `busy` when another download writes it.
  bool create(const fs::path& path, bool& busy) {
    // A partial archive of an earlier run goes; one that a running download writes stays.
    busy = is_being_written(path);
    if (busy) return false;
    std::error_code ec;
    fs::remove(path, ec);
    file_.reset(std::fopen(path.c_str(), "wbx"));
    if (!file_) return false;
    lock_for_writing(fileno(file_.get()));
    std::setvbuf(file_.get(), buffer_.data(), _IOFBF, buffer_.size());
    return true;
  }
  bool write(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
  }
  bool finish() {
    if (!file_) return false;
    const bool flushed = std::fflush(file_.get()) == 0;
    return std::fclose(file_.release()) == 0 && flushed;
  }

 private:
  std::vector<char> buffer_ = std::vector<char>(archive_buffer_bytes);  // outlives file_
  std::unique_ptr<std::FILE, FileCloser> file_;
};

// A file failure: its line on standard error, and the reason with the system's words for the prompt.
std::string file_failure(const char* text, int error_number) {
  std::fprintf(stderr, "%s\n", text);
  if (error_number == 0) return text;
  return fmt::format("{} ({})", text, std::strerror(error_number));
}

// The archive is of no use once the download ended, however it ended: a failed, cut or abandoned
// one is not resumed, and it can be as big as the puzzle file.
struct ArchiveRemover {
  const fs::path& path;
  bool created = false;
  ~ArchiveRemover() {
    std::error_code ec;
    if (created) fs::remove(path, ec);
  }
};

bool is_leftover_name(const fs::path& path, const fs::path& csv) {
  std::error_code ec;
  return !path.empty() && path != csv && !fs::equivalent(path, csv, ec);
}

}  // namespace

PuzzleDbDownloadPlan puzzle_db_download_plan() {
  return {endpoints().puzzle_database + std::string(puzzle_db_route), app_data_path(puzzle_db_archive_name),
          fs::path(GLOBAL_SETTINGS.puzzle_db_location)};
}

std::string puzzle_db_progress_text(std::uint64_t received, std::uint64_t total) {
  const float percent = static_cast<float>(received) / static_cast<float>(total) * 100.0f;
  return fmt::format(" {:.2f}%", percent);
}

void remove_puzzle_download_leftovers(const PuzzleDbDownloadPlan& plan) {
  for (const fs::path& leftover : {plan.archive_path, unpacking_path(plan.csv_path)})
    if (is_leftover_name(leftover, plan.csv_path)) remove_if_abandoned(leftover);
}

void download_puzzle_db(const PuzzleDbDownloadPlan& plan, std::stop_token stop, const PuzzleDbSink& sink) {
  // What a killed earlier unpack left goes before the new archive needs the room.
  if (is_leftover_name(unpacking_path(plan.csv_path), plan.csv_path)) remove_if_abandoned(unpacking_path(plan.csv_path));
  ArchiveRemover remover{plan.archive_path};
  ArchiveFile archive;
  std::uint64_t received = 0;
  std::uint64_t total = 0;
  std::string failure;
  bool stopped = false;

  HttpRequest request;
  request.url = plan.archive_url;
  HttpStream stream;
  stream.on_head = [&](const HttpResponseHead& head) {
    // An error page is not an archive.
    if (!is_success_status(head.status)) {
      failure = fmt::format("The puzzle server answered {}", status_text(head.status));
      return false;
    }
    if (!head.content_length) {
      failure = "The puzzle server did not announce the size of the file";
      return false;
    }
    total = *head.content_length;
    bool busy = false;
    if (!archive.create(plan.archive_path, busy)) {
      failure = busy ? std::string(archive_in_use) : file_failure(create_archive_failed, errno);
      return false;
    }
    remover.created = true;
    return true;
  };
  stream.on_chunk = [&](std::string_view chunk) {
    if (stop.stop_requested()) {
      stopped = true;
      return false;
    }
    received += chunk.size();
    if (!archive.write(chunk)) {
      failure = file_failure(write_archive_failed, errno);
      return false;
    }
    sink(PuzzleDbChunkProgress{puzzle_db_progress_text(received, total)});
    return true;
  };

  const HttpResponse answer = http_send(request, stream);
  if (stopped || stop.stop_requested()) return;
  if (!failure.empty()) {
    sink(PuzzleDbFailed{failure});
    return;
  }
  if (!answer.ok) {
    if (answer.head.status == 0) {
      sink(PuzzleDbFailed{fmt::format("The puzzle server could not be reached: {}", answer.error)});
    } else {
      sink(PuzzleDbFailed{fmt::format("The download stopped after {} of {} bytes: {}", received, total, answer.error)});
    }
    return;
  }
  if (!archive.finish()) {
    sink(PuzzleDbFailed{file_failure(flush_archive_failed, errno)});
    return;
  }
  if (received != total) {
    sink(PuzzleDbFailed{fmt::format("The download stopped after {} of {} bytes", received, total)});
    return;
  }

  const UnpackResult unpacked = unpack_zstd_file(plan.archive_path, plan.csv_path);
  if (!unpacked.ok()) {
    if (unpacked.status == UnpackResult::Status::CreateFailed) {
      std::fprintf(stderr, "Error creating file %s\n", plan.csv_path.c_str());
      sink(PuzzleDbFailed{fmt::format("Error creating file {} ({})", plan.csv_path.string(), unpacked.error)});
    } else {
      std::fprintf(stderr, "%s\n", unpacked.error.c_str());
      sink(PuzzleDbFailed{fmt::format("The puzzle archive could not be unpacked: {}", unpacked.error)});
    }
    return;
  }
  std::error_code ec;
  fs::remove(plan.archive_path, ec);
  sink(PuzzleDbUnpacked{unpacked.bytes_written});
}
