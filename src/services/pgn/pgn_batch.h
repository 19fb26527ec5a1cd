#pragma once
// How many chunks of text the PGN reader parses in one batch. A serial batch never holds more chunks
// than games are still wanted (a chunk gives at most one game). A parallel batch is large enough to
// share out, at least 64 chunks a thread, and otherwise small enough for its text and games to be in
// the caches still when the games are put in order: 1024 chunks, more only where the threads need it.
#include <algorithm>
#include <cstddef>

inline std::size_t pgn_batch_size(std::size_t wanted, unsigned threads) {
  if (threads <= 1) return std::min<std::size_t>(wanted, 256);
  const std::size_t shared = std::size_t{64} * threads;
  return std::clamp<std::size_t>(wanted, shared, std::max<std::size_t>(shared, 1024));
}
