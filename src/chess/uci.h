#pragma once
// UCI move text: from square, to square and a lower-case promotion letter (e2e4, e7e8q).
#include <optional>
#include <string>
#include <string_view>

#include "chess/board.h"
#include "chess/move.h"

namespace chess {

std::string to_uci(const Move& move);

// Reads the text and checks it against the position: only legal moves are returned. Castling may also
// be written as the king taking its own rook (e1h1).
std::optional<Move> parse_uci(const Board& board, std::string_view uci);

// Reads the text as squares and promotion letter only, without a position.
std::optional<Move> parse_uci_text(std::string_view uci);

// A king "taking" its own rook on its home rank (Polyglot's castling form, e1h1 / e1a1 / e8h8 / e8a8)
// becomes the king's two-square move; any other move comes back unchanged.
Move castling_as_king_move(const Board& board, const Move& move);

// Long algebraic notation, as correspondence servers and phone apps write moves in a game score: the
// from square and the to square, "-" or "x" between them if anything, an optional piece letter before
// and a promotion after ("e2e4", "e2-e4", "Ng1-f3", "Bf1xb5", "e7e8q", "e7-e8=Q"). Castling may be the
// king's move ("e1g1") or the king taking its own rook ("e1h1"). The legal move the text names in the
// position; none when it names none (a piece letter must name the piece on the from square).
std::optional<Move> parse_long_algebraic(const Board& board, std::string_view text);

}  // namespace chess
