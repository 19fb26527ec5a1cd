// The crawler that fetches the explorer's answers a few moves ahead of the user.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <thread>
#include <utility>

#include "services/explorer/explorer_cache.h"

namespace {

std::atomic<bool>& crawl_flag() {
  static std::atomic<bool> running{false};
  return running;
}

// Raised by stop_explorer_crawls; a crawl stops once it differs from the value it started with.
std::atomic<std::uint64_t>& crawl_stops() {
  static std::atomic<std::uint64_t> stops{0};
  return stops;
}

}  // namespace

bool explorer_crawl_running() { return crawl_flag().load(); }

void stop_explorer_crawls() { ++crawl_stops(); }

CrawlReport crawl_mega_database(const std::string& start_fen, const CrawlOptions& options) {
  CrawlReport report;
  bool expected = false;
  // The service answers one request at a time per client; a second crawler would only earn refusals.
  if (!crawl_flag().compare_exchange_strong(expected, true)) return report;
  struct Release {
    ~Release() { crawl_flag().store(false); }
  } release;
  report.started = true;
  const std::uint64_t stops_at_start = crawl_stops().load();
  const auto stopped = [&] { return crawl_stops().load() != stops_at_start; };

  ExplorerCache cache = load_explorer_cache(options.file);
  for (const auto& [fen, answer] : options.known) cache.insert_or_assign(fen, answer);
  std::deque<std::pair<std::string, int>> queue;
  queue.emplace_back(start_fen, 0);

  const auto queue_children = [&](const std::string& fen, const LichessBookResponse& answer, int depth) {
    const std::size_t n = std::min(options.moves_per_position, answer.moves.size());
    for (std::size_t i = 0; i < n; ++i)
      if (auto next = parse_book_uci(fen, answer.moves[i].uci)) queue.emplace_back(std::move(*next), depth + 1);
  };

  while (!queue.empty() && report.visited < options.max_positions && !stopped()) {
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

    if (stopped()) break;
    ExplorerResult result = options.fetch ? options.fetch(fen) : fetch_masters_explorer(fen);
    if (stopped()) break;  // the exit has written what was queued: nothing more is stored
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
