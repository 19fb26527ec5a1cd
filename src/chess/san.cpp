/*
 * Converts between SAN text and Move for a given Board. parse_san peels the text from both ends
 * (suffixes, castling, piece letter, promotion, destination, capture mark) until only the
 * disambiguation is left. It then asks MoveGen::origins_to for the pieces of that kind that reach
 * the destination, filters them by file and rank, and requires exactly one. to_san goes the other
 * way: it uses the position's legal move list to check the move and to choose the disambiguation,
 * then plays the move on a copy to add the check or mate sign.
 */
#include "chess/san.h"

#include "chess/movegen.h"

namespace chess {

namespace {

// Only the upper-case letters of the five non-pawn pieces map to a kind; 'P' and lower case give
// none, so the file letter in bxc3 is never read as a bishop.
std::optional<PieceKind> kind_from_letter(char c) {
  switch (c) {
    case 'N': return PieceKind::Knight;
    case 'B': return PieceKind::Bishop;
    case 'R': return PieceKind::Rook;
    case 'Q': return PieceKind::Queen;
    case 'K': return PieceKind::King;
    default: return std::nullopt;
  }
}

bool is_castling(const Board& board, const Move& m) {
  const auto p = board.piece_at(m.from);
  // A king whose index changes by exactly two, e.g. e1 (4) to g1 (6); the uint8_t indices are
  // promoted to int, so the subtractions can go negative without wrapping.
  return p && p->kind == PieceKind::King && (m.to.index() - m.from.index() == 2 || m.from.index() - m.to.index() == 2);
}

// A capture is either a piece on the destination or a pawn changing file onto an empty square, the
// en-passant case.
bool is_capture(const Board& board, const Move& m) {
  if (board.piece_at(m.to)) return true;
  const auto p = board.piece_at(m.from);
  return p && p->kind == PieceKind::Pawn && m.from.file() != m.to.file();
}

std::optional<Move> castle(const Board& board, bool king_side) {
  const Square from = board.king_square(board.side_to_move());
  const int to = from.index() + (king_side ? 2 : -2);
  // Keeps the Square constructor from getting an index outside 0..63.
  if (to < 0 || to > 63) return std::nullopt;
  const Move m{from, Square(static_cast<std::uint8_t>(to)), std::nullopt};
  if (!MoveGen::can_castle(board, king_side)) return std::nullopt;
  return m;
}

}  // namespace

std::optional<Move> parse_san(const Board& board, std::string_view san) {
  // Check, mate and annotation marks are stripped and never checked, so "e4#" reads as e4 whether
  // or not it mates.
  while (!san.empty() && (san.back() == '+' || san.back() == '#' || san.back() == '!' || san.back() == '?'))
    san.remove_suffix(1);
  if (!san.empty() && (san.front() == 'O' || san.front() == '0')) {
    if (san == "O-O" || san == "0-0") return castle(board, true);
    if (san == "O-O-O" || san == "0-0-0") return castle(board, false);
  }
  if (san.size() < 2) return std::nullopt;

  PieceKind kind = PieceKind::Pawn;
  if (const auto k = kind_from_letter(san.front())) {
    kind = *k;
    san.remove_prefix(1);
  }

  std::optional<PieceKind> promotion;
  // Without '=' only an upper-case letter counts (e8Q); with '=' lower case is accepted too
  // (e8=q). A king or unknown letter after '=' rejects the text, while a plain last character such
  // as the 4 of e4 is left for the destination.
  if (kind == PieceKind::Pawn && san.size() >= 3) {
    const char last = san.back();
    const bool with_equals = san[san.size() - 2] == '=';
    const char upper = (with_equals && last >= 'a' && last <= 'z') ? static_cast<char>(last - 'a' + 'A') : last;
    if (const auto k = kind_from_letter(upper); k && *k != PieceKind::King) {
      promotion = k;
      san.remove_suffix(with_equals ? 2 : 1);
    } else if (with_equals) {
      return std::nullopt;
    }
  }

  if (san.size() < 2) return std::nullopt;
  // The destination is always the last two characters still left: Nbd7 has become "bd7" here,
  // gives d7 and leaves "b".
  const auto to = Square::parse(san.substr(san.size() - 2));
  if (!to) return std::nullopt;
  san.remove_suffix(2);
  bool capture_mark = false;
  if (!san.empty() && san.back() == 'x') {
    capture_mark = true;
    san.remove_suffix(1);
  }

  // What is left names the origin: nothing, a file, a rank or a whole square.
  int from_file = -1, from_rank = -1;
  // Nbd7 leaves "b" (file 1), R1a3 leaves "1" (rank 0), Qh4e1 leaves "h4"; anything longer than
  // two characters is malformed.
  if (san.size() == 2) {
    const auto sq = Square::parse(san);
    if (!sq) return std::nullopt;
    from_file = sq->file();
    from_rank = sq->rank();
  } else if (san.size() == 1) {
    if (san[0] >= 'a' && san[0] <= 'h') from_file = san[0] - 'a';
    else if (san[0] >= '1' && san[0] <= '8') from_rank = san[0] - '1';
    else return std::nullopt;
  } else if (!san.empty()) {
    return std::nullopt;
  }
  if (kind == PieceKind::Pawn) {
    // A pawn names only its file, and only when it takes.
    if (from_rank >= 0 && from_file < 0) return std::nullopt;
    // A push starts on its destination's file; a named file equal to it (exe5) cannot be a pawn
    // capture and is rejected.
    if (from_file < 0) from_file = to->file();
    else if (from_file == to->file()) return std::nullopt;
  }

  const bool last_rank = to->rank() == (board.side_to_move() == Color::White ? 7 : 0);
  // A pawn move to the last rank must name a promotion and any other pawn move must not; pieces
  // never carry one, since promotion is only read for pawns.
  if (kind == PieceKind::Pawn && last_rank != promotion.has_value()) return std::nullopt;
  Bitboard origins = MoveGen::origins_to(board, static_cast<int>(kind), to->index());
  if (from_file >= 0) origins &= file_a << from_file;
  if (from_rank >= 0) origins &= rank_1 << (8 * from_rank);
  // origins & (origins - 1) clears the lowest set bit, so it is nonzero only when two or more
  // origins remain.
  if (!origins || (origins & (origins - 1))) return std::nullopt;  // none, or ambiguous
  const std::optional<Move> found = Move{first_square(origins), *to, promotion};
  // An x on a non-capture is rejected, but a capture written without x is accepted.
  if (found && capture_mark && !is_capture(board, *found)) return std::nullopt;
  return found;
}

std::string to_san(const Board& board, const Move& move) {
  const MoveList legal = board.legal_moves();
  if (!legal.contains(move)) return {};
  const Piece piece = *board.piece_at(move.from);
  std::string out;
  if (is_castling(board, move)) {
    // The king's destination file tells the side: g (6) is king side, anything else queen side.
    out = move.to.file() == 6 ? "O-O" : "O-O-O";
  } else if (piece.kind == PieceKind::Pawn) {
    if (is_capture(board, move)) {
      out += static_cast<char>('a' + move.from.file());
      out += 'x';
    }
    out += move.to.name();
    if (move.promotion) {
      out += '=';
      out += kind_letter(*move.promotion);
    }
  } else {
    out += kind_letter(piece.kind);
    // Rivals are other legal moves of the same kind to the same square. The file is preferred,
    // then the rank, then the whole square: rooks on a1 and h1 going to d1 give Rad1, rooks on a1
    // and a5 going to a3 give R1a3.
    bool rivals = false, same_file = false, same_rank = false;
    for (const Move& m : legal) {
      if (m.to != move.to || m.from == move.from) continue;
      const auto p = board.piece_at(m.from);
      if (!p || p->kind != piece.kind) continue;
      rivals = true;
      same_file |= m.from.file() == move.from.file();
      same_rank |= m.from.rank() == move.from.rank();
    }
    if (rivals) {
      if (!same_file) out += static_cast<char>('a' + move.from.file());
      else if (!same_rank) out += static_cast<char>('1' + move.from.rank());
      else out += move.from.name();
    }
    // Only an occupied destination marks a capture here, since only pawns take en passant.
    if (board.piece_at(move.to)) out += 'x';
    out += move.to.name();
  }
  Board after = board;
  after.play_unchecked(move);
  // The move is played on a copy of the board; mate is check with no legal reply.
  if (after.in_check()) out += after.legal_move_count() == 0 ? '#' : '+';
  return out;
}

}  // namespace chess
