#pragma once
// Polyglot opening-book keys: the 781 standard random numbers and the key of a position.
#include <cstdint>
#include <span>

#include "chess/board.h"

namespace chess {

// 768 piece-square numbers (64 * (2 * kind + (white ? 1 : 0)) + square), 4 castling, 8 en-passant files,
// 1 side to move.
std::span<const std::uint64_t, 781> polyglot_randoms();

std::uint64_t polyglot_key(const Board& board);

// The same numbers over the placement and the side to move alone (no castling, no en passant).
std::uint64_t polyglot_placement_key(const Board& board);

// The en-passant number a key holds: the file's number when some pawn can legally take en passant,
// else 0. A key xor this number is the position's key with en passant left out.
std::uint64_t polyglot_en_passant_number(const Board& board);

// polyglot_key(after), given the key of `before`: only what differs between the two positions is
// hashed, which makes replaying a long game cheap. Any two positions will do.
std::uint64_t polyglot_key_after(const Board& before, std::uint64_t before_key, const Board& after);

}  // namespace chess
