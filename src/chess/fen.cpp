// FEN reading with validation, and writing.
#include <charconv>
#include <vector>

#include "chess/attacks.h"
#include "chess/board.h"
#include "chess/movegen.h"

namespace chess {

namespace {

// Splits on runs of spaces, tabs and line breaks, so leading, trailing and repeated blanks yield
// no empty fields: " w  KQ " gives {"w", "KQ"}.
std::vector<std::string_view> split_fields(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < text.size() && !(text[j] == ' ' || text[j] == '\t' || text[j] == '\n' || text[j] == '\r')) ++j;
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

std::optional<int> read_number(std::string_view s, std::uint32_t max) {
  int v = 0;
  // Allowing at most six characters keeps the int from overflowing before the max check.
  if (s.empty() || s.size() > 6) return std::nullopt;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars must consume the whole field, so "12x" and "+3" fail, and "-1" parses but is
  // refused as negative.
  if (ec != std::errc() || p != s.data() + s.size() || v < 0 || static_cast<std::uint32_t>(v) > max) return std::nullopt;
  return v;
}

FenResult fail(std::string error) { return FenResult{std::nullopt, std::move(error)}; }

}  // namespace

// The fields are read in order and the first failure found is returned; the castling and
// en-passant checks look at pieces, so they need the placement on the board first.
FenResult Board::from_fen(std::string_view fen) {
  const auto fields = split_fields(fen);
  if (fields.size() < 4 || fields.size() > 6) return fail("a FEN has 4 to 6 fields");

  Board b;
  // clear() removes the start position the constructor set up, so only the FEN's pieces are
  // placed.
  b.clear();

  // Placement, from rank 8 down to rank 1.
  int rank = 7, file = 0;
  // The cursor starts at a8 (rank 7, file 0); a '/' moves down a rank only after exactly eight
  // squares.
  for (char c : fields[0]) {
    if (c == '/') {
      if (file != 8) return fail("each rank of the placement must hold 8 squares");
      if (--rank < 0) return fail("the placement has more than 8 ranks");
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) return fail("each rank of the placement must hold 8 squares");
    } else if (const auto piece = piece_from_letter(c)) {
      // A file of 8 means the rank is already full, so "8p" fails here.
      if (file >= 8) return fail("each rank of the placement must hold 8 squares");
      b.put(Square::at(file, rank), *piece);
      ++file;
    } else {
      return fail(std::string("unknown piece letter '") + c + "'");
    }
  }
  // A complete placement ends on rank 0 with eight files; "8/8" stops on rank 6 and fails.
  if (rank != 0 || file != 8) return fail("the placement must hold 8 ranks of 8 squares");

  for (Color c : {Color::White, Color::Black}) {
    const std::string side = color_name(c);
    if (count(b.pieces(c, PieceKind::King)) != 1) return fail(side + " must have exactly one king");
    if (count(b.pieces(c)) > 16) return fail(side + " has more than 16 pieces");
    if (count(b.pieces(c, PieceKind::Pawn)) > 8) return fail(side + " has more than 8 pawns");
  }
  if (b.pieces(PieceKind::Pawn) & (rank_1 | rank_8)) return fail("a pawn stands on the first or last rank");

  if (fields[1] == "w") b.side_ = Color::White;
  else if (fields[1] == "b") b.side_ = Color::Black;
  else return fail("the side to move must be w or b");

  // Castling: "-" or a subset of KQkq, each right backed by the king and rook on their home squares.
  std::uint8_t rights = 0;
  if (fields[2] != "-") {
    for (char c : fields[2]) {
      std::uint8_t flag = 0;
      switch (c) {
        case 'K': flag = CastlingRights::WhiteKing; break;
        case 'Q': flag = CastlingRights::WhiteQueen; break;
        case 'k': flag = CastlingRights::BlackKing; break;
        case 'q': flag = CastlingRights::BlackQueen; break;
        default: return fail(std::string("unknown castling right '") + c + "'");
      }
      if (rights & flag) return fail(std::string("castling right '") + c + "' given twice");
      rights |= flag;
    }
  }
  const auto has = [&b](int sq, PieceKind k, Color c) {
    const auto p = b.piece_at(Square(static_cast<std::uint8_t>(sq)));
    return p && p->kind == k && p->color == c;
  };
  struct Need { std::uint8_t flag; int king; int rook; Color color; };
  for (const Need& n : {Need{CastlingRights::WhiteKing, 4, 7, Color::White}, Need{CastlingRights::WhiteQueen, 4, 0, Color::White},
                        Need{CastlingRights::BlackKing, 60, 63, Color::Black}, Need{CastlingRights::BlackQueen, 60, 56, Color::Black}}) {
    // Each right given needs that colour's king and rook on their home squares (White king side:
    // king on 4, rook on 7), so "K" with the h1 rook gone is refused.
    if ((rights & n.flag) && !(has(n.king, PieceKind::King, n.color) && has(n.rook, PieceKind::Rook, n.color)))
      return fail("castling rights do not match the king and rook squares");
  }
  b.castling_ = CastlingRights(rights);

