/*
 * Reads and writes UCI move text and the long algebraic forms that reduce to it. parse_uci_text
 * checks only the syntax. parse_uci then turns the king-takes-own-rook castling form into the
 * king's two-square move and keeps the result only when the board finds it legal.
 * parse_long_algebraic strips the piece letter, separator and '=' to build UCI text, which it
 * passes through parse_uci.
 */
#include "chess/uci.h"

#include "chess/piece.h"

namespace chess {

std::string to_uci(const Move& move) {
  std::string out = move.from.name() + move.to.name();
  // kind_letter gives upper case; the shift makes it lower case, so a queen promotion ends in q.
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
    // Either case is accepted; a pawn or king letter rejects the move.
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
  // The rewrite comes before the legality check, so e1h1 is judged as e1g1.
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
  // Only a king on the e-file of its home rank with a rook on that rank qualifies: e1h1 becomes
  // e1g1 and e8a8 becomes e8c8. A rook on any other file leaves the move unchanged.
  if (move.from != Square::at(4, home) || move.to.rank() != home) return move;
  if (move.to.file() == 7) return Move{move.from, Square::at(6, home), std::nullopt};
  if (move.to.file() == 0) return Move{move.from, Square::at(2, home), std::nullopt};
  return move;
}

std::optional<Move> parse_long_algebraic(const Board& board, std::string_view text) {
  // A piece letter first names the piece that moves.
  std::optional<Piece> named;
  // A lower-case letter is read as a Black piece and is not consumed, since b is also a file.
  if (!text.empty() && (named = piece_from_letter(text.front())) && named->color == Color::White) text.remove_prefix(1);
  else named.reset();
  if (text.size() < 4) return std::nullopt;
  std::string uci(text.substr(0, 2));
  text.remove_prefix(2);
  if (text.front() == '-' || text.front() == 'x') text.remove_prefix(1);
  if (text.size() < 2) return std::nullopt;
  uci += text.substr(0, 2);
  text.remove_prefix(2);
  if (text.starts_with('=')) text.remove_prefix(1);
  // Whatever follows is appended as it is; parse_uci_text rejects text longer than one promotion
  // letter.
  uci += text;  // the promotion letter, if any
  const std::optional<Move> move = parse_uci(board, uci);
  // A legal move has a piece on its from square to compare with the named kind.
  if (!move || (named && board.piece_at(move->from)->kind != named->kind)) return std::nullopt;
  return move;
}

}  // namespace chess
