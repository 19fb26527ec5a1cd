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

}  // namespace chess
