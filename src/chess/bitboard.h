#pragma once
// Sets of squares as 64-bit masks (bit i = square i).
#include <bit>
#include <cstdint>

#include "chess/square.h"

namespace chess {

using Bitboard = std::uint64_t;

constexpr Bitboard bit(Square s) { return Bitboard{1} << s.index(); }
constexpr bool contains(Bitboard b, Square s) { return (b & bit(s)) != 0; }
constexpr int count(Bitboard b) { return std::popcount(b); }
// Lowest square of a non-empty set.
constexpr Square first_square(Bitboard b) { return Square(static_cast<std::uint8_t>(std::countr_zero(b))); }

}  // namespace chess
