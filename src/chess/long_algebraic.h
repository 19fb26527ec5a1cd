#pragma once
// Long algebraic notation, as correspondence servers and phone apps write moves: the from square and
// the to square, "-" or "x" between them if anything, an optional piece letter before and a promotion
// after ("e2e4", "e2-e4", "Ng1-f3", "Bf1xb5", "e7e8q", "e7-e8=Q"). Castling may be the king's move
// ("e1g1") or the king taking its own rook ("e1h1").
#include <optional>
#include <string_view>

#include "chess/board.h"
#include "chess/move.h"

namespace chess {

// The legal move the text names in the position; none when it names none (a piece letter must name
// the piece on the from square).
std::optional<Move> parse_long_algebraic(const Board& board, std::string_view text);

}  // namespace chess
