#include "services/explorer/explorer_cache.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "services/files/atomic_file.h"
#include "services/files/data_folder.h"
#include "services/files/whole_file.h"
#include "services/explorer/lichess_book_json.h"

namespace {

// Every writer of the cache file in the process takes this, so saves never interleave.
std::mutex& cache_file_mutex() {
  static std::mutex m;
  return m;
}

std::atomic<bool>& crawl_flag() {
  static std::atomic<bool> running{false};
  return running;
}

// Answers waiting for a save, by file, and the files a thread is saving now.
struct PendingSaves {
  std::mutex mutex;
  std::map<std::filesystem::path, ExplorerCache> answers;
  std::set<std::filesystem::path> saving;
};

PendingSaves& pending_saves() {
  static PendingSaves p;
  return p;
}

ExplorerCache load_unlocked(const std::filesystem::path& file) {
  const auto text = read_whole_file(file);
  if (!text) return {};
  auto cache = deserialize_explorer_cache(*text);
  return cache ? std::move(*cache) : ExplorerCache{};
}

}  // namespace

std::optional<ExplorerCache> deserialize_explorer_cache(std::string_view text) {
  std::string error;
  const auto value = parse_json_strict(text, true, error);
  if (!value || !value->is_object()) return std::nullopt;
  ExplorerCache cache;
  for (auto it = value->begin(); it != value->end(); ++it) {
    LichessBookResponse response;
    if (!read_book_response(it.value(), response, error)) return std::nullopt;
    cache.insert_or_assign(it.key(), std::move(response));
  }
  return cache;
}

std::string serialize_explorer_cache(const ExplorerCache& cache) {
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  for (const auto& [fen, response] : cache) root[fen] = book_response_json(response);
  return dump_compact(root);
}

std::filesystem::path explorer_cache_path() { return app_data_path("megadatabase.json"); }

ExplorerCache load_explorer_cache(const std::filesystem::path& file) {
  std::lock_guard lock(cache_file_mutex());
  return load_unlocked(file);
}

bool save_explorer_cache(const ExplorerCache& cache, const std::filesystem::path& file) {
  std::lock_guard lock(cache_file_mutex());
  // Keep what other writers (crawlers, the window) stored since this writer loaded its map.
  ExplorerCache merged = load_unlocked(file);
  for (const auto& [fen, response] : cache) merged.insert_or_assign(fen, response);
  return write_file_atomically(file, serialize_explorer_cache(merged));
}

void store_explorer_answers(ExplorerCache answers, const std::filesystem::path& file) {
  PendingSaves& p = pending_saves();
  {
    std::lock_guard lock(p.mutex);
    ExplorerCache& waiting = p.answers[file];
    for (auto& [fen, response] : answers) waiting.insert_or_assign(fen, std::move(response));
    if (!p.saving.insert(file).second) return;  // the thread saving the file takes them too
  }
  for (;;) {
    ExplorerCache batch;
    {
      std::lock_guard lock(p.mutex);
      const auto it = p.answers.find(file);
      if (it == p.answers.end() || it->second.empty()) {
        if (it != p.answers.end()) p.answers.erase(it);
        p.saving.erase(file);
        return;
      }
      batch = std::move(it->second);
      p.answers.erase(it);
    }
    save_explorer_cache(batch, file);  // a failed write leaves the old file (the program keeps its answers)
  }
}

bool explorer_crawl_running() { return crawl_flag().load(); }

CrawlReport crawl_mega_database(const std::string& start_fen, const CrawlOptions& options) {
  CrawlReport report;
  bool expected = false;
  // The service answers one request at a time per client; a second crawler would only earn refusals.
  if (!crawl_flag().compare_exchange_strong(expected, true)) return report;
  struct Release {
    ~Release() { crawl_flag().store(false); }
  } release;
  report.started = true;

  ExplorerCache cache = load_explorer_cache(options.file);
  for (const auto& [fen, answer] : options.known) cache.insert_or_assign(fen, answer);
  std::deque<std::pair<std::string, int>> queue;
  queue.emplace_back(start_fen, 0);

  const auto queue_children = [&](const std::string& fen, const LichessBookResponse& answer, int depth) {
    const std::size_t n = std::min(options.moves_per_position, answer.moves.size());
    for (std::size_t i = 0; i < n; ++i)
      if (auto next = parse_book_uci(fen, answer.moves[i].uci)) queue.emplace_back(std::move(*next), depth + 1);
  };

  while (!queue.empty() && report.visited < options.max_positions) {
    auto [fen, depth] = std::move(queue.front());
    queue.pop_front();
    if (depth > options.max_depth) continue;
    ++report.visited;

    if (const auto hit = cache.find(fen); hit != cache.end()) {
      queue_children(fen, hit->second, depth);
      continue;
    }
    if (options.sleep) options.sleep(options.pause);
    else std::this_thread::sleep_for(options.pause);

    ExplorerResult result = options.fetch ? options.fetch(fen) : fetch_masters_explorer(fen);
    if (!result.response) {
      ++report.failed;
      continue;
    }
    ++report.fetched;
    auto [it, inserted] = cache.insert_or_assign(fen, std::move(*result.response));
    (void)inserted;
    report.answers.insert_or_assign(fen, it->second);
    store_explorer_answers(ExplorerCache{{fen, it->second}}, options.file);  // a failed write: the walk goes on
    queue_children(fen, it->second, depth);
  }
  return report;
}
