#include "chess/perft.h"

namespace chess {

namespace {

std::uint64_t count(const Board& board, int depth) {
  // The last ply is counted without playing it.
  if (depth == 1) return board.legal_move_count();
  std::uint64_t nodes = 0;
  for (const Move& m : board.legal_moves()) {
    Board next = board;
    next.play_unchecked(m);
    nodes += count(next, depth - 1);
  }
  return nodes;
}

}  // namespace

std::uint64_t perft(const Board& board, int depth) {
  if (depth <= 0) return 1;
  return count(board, depth);
}

}  // namespace chess
