// The explorer cache: answers by FEN text, kept on disk as megadatabase.json in the per-user folder,
// and the background crawler that fills it ahead of the user.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "services/explorer/lichess_book.h"

// Keys are FEN texts as the chess layer writes them, compared exactly.
using ExplorerCache = std::map<std::string, LichessBookResponse>;

// One JSON object of FEN keys and answers (white space anywhere, members in any order, unknown keys
// skipped; a member name given twice keeps the later value). Anything else is none.
std::optional<ExplorerCache> deserialize_explorer_cache(std::string_view text);

// The same with the reason a text is refused.
struct ExplorerCacheRead {
  std::optional<ExplorerCache> cache;
  std::string problem;  // when there is no map; plain English
};
ExplorerCacheRead read_explorer_cache_text(std::string_view text);

// The compact form: no white space outside strings, every field written, absent values as null.
std::string serialize_explorer_cache(const ExplorerCache& cache);

// One member of the compact form: the FEN as a JSON string, ':' and the answer.
std::string explorer_cache_member(const std::string& fen, const LichessBookResponse& answer);

// app_data_path("megadatabase.json").
std::filesystem::path explorer_cache_path();

// The file's map; empty when the file is missing, unreadable or does not parse.
ExplorerCache load_explorer_cache(const std::filesystem::path& file = explorer_cache_path());

// The same, and why a file that exists could not be read (saves then leave it as it is).
struct ExplorerCacheLoad {
  ExplorerCache cache;
  std::optional<std::string> problem;
};
ExplorerCacheLoad load_explorer_cache_checked(const std::filesystem::path& file = explorer_cache_path());

// Replaces the file with `cache` plus the entries the file holds that `cache` lacks (its own
// entries win). Writes are done one at a time in the process and go through a temporary file, so
// the file is never a mixture of two writers nor cut short. What the file holds is kept in memory
// between saves, as the text of each entry, and read again only when another program changed the
// file, so a save costs the writing of the file. A file that exists but cannot be read (a file
// cut short, one without read permission) may hold many answers: it is kept beside itself
// (keep_unreadable_file) before the save replaces it, and when it cannot be kept (a folder) it is
// not written over. False when nothing was written.
bool save_explorer_cache(const ExplorerCache& cache, const std::filesystem::path& file = explorer_cache_path());

// What the saves of a file did: every save of the process, by whichever thread, updates it.
struct ExplorerSaveOutcome {
  std::optional<std::string> failure;      // the last save wrote nothing, and why; none once one writes
  std::optional<std::filesystem::path> kept;  // the file that did not read, kept before a save replaced it
  friend bool operator==(const ExplorerSaveOutcome&, const ExplorerSaveOutcome&) = default;
};
// The last save's failure, and the copy kept since the previous call (each copy is handed out once).
ExplorerSaveOutcome take_explorer_save_outcome(const std::filesystem::path& file = explorer_cache_path());

// Hands answers to the file's next save and returns at once; never blocks on a save.
void queue_explorer_answers(ExplorerCache answers, const std::filesystem::path& file = explorer_cache_path());

// Saves the answers queued for the file, those queued while it saves in the next save, until none
// wait; returns the number of saves. When another thread is saving the file it takes them and this
// call returns 0 at once. Blocking: call it off the UI thread.
std::size_t run_explorer_saves(const std::filesystem::path& file = explorer_cache_path());

// queue_explorer_answers, then run_explorer_saves.
std::size_t store_explorer_answers(ExplorerCache answers, const std::filesystem::path& file = explorer_cache_path());

// For the exit: returns once every queued answer is in its file (or its save failed), saving here
// what no thread is saving and waiting for the saves that run.
void finish_explorer_saves();

// Called at the start of every save run by run_explorer_saves with the file and the number of
// answers it writes (tests watch the saves with it); empty: none.
void set_explorer_save_observer(std::function<void(const std::filesystem::path&, std::size_t)> observer);

struct CrawlOptions {
  int max_depth = 3;                       // positions at depths 0..max_depth are visited
  std::size_t moves_per_position = 3;      // the first entries of each answer's move list
  std::size_t max_positions = 40;          // visits per crawl
  std::chrono::milliseconds pause{150};    // before every request, so the service is not flooded
  std::function<void(std::chrono::milliseconds)> sleep;  // empty: the thread sleeps
  std::function<ExplorerResult(const std::string& fen)> fetch;  // empty: fetch_masters_explorer
  std::filesystem::path file = explorer_cache_path();
  ExplorerCache known;  // answers the caller holds, taken over the file's (the start's, for one)
};

struct CrawlReport {
  bool started = false;     // false: another crawl was running, so this one did nothing
  std::size_t visited = 0;  // positions taken from the queue within the depth bound
  std::size_t fetched = 0;  // answers stored
  std::size_t failed = 0;   // requests that gave no answer
  ExplorerCache answers;    // the answers fetched, for the running program's cache
};

// Walks the explorer tree breadth first from start_fen, fetching the positions the file's map lacks,
// one request at a time, storing every answer in the file as it arrives (store_explorer_answers).
// Only one crawl runs at a time in the process: a call while another runs returns at once with
// started = false. Blocking: run it on a worker thread.
CrawlReport crawl_mega_database(const std::string& start_fen, const CrawlOptions& options = {});

// True while a crawl is running.
bool explorer_crawl_running();

// Running crawls make no further request and store nothing more (the exit); later crawls run as usual.
void stop_explorer_crawls();
