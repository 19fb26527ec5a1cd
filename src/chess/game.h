#pragma once
// Game: a start position and the moves played from it, with the position after each move.
#include <cstddef>
#include <vector>

#include "chess/board.h"
#include "chess/move.h"

namespace chess {

class Game {
 public:
  explicit Game(const Board& start = Board::start()) : boards_{start} {}

  const Board& start() const { return boards_.front(); }
  const Board& board() const { return boards_.back(); }
  // Position after `ply` moves (0 = start); a ply past the end gives the current position.
  const Board& board_at(std::size_t ply) const { return ply < boards_.size() ? boards_[ply] : boards_.back(); }
  const std::vector<Move>& moves() const { return moves_; }
  std::size_t ply_count() const { return moves_.size(); }

  // Plays a legal move; an illegal one is refused and nothing changes.
  bool play(const Move& move);
  // Takes the last move back; false when there is none.
  bool undo();

 private:
  std::vector<Board> boards_;
  std::vector<Move> moves_;
};

}  // namespace chess
