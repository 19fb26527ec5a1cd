/*
 * Parses long algebraic text by peeling pieces off the front of a string_view: an optional piece
 * letter, the from square, an optional '-' or 'x', the to square, then an optional '=' and
 * promotion letter, with nothing after it. The move is then passed through castling_as_king_move
 * and kept only when the board reports it legal.
 */
#include "chess/long_algebraic.h"

#include "chess/uci.h"

namespace chess {

namespace {

std::optional<PieceKind> long_algebraic_piece(char c) {
  switch (c) {
    case 'P': return PieceKind::Pawn;
    case 'N': return PieceKind::Knight;
    case 'B': return PieceKind::Bishop;
    case 'R': return PieceKind::Rook;
    case 'Q': return PieceKind::Queen;
    case 'K': return PieceKind::King;
    default: return std::nullopt;
  }
}

std::optional<PieceKind> long_algebraic_promotion(char c) {
  switch (c) {
    case 'N': case 'n': return PieceKind::Knight;
    case 'B': case 'b': return PieceKind::Bishop;
    case 'R': case 'r': return PieceKind::Rook;
    case 'Q': case 'q': return PieceKind::Queen;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<Move> parse_long_algebraic(const Board& board, std::string_view text) {
  std::optional<PieceKind> named;
  // Only uppercase letters count as a piece prefix, so the lowercase file in "b2b4" is never taken
  // for a bishop.
  if (!text.empty() && (named = long_algebraic_piece(text.front()))) text.remove_prefix(1);
  if (text.size() < 4) return std::nullopt;
  const auto from = Square::parse(text.substr(0, 2));
  text.remove_prefix(2);
  if (!text.empty() && (text.front() == '-' || text.front() == 'x')) text.remove_prefix(1);
  if (!from || text.size() < 2) return std::nullopt;
  const auto to = Square::parse(text.substr(0, 2));
  text.remove_prefix(2);
  if (!to) return std::nullopt;
  Move move{*from, *to, std::nullopt};
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  if (!text.empty()) {
    // Exactly one character may remain, in either case; "e7e8qq" and a trailing "K" both give
    // none.
    if (text.size() != 1 || !(move.promotion = long_algebraic_promotion(text.front()))) return std::nullopt;
  }
  const auto piece = board.piece_at(move.from);
  if (!piece || (named && piece->kind != *named)) return std::nullopt;
  // Runs before the legality test, so a castling written as the king taking its own rook ("e1h1")
  // can still be accepted.
  move = castling_as_king_move(board, move);
  if (!board.is_legal(move)) return std::nullopt;
  return move;
}

}  // namespace chess
