/*
 * Keeps a chess position in three forms kept in step: one bitboard per piece kind, one per colour,
 * and a mailbox byte per square coded kind · 2 + colour; put and remove update all three together.
 * Legality is decided against the full legal move list. play_unchecked applies a move already
 * known to be legal: it handles capture, en passant, promotion, the castling rook, rights and
 * counters, then recomputes the checkers.
 */
#include "chess/board.h"

#include "chess/attacks.h"
#include "chess/movegen.h"
#include "chess/polyglot.h"

namespace chess {

namespace {

constexpr Bitboard light_squares = 0x55AA55AA55AA55AAULL;

// Rights lost when a piece leaves or lands on a square (king and rook homes).
constexpr std::array<std::uint8_t, 64> castling_keep = [] {
  std::array<std::uint8_t, 64> k{};
  // Every other square keeps all rights; a move from or onto one of the six homes below clears the
  // rights tied to it, so leaving square 4 drops both white rights.
  for (auto& v : k) v = CastlingRights::All;
  k[0] = CastlingRights::All & ~CastlingRights::WhiteQueen;
  k[7] = CastlingRights::All & ~CastlingRights::WhiteKing;
  k[4] = CastlingRights::All & ~(CastlingRights::WhiteKing | CastlingRights::WhiteQueen);
  k[56] = CastlingRights::All & ~CastlingRights::BlackQueen;
  k[63] = CastlingRights::All & ~CastlingRights::BlackKing;
  k[60] = CastlingRights::All & ~(CastlingRights::BlackKing | CastlingRights::BlackQueen);
  return k;
}();

}  // namespace

Board::Board() {
  // The tables must exist before move generation; checkers stay 0 from clear, which fits the start
  // position.
  attacks::init();
  clear();
  constexpr PieceKind back[8] = {PieceKind::Rook, PieceKind::Knight, PieceKind::Bishop, PieceKind::Queen,
                                 PieceKind::King, PieceKind::Bishop, PieceKind::Knight, PieceKind::Rook};
  for (int f = 0; f < 8; ++f) {
    put(Square::at(f, 0), {back[f], Color::White});
    put(Square::at(f, 1), {PieceKind::Pawn, Color::White});
    put(Square::at(f, 6), {PieceKind::Pawn, Color::Black});
    put(Square::at(f, 7), {back[f], Color::Black});
  }
  castling_ = CastlingRights(CastlingRights::All);
}

Board Board::start() { return Board(); }

void Board::clear() {
  kinds_.fill(0);
  colors_.fill(0);
  mailbox_.fill(empty);
  checkers_ = 0;
  side_ = Color::White;
  castling_ = CastlingRights();
  ep_ = no_square;
  halfmove_ = 0;
  fullmove_ = 1;
}

void Board::put(Square s, Piece p) {
  const Bitboard b = bit(s);
  kinds_[static_cast<int>(p.kind)] |= b;
  colors_[static_cast<int>(p.color)] |= b;
  // put does not clear an old piece first, so callers remove the target before placing. Example:
  // kind index 5 in black gives code 11.
  mailbox_[s.index()] = static_cast<std::uint8_t>(static_cast<int>(p.kind) * 2 + static_cast<int>(p.color));
}

void Board::remove(Square s) {
  const std::uint8_t code = mailbox_[s.index()];
  if (code == empty) return;
  const Bitboard b = bit(s);
  kinds_[code >> 1] &= ~b;
  colors_[code & 1] &= ~b;
  mailbox_[s.index()] = empty;
}

void Board::update_checkers() {
  const int us = static_cast<int>(side_);
  // The king square is the lowest set bit of the side to move's kind-5 pieces, and the checkers
  // are the opponent's pieces attacking it.
  checkers_ = MoveGen::attackers_to(*this, std::countr_zero(kinds_[5] & colors_[us]), us ^ 1, occupied());
}

std::optional<Piece> Board::piece_at(Square s) const {
  if (s.index() > 63) return std::nullopt;
  const std::uint8_t code = mailbox_[s.index()];
  if (code == empty) return std::nullopt;
  return Piece{static_cast<PieceKind>(code >> 1), static_cast<Color>(code & 1)};
}

std::optional<Square> Board::en_passant() const {
  if (ep_ == no_square) return std::nullopt;
  return Square(ep_);
}

bool Board::attacked(Square s, Color by) const {
  if (s.index() > 63) return false;
  return MoveGen::attackers_to(*this, s.index(), static_cast<int>(by), occupied()) != 0;
}

MoveList Board::legal_moves() const {
  MoveList list;
  ListSink sink{list};
  MoveGen::generate(*this, sink);
  return list;
}

std::size_t Board::legal_move_count() const {
  CountSink sink;
  MoveGen::generate(*this, sink);
  return sink.n;
}

bool Board::is_legal(const Move& m) const {
  if (m.from.index() > 63 || m.to.index() > 63) return false;
  const std::uint8_t code = mailbox_[m.from.index()];
  // These cheap rejections come before the full generation: an empty origin or a piece of the side
  // not to move.
  if (code == empty || static_cast<Color>(code & 1) != side_) return false;
  return legal_moves().contains(m);
}

std::optional<Board> Board::make_move(const Move& m) const {
  if (!is_legal(m)) return std::nullopt;
  Board next = *this;
  next.play_unchecked(m);
  return next;
}

bool Board::apply(const Move& m) {
  if (!is_legal(m)) return false;
  play_unchecked(m);
  return true;
}

void Board::play_unchecked(const Move& m) {
  const int from = m.from.index(), to = m.to.index();
  const std::uint8_t code = mailbox_[from];
  const auto kind = static_cast<PieceKind>(code >> 1);
  const Color us = side_;
  const std::uint8_t old_ep = ep_;

  // Both counters are capped at move_counter_limit; a capture or a pawn move then resets
  // halfmove_.
  if (halfmove_ < move_counter_limit) ++halfmove_;
  ep_ = no_square;
  if (mailbox_[to] != empty) {
    remove(m.to);
    halfmove_ = 0;
  }
  remove(m.from);
  PieceKind placed = kind;
  if (kind == PieceKind::Pawn) {
    halfmove_ = 0;
    // The pawn taken en passant stands behind the target: a white pawn landing on 43 removes the
    // pawn on 35.
    if (to == old_ep) remove(Square(static_cast<std::uint8_t>(us == Color::White ? to - 8 : to + 8)));
    // A double step records the skipped square: a move from 12 to 28 gives 20.
    if (to - from == 16 || from - to == 16) ep_ = static_cast<std::uint8_t>((from + to) / 2);
    if (m.promotion) placed = *m.promotion;
  } else if (kind == PieceKind::King && (to - from == 2 || from - to == 2)) {
    // A king moving two files castles; from & ~7 is the first square of its rank, so a king going
    // from 4 to 6 moves the rook from 7 to 5.
    const int home = from & ~7;
    const bool king_side = to > from;
    const Square rook_from(static_cast<std::uint8_t>(home + (king_side ? 7 : 0)));
    const Square rook_to(static_cast<std::uint8_t>(home + (king_side ? 5 : 3)));
    remove(rook_from);
    put(rook_to, {PieceKind::Rook, us});
  }
  put(m.to, {placed, us});
  // Both squares count, so capturing a rook on its home square also drops its owner's right there.
  castling_ = CastlingRights(castling_.bits() & castling_keep[from] & castling_keep[to]);
  if (us == Color::Black && fullmove_ < move_counter_limit) ++fullmove_;
  side_ = opposite(us);
  // This runs after the side switches, so checkers_ describes the side now to move.
  update_checkers();
}

Status Board::status() const {
  if (legal_move_count() != 0) return Status::Ongoing;
  return in_check() ? Status::Checkmate : Status::Stalemate;
}

bool Board::insufficient_material() const {
  if (kinds_[0] | kinds_[3] | kinds_[4]) return false;
  const Bitboard minors = kinds_[1] | kinds_[2];
  if (count(minors) <= 1) return true;
  // Only bishops, all on squares of one colour.
  if (kinds_[1]) return false;
  // Several bishops with no knight count as insufficient only when all of them stand on one side
  // of the light_squares split.
  return (kinds_[2] & light_squares) == 0 || (kinds_[2] & ~light_squares) == 0;
}

std::uint64_t Board::polyglot_key() const { return chess::polyglot_key(*this); }

bool operator==(const Board& a, const Board& b) {
  // Counters, checkers and the mailbox are left out: the mailbox mirrors the bitboards, and the
  // checkers follow from the position.
  return a.kinds_ == b.kinds_ && a.colors_ == b.colors_ && a.side_ == b.side_ && a.castling_ == b.castling_ &&
         a.ep_ == b.ep_;
}

}  // namespace chess
