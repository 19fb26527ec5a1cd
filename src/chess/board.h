#pragma once
// Board: one chess position (placement, side to move, castling rights, en-passant square, clocks)
// with FEN reading and writing, legal moves, checked move making and game status. Copied by value.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chess/bitboard.h"
#include "chess/castling.h"
#include "chess/move.h"
#include "chess/piece.h"
#include "chess/square.h"

namespace chess {

struct FenResult;

enum class Status : std::uint8_t { Ongoing, Checkmate, Stalemate };

class Board {
 public:
  // The standard start position.
  Board();
  static Board start();
  // Reads 4 to 6 blank-separated fields; missing clocks default to 0 and 1. The position must be
  // reachable in shape: one king each, no pawn on the first or last rank, at most 16 pieces and 8 pawns
  // per side, castling rights matching king and rook squares, an en-passant square behind a pawn that
  // could just have made a double step, and the side not to move not in check.
  static FenResult from_fen(std::string_view fen);
  // Standard FEN; the en-passant field names the square passed over after any double pawn step.
  std::string fen() const;

  std::optional<Piece> piece_at(Square s) const;
  Color side_to_move() const { return side_; }
  CastlingRights castling() const { return castling_; }
  std::optional<Square> en_passant() const;
  int halfmove_clock() const { return halfmove_; }
  int fullmove_number() const { return fullmove_; }

  Bitboard pieces(Color c) const { return colors_[static_cast<int>(c)]; }
  Bitboard pieces(PieceKind k) const { return kinds_[static_cast<int>(k)]; }
  Bitboard pieces(Color c, PieceKind k) const { return pieces(c) & pieces(k); }
  Bitboard occupied() const { return colors_[0] | colors_[1]; }
  Square king_square(Color c) const { return first_square(pieces(c, PieceKind::King)); }

  // Pieces of the opponent giving check to the side to move.
  Bitboard checkers() const { return checkers_; }
  bool in_check() const { return checkers_ != 0; }
  // Squares attacked by the pieces of `by` with the current occupancy.
  bool attacked(Square s, Color by) const;

  MoveList legal_moves() const;
  std::size_t legal_move_count() const;
  bool is_legal(const Move& m) const;
  // The position after a legal move; none for anything else.
  std::optional<Board> make_move(const Move& m) const;
  // Plays a legal move in place; an illegal one is refused and leaves the board unchanged.
  bool apply(const Move& m);

  Status status() const;
  // Neither side can ever mate: K v K, K+minor v K, and kings with bishops all on one square colour.
  bool insufficient_material() const;
  // The Polyglot opening-book key (the en-passant file counts only when that capture is legal).
  std::uint64_t polyglot_key() const;

  // Placement, side, castling and en passant; the clocks are ignored.
  friend bool operator==(const Board& a, const Board& b);

  // Plays a move already known to be legal (as from legal_moves()); no checks.
  void play_unchecked(const Move& m);

  // The largest half-move clock and move number a FEN may give (six digits).
  static constexpr std::uint32_t move_counter_limit = 999999;

 private:
  static constexpr std::uint8_t no_square = 64;
  static constexpr std::uint8_t empty = 0xff;

  void clear();
  void put(Square s, Piece p);
  void remove(Square s);
  void update_checkers();

  std::array<Bitboard, 6> kinds_{};
  std::array<Bitboard, 2> colors_{};
  Bitboard checkers_ = 0;
  std::array<std::uint8_t, 64> mailbox_{};  // kind * 2 + colour, or `empty`
  Color side_ = Color::White;
  CastlingRights castling_;
  std::uint8_t ep_ = no_square;
  // Both counters stop at move_counter_limit instead of wrapping, so every FEN we write reads back.
  std::uint32_t halfmove_ = 0;
  std::uint32_t fullmove_ = 1;

  friend struct MoveGen;
};

struct FenResult {
  std::optional<Board> board;  // set when the FEN was read
  std::string error;           // otherwise what was wrong with it
};

}  // namespace chess