  // En passant: the square just passed over by the opponent's double step.
  if (fields[3] != "-") {
    const auto sq = Square::parse(fields[3]);
    if (!sq) return fail("the en-passant field must be - or a square");
    const bool white = b.side_ == Color::White;
    if (sq->rank() != (white ? 5 : 2)) return fail("the en-passant square must be on the sixth rank for White to move, the third for Black");
    // For White to move on e6 (index 44), the Black pawn must stand on e5 (36) and its start
    // square e7 (52) must be empty; for Black the offsets are reversed.
    const int victim = sq->index() + (white ? -8 : 8), origin = sq->index() + (white ? 8 : -8);
    // The en-passant square itself must be empty too, as it was just passed over.
    if (!has(victim, PieceKind::Pawn, opposite(b.side_)) || b.piece_at(*sq) || b.piece_at(Square(static_cast<std::uint8_t>(origin))))
      return fail("no pawn can just have made a double step past the en-passant square");
    b.ep_ = sq->index();
  }

  if (fields.size() >= 5) {
    // The clocks are optional; fields 5 and 6 are read only when present.
    const auto v = read_number(fields[4], move_counter_limit);
    if (!v) return fail("the half-move clock must be a number from 0");
    b.halfmove_ = static_cast<std::uint32_t>(*v);
  }
  if (fields.size() >= 6) {
    const auto v = read_number(fields[5], move_counter_limit);
    if (!v) return fail("the move number must be a number from 1");
    // A move number of 0 is stored as 1.
    b.fullmove_ = static_cast<std::uint32_t>(*v == 0 ? 1 : *v);
  }

  const Color them = opposite(b.side_);
  // Tested before update_checkers, which only records checks against the side to move.
  if (b.attacked(b.king_square(them), b.side_)) return fail(std::string(color_name(them)) + " is in check but it is not their move");
  // checkers_ must be filled before the board is returned, since move generation and in_check read
  // it.
  b.update_checkers();
  return FenResult{b, {}};
}

// Writes ranks 8 down to 1; a run of empty squares is kept as a count and written as one digit
// before the next piece or at the rank's end, so a rank holding only a rook on a1 gives "R7".
std::string Board::fen() const {
  std::string out;
  out.reserve(90);
  for (int rank = 7; rank >= 0; --rank) {
    int gap = 0;
    for (int file = 0; file < 8; ++file) {
      const auto p = piece_at(Square::at(file, rank));
      if (!p) {
        ++gap;
        continue;
      }
      if (gap) out += static_cast<char>('0' + gap);
      gap = 0;
      out += piece_letter(*p);
    }
    if (gap) out += static_cast<char>('0' + gap);
    if (rank) out += '/';
  }
  out += side_ == Color::White ? " w " : " b ";
  // Rights are written in KQkq order whatever order the FEN gave them.
  if (!castling_.any()) out += '-';
  if (castling_.king_side(Color::White)) out += 'K';
  if (castling_.queen_side(Color::White)) out += 'Q';
  if (castling_.king_side(Color::Black)) out += 'k';
  if (castling_.queen_side(Color::Black)) out += 'q';
  out += ' ';
  // ep_ holds either a square index or no_square, which prints as "-".
  out += ep_ == no_square ? std::string("-") : Square(ep_).name();
  out += ' ';
  // The clocks are written as stored; from_fen caps them at six digits, so the text reads back.
  out += std::to_string(halfmove_);
  out += ' ';
  out += std::to_string(fullmove_);
  return out;
}

}  // namespace chess
