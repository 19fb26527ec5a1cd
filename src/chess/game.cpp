/*
 * Keeps one board per ply: play appends make_move's result and the move together, and undo pops
 * both but never the start board.
 */
#include "chess/game.h"

namespace chess {

bool Game::play(const Move& move) {
  auto next = boards_.back().make_move(move);
  if (!next) return false;
  boards_.push_back(*next);
  moves_.push_back(move);
  return true;
}

bool Game::undo() {
  if (moves_.empty()) return false;
  boards_.pop_back();
  moves_.pop_back();
  return true;
}

}  // namespace chess
