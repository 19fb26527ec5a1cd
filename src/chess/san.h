#pragma once
// Standard algebraic notation.
#include <optional>
#include <string>
#include <string_view>

#include "chess/board.h"
#include "chess/move.h"

namespace chess {

// Reads one SAN move of the position: castling as O-O / O-O-O or 0-0 / 0-0-0, an optional "x",
// promotion with or without "=", suffixes + # ! ?, disambiguation by file, rank or square.
// Ambiguous, illegal or malformed text gives none. A returned move is legal, so replaying a game can play
// it with Board::play_unchecked.
std::optional<Move> parse_san(const Board& board, std::string_view san);

// Standard SAN of a legal move, with "+" for check and "#" for mate. An illegal move gives "".
std::string to_san(const Board& board, const Move& move);

}  // namespace chess
