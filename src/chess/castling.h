#pragma once
// Castling rights: four flags, king side and queen side for each colour.
#include <cstdint>

#include "chess/piece.h"

namespace chess {

// One side's rights, named as they are shown in diagnostics.
enum class CastleSide : std::uint8_t { NoRights, KingSide, QueenSide, Both };
// "NoRights", "KingSide", "QueenSide", "Both".
const char* castle_side_name(CastleSide s);

class CastlingRights {
 public:
  static constexpr std::uint8_t WhiteKing = 1, WhiteQueen = 2, BlackKing = 4, BlackQueen = 8, All = 15;

  constexpr CastlingRights() = default;
  constexpr explicit CastlingRights(std::uint8_t bits) : bits_(bits & All) {}

  constexpr std::uint8_t bits() const { return bits_; }
  constexpr bool king_side(Color c) const { return bits_ & (c == Color::White ? WhiteKing : BlackKing); }
  constexpr bool queen_side(Color c) const { return bits_ & (c == Color::White ? WhiteQueen : BlackQueen); }
  constexpr bool any() const { return bits_ != 0; }
  constexpr CastleSide side(Color c) const {
    return static_cast<CastleSide>((king_side(c) ? 1 : 0) | (queen_side(c) ? 2 : 0));
  }
  friend constexpr bool operator==(CastlingRights, CastlingRights) = default;

 private:
  std::uint8_t bits_ = 0;
};

}  // namespace chess
