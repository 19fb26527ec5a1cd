#pragma once
// A move: from, to and an optional promotion. Castling is the king's two-square move (e1g1).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "chess/piece.h"
#include "chess/square.h"

namespace chess {

struct Move {
  Square from;
  Square to;
  std::optional<PieceKind> promotion;
  friend constexpr bool operator==(const Move&, const Move&) = default;
};

// Fixed-capacity list of moves (no position has more than 218 legal moves).
class MoveList {
 public:
  static constexpr std::size_t capacity = 256;

  void push_back(const Move& m) { moves_[size_++] = m; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Move& operator[](std::size_t i) const { return moves_[i]; }
  const Move* begin() const { return moves_.data(); }
  const Move* end() const { return moves_.data() + size_; }
  bool contains(const Move& m) const;

 private:
  std::array<Move, capacity> moves_;
  std::size_t size_ = 0;
};

}  // namespace chess
