#pragma once
// The puzzle collection download: one GET of the Zstandard archive, streamed chunk by chunk into an
// archive file in the per-user folder with a progress text per chunk, then unpacked into the puzzle
// CSV (replacing it only when the whole archive decoded). The archive is removed however the
// download ends. Every failure ends in one failed item with its reason; the file failures also
// print their line on standard error.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>

inline constexpr std::string_view puzzle_db_route = "/lichess_db_puzzle.csv.zst";
inline constexpr std::string_view puzzle_db_archive_name = "lichess_db_puzzle.csv.zst";

struct PuzzleDbDownloadPlan {
  std::string archive_url;
  std::filesystem::path archive_path;
  std::filesystem::path csv_path;
};

// The archive at the current puzzle-database endpoint, the archive file in the per-user folder, and
// the CSV at the start-up settings' puzzle location (the file the search reads).
PuzzleDbDownloadPlan puzzle_db_download_plan();

// " 25.00%": received / total * 100 in single precision, two decimals, a leading space.
std::string puzzle_db_progress_text(std::uint64_t received, std::uint64_t total);

struct PuzzleDbChunkProgress { std::string text; };
struct PuzzleDbUnpacked { std::uint64_t csv_bytes = 0; };
struct PuzzleDbFailed { std::string reason; };
using PuzzleDbEvent = std::variant<PuzzleDbChunkProgress, PuzzleDbUnpacked, PuzzleDbFailed>;
using PuzzleDbSink = std::function<void(PuzzleDbEvent)>;

// What a download killed with the program left (its archive, its half-unpacked CSV), removed at
// the next start once nobody writes it; never the puzzle file itself.
void remove_puzzle_download_leftovers(const PuzzleDbDownloadPlan& plan);

// Runs on the calling thread: progress items, then exactly one unpacked or failed item. Only a 2xx
// answer that announces its length is taken as the archive. When `stop` is requested the transfer
// is abandoned and nothing more is sent; the CSV is never touched then.
void download_puzzle_db(const PuzzleDbDownloadPlan& plan, std::stop_token stop, const PuzzleDbSink& sink);
