#include "chess/uci.h"

namespace chess {

std::string to_uci(const Move& move) {
  std::string out = move.from.name() + move.to.name();
  if (move.promotion) out += static_cast<char>(kind_letter(*move.promotion) - 'A' + 'a');
  return out;
}

std::optional<Move> parse_uci_text(std::string_view uci) {
  if (uci.size() != 4 && uci.size() != 5) return std::nullopt;
  const auto from = Square::parse(uci.substr(0, 2));
  const auto to = Square::parse(uci.substr(2, 2));
  if (!from || !to) return std::nullopt;
  Move m{*from, *to, std::nullopt};
  if (uci.size() == 5) {
    switch (uci[4]) {
      case 'n': case 'N': m.promotion = PieceKind::Knight; break;
      case 'b': case 'B': m.promotion = PieceKind::Bishop; break;
      case 'r': case 'R': m.promotion = PieceKind::Rook; break;
      case 'q': case 'Q': m.promotion = PieceKind::Queen; break;
      default: return std::nullopt;
    }
  }
  return m;
}

std::optional<Move> parse_uci(const Board& board, std::string_view uci) {
  const auto m = parse_uci_text(uci);
  if (!m) return std::nullopt;
  const Move move = castling_as_king_move(board, *m);
  if (!board.is_legal(move)) return std::nullopt;
  return move;
}

Move castling_as_king_move(const Board& board, const Move& move) {
  const auto king = board.piece_at(move.from);
  const auto rook = board.piece_at(move.to);
  if (!king || !rook || move.promotion || king->kind != PieceKind::King || rook->kind != PieceKind::Rook ||
      king->color != rook->color)
    return move;
  const int home = king->color == Color::White ? 0 : 7;
  if (move.from != Square::at(4, home) || move.to.rank() != home) return move;
  if (move.to.file() == 7) return Move{move.from, Square::at(6, home), std::nullopt};
  if (move.to.file() == 0) return Move{move.from, Square::at(2, home), std::nullopt};
  return move;
}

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
    if (text.size() != 1 || !(move.promotion = long_algebraic_promotion(text.front()))) return std::nullopt;
  }
  const auto piece = board.piece_at(move.from);
  if (!piece || (named && piece->kind != *named)) return std::nullopt;
  move = castling_as_king_move(board, move);
  if (!board.is_legal(move)) return std::nullopt;
  return move;
}

}  // namespace chess
