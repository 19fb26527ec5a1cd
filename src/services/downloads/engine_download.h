#pragma once
// The engine download: asks for the announced size, skips a target that already has it (and the
// published checksum), streams the body to a temporary file beside the target, reports progress per
// chunk and moves the file into place only when it is complete and its SHA-256 matches the one the
// download service publishes beside it (the same address with ".sha256").
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>

struct EngineDownloadProgress {
  float percent = 0;
  std::uint64_t written = 0;
  std::uint64_t total = 0;
  float speed_mbps = 0;
};
struct EngineDownloadFinished { std::string path; };
struct EngineAlreadyInstalled { std::string path; };
struct EngineDownloadFailed { std::string error; };

using EngineDownloadEvent =
    std::variant<EngineDownloadProgress, EngineDownloadFinished, EngineAlreadyInstalled, EngineDownloadFailed>;
using EngineDownloadSink = std::function<void(EngineDownloadEvent)>;

inline constexpr std::string_view engine_download_route = "/downloads/stockfish.exe";
inline constexpr std::string_view checksum_suffix = ".sha256";
inline constexpr std::size_t engine_write_buffer_bytes = 262144;

inline constexpr const char* create_failed_text = "Failed creating clean file context";
inline constexpr const char* write_failed_text = "Write stream package failed";
inline constexpr const char* finalize_failed_text = "Failed to finalize engine on storage";
inline constexpr const char* truncated_text = "Data stream truncated. Byte metrics size mismatch.";
inline constexpr const char* checksum_mismatch_text =
    "The downloaded engine does not match its published SHA-256 checksum and was discarded.";

// The maker's engine download address (from the current endpoints).
std::string engine_download_url();

// bin/sf18.exe, relative to the working folder.
std::filesystem::path engine_download_target();

// Where the body is written until it is verified: the target's name with ".download".
std::filesystem::path partial_download_path(const std::filesystem::path& target);

// The numbers of a progress item, in single precision: percent of total, and MB/s over at least a
// millisecond.
EngineDownloadProgress download_progress(std::uint64_t downloaded, std::uint64_t total,
                                         std::chrono::nanoseconds elapsed);

// Runs the download on the calling thread, sending progress items and then exactly one final item
// (finished, already installed or failed) to `sink`. A failed download leaves the target as it was
// and no partial file behind. When `stop` is requested the transfer is abandoned quietly.
void download_engine_stream(const std::string& url, const std::filesystem::path& target, std::stop_token stop,
                            const EngineDownloadSink& sink);
