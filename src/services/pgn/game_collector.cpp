/*
 * Splits a text at its game starts into chunks and hands them to the collector in batches of the
 * collector's size. Each batch is parsed into slots appended to one game list, either serially or
 * spread over a worker team. The collector then counts the chunks that gave no game and closes up
 * their slots, stopping at the game limit. collect_chunks returns a ChunksLeft so that an
 * unfinished last chunk can be read again together with the text that follows.
 */
#include "services/pgn/game_collector.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "services/pgn/pgn_batch.h"

GameCollector::GameCollector(std::size_t max_games, unsigned threads, std::size_t chunks)
    : max_games_(max_games), threads_(std::max(1u, threads)), scratch_(threads_) {
  // A parallel batch may hold chunks past the limit.
  const std::size_t past = pgn_batch_size(std::numeric_limits<std::size_t>::max(), threads_);
  // The test keeps max_games_ plus a parallel batch's surplus from wrapping past the largest
  // size_t; the reservation never exceeds `chunks`.
  games_.reserve(std::min(chunks, max_games_ >= std::numeric_limits<std::size_t>::max() - past ? chunks : max_games_ + past));
}

std::size_t GameCollector::batch_size() const { return pgn_batch_size(max_games_ - games_.size(), threads_); }

void GameCollector::parse(const std::vector<PgnChunk>& batch) {
  const std::size_t base = games_.size();
  games_.resize(base + batch.size());
  kinds_.resize(batch.size());
  // Below eight chunks a thread (say 31 chunks with 4 threads), the batch is parsed on this thread
  // with scratch 0.
  const bool shared = batch.size() >= 8 * std::size_t{threads_};
  if (!shared) {
    for (std::size_t i = 0; i < batch.size(); ++i)
      kinds_[i] = parse_chunk(batch[i], games_[base + i], scratch_[0]);
  } else {
    if (!team_) team_ = std::make_unique<WorkerTeam>(threads_);
    // Runs of chunks, so that two threads seldom write games that share a cache line.
    constexpr std::size_t run_length = 16;
    std::atomic<std::size_t> next_run{0};
    team_->run([&](unsigned index) {
      // Each worker uses the scratch of its own index, so no two threads share one.
      MovetextScratch& own = scratch_[index];
      // Threads claim runs by fetch_add: with 40 chunks, runs begin at 0, 16 and 32, and a claim
      // of 48 ends that thread's loop.
      for (std::size_t i; (i = next_run.fetch_add(run_length, std::memory_order_relaxed)) < batch.size();)
        for (std::size_t j = i; j < std::min(i + run_length, batch.size()); ++j)
          kinds_[j] = parse_chunk(batch[j], games_[base + j], own);
    });
  }
  // Only a text's first chunk can stand elsewhere than at a game start; the flag records whether
  // it gave anything, for left_out.
  for (std::size_t i = 0; i < batch.size(); ++i)
    if (batch[i].place != ChunkPlace::game_start) text_start_game_ = kinds_[i] != ChunkKind::nothing;
  // Chunks past the limit count for nothing, as a serial parse would never have read them.
  std::size_t kept = base;
  // With base 3, max_games_ 5 and kinds game, nothing, set_up, game: slot 3 stays, slot 6 moves to
  // 4, kept reaches 5 and the loop stops.
  for (std::size_t i = base; i < games_.size() && kept < max_games_; ++i) {
    switch (kinds_[i - base]) {
      case ChunkKind::game: left_out_.cut_short += games_[i].cut_short ? 1 : 0; break;
      case ChunkKind::set_up: ++left_out_.set_up; continue;
      case ChunkKind::variant: ++left_out_.variant; continue;
      case ChunkKind::no_moves: ++left_out_.no_moves; continue;
      case ChunkKind::nothing: continue;
    }
    if (kept != i) games_[kept] = std::move(games_[i]);
    ++kept;
  }
  games_.erase(games_.begin() + static_cast<std::ptrdiff_t>(kept), games_.end());
}

PgnLeftOut GameCollector::left_out(std::size_t game_starts, bool cut) const {
  PgnLeftOut out = left_out_;
  // The text before the first start counts as one more game only when it gave one.
  const std::size_t in_text = game_starts + (text_start_game_ ? 1 : 0);
  const std::size_t read = games_.size() + left_out_.total();
  if (cut || full()) out.past_limit = in_text > read ? in_text - read : 0;
  return out;
}

ChunksLeft collect_chunks(std::string_view text, const GameStartState& state, bool at_start, bool at_end,
                          GameCollector& games) {
  std::vector<PgnChunk> batch;
  GameStartFinder starts(text, state);
  std::size_t chunk_start = 0;
  // Only a text that begins the whole input can have text before its first start.
  ChunkPlace place = at_start ? ChunkPlace::before_first : ChunkPlace::game_start;
  bool mid_line = state.mid_line;
  ChunksLeft left{false, 0, state, !at_start};
  while (!games.full()) {
    const std::size_t size = games.batch_size();
    batch.clear();
    bool last = false;
    while (batch.size() < size) {
      const std::size_t next = starts.next();
      if (next == std::string_view::npos) {
        last = true;
        break;
      }
      batch.push_back({text.substr(chunk_start, next - chunk_start), place, mid_line});
      place = ChunkPlace::game_start;
      mid_line = starts.state_at_start().mid_line;
      // After each chunk, `left` points at the next start, so an unfinished tail resumes there
      // with the finder's state.
      left = {false, next, starts.state_at_start(), true};
      chunk_start = next;
    }
    if (last && at_end) {
      // A text in which no game begins is a game of its own, or nothing.
      batch.push_back({text.substr(chunk_start), place == ChunkPlace::before_first ? ChunkPlace::whole_text : place, mid_line});
      games.parse(batch);
      return {};
    }
    if (!batch.empty()) games.parse(batch);
    // Without the end of the input, the tail from left.from stays unread for the next call.
    if (last) return left;
  }
  return {};
}
