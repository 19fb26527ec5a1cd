// Polyglot keys. The 781 random numbers are the output of Bob Jenkins' ISAAC-64 generator with an
// all-zero seed, each block of results taken from its last entry down.
#include "chess/polyglot.h"

#include <array>

#include "chess/movegen.h"

namespace chess {

namespace {

using u64 = std::uint64_t;

class Isaac64 {
 public:
  Isaac64() {
    u64 v[8];
    for (auto& x : v) x = 0x9e3779b97f4a7c13ULL;
    for (int i = 0; i < 4; ++i) mix(v);
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < 256; i += 8) {
        for (int j = 0; j < 8; ++j) v[j] += pass == 0 ? results_[i + j] : mem_[i + j];
        mix(v);
        for (int j = 0; j < 8; ++j) mem_[i + j] = v[j];
      }
    }
    refill();
  }

  u64 next() {
    if (left_ == 0) refill();
    return results_[--left_];
  }

 private:
  static void mix(u64 (&v)[8]) {
    u64 &a = v[0], &b = v[1], &c = v[2], &d = v[3], &e = v[4], &f = v[5], &g = v[6], &h = v[7];
    a -= e; f ^= h >> 9;  h += a;
    b -= f; g ^= a << 9;  a += b;
    c -= g; h ^= b >> 23; b += c;
    d -= h; a ^= c << 15; c += d;
    e -= a; b ^= d >> 14; d += e;
    f -= b; c ^= e << 20; e += f;
    g -= c; d ^= f >> 17; f += g;
    h -= d; e ^= g << 14; g += h;
  }

  void refill() {
    u64 a = a_, b = b_ + (++c_);
    for (int i = 0; i < 256; ++i) {
      u64 m;
      switch (i & 3) {
        case 0: m = ~(a ^ (a << 21)); break;
        case 1: m = a ^ (a >> 5); break;
        case 2: m = a ^ (a << 12); break;
        default: m = a ^ (a >> 33); break;
      }
      const u64 x = mem_[i];
      a = m + mem_[(i + 128) & 255];
      const u64 y = mem_[(x >> 3) & 255] + a + b;
      mem_[i] = y;
      b = mem_[(y >> 11) & 255] + x;
      results_[i] = b;
    }
    a_ = a;
    b_ = b;
    left_ = 256;
  }

  std::array<u64, 256> mem_{}, results_{};
  u64 a_ = 0, b_ = 0, c_ = 0;
  int left_ = 0;
};

const std::array<u64, 781>& randoms() {
  static const std::array<u64, 781> table = [] {
    std::array<u64, 781> t{};
    Isaac64 rng;
    for (auto& v : t) v = rng.next();
    return t;
  }();
  return table;
}

constexpr int castle_offset = 768, ep_offset = 772, turn_offset = 780;

// The pieces of `board`, hashed.
u64 pieces_key(const Board& board) {
  const auto& r = randoms();
  u64 key = 0;
  for (int k = 0; k < 6; ++k) {
    for (const Color c : {Color::Black, Color::White}) {
      const int kind = 2 * k + (c == Color::White ? 1 : 0);
      for (Bitboard b = board.pieces(c, static_cast<PieceKind>(k)); b; b &= b - 1)
        key ^= r[64 * kind + first_square(b).index()];
    }
  }
  return key;
}

// The castling numbers of a set of rights (the four bits in Polyglot's order).
u64 castling_part(std::uint8_t bits) {
  const auto& r = randoms();
  u64 key = 0;
  for (int i = 0; i < 4; ++i)
    if (bits & (1u << i)) key ^= r[castle_offset + i];
  return key;
}

// The en-passant number, only when some pawn can legally take en passant.
u64 en_passant_part(const Board& board) {
  const auto ep = board.en_passant();
  if (!ep) return 0;
  const Bitboard takers = attacks::pawn(static_cast<int>(opposite(board.side_to_move())), ep->index()) &
                          board.pieces(board.side_to_move(), PieceKind::Pawn);
  if (takers && (MoveGen::origins_to(board, 0, ep->index()) & takers)) return randoms()[ep_offset + ep->file()];
  return 0;
}

// Castling rights, en passant and the side to move.
u64 state_key(const Board& board) {
  const u64 turn = board.side_to_move() == Color::White ? randoms()[turn_offset] : 0;
  return castling_part(board.castling().bits()) ^ en_passant_part(board) ^ turn;
}

u64 piece_number(const Board& board, Square s) {
  const auto p = board.piece_at(s);
  if (!p) return 0;
  const int kind = 2 * static_cast<int>(p->kind) + (p->color == Color::White ? 1 : 0);
  return randoms()[64 * kind + s.index()];
}

}  // namespace

std::span<const std::uint64_t, 781> polyglot_randoms() { return randoms(); }

std::uint64_t polyglot_key(const Board& board) { return pieces_key(board) ^ state_key(board); }

std::uint64_t polyglot_placement_key(const Board& board) {
  return pieces_key(board) ^ (board.side_to_move() == Color::White ? randoms()[turn_offset] : 0);
}

std::uint64_t polyglot_en_passant_number(const Board& board) { return en_passant_part(board); }

std::uint64_t polyglot_key_after(const Board& before, std::uint64_t before_key, const Board& after) {
  // Only what changed is hashed: the squares whose piece differs (two to four for a move), the rights
  // that differ, the en-passant numbers of both positions, and the turn when it passed.
  Bitboard changed = (before.pieces(Color::White) ^ after.pieces(Color::White)) |
                     (before.pieces(Color::Black) ^ after.pieces(Color::Black));
  for (int k = 0; k < 6; ++k)
    changed |= before.pieces(static_cast<PieceKind>(k)) ^ after.pieces(static_cast<PieceKind>(k));
  u64 key = before_key;
  for (; changed; changed &= changed - 1) {
    const Square s = first_square(changed);
    key ^= piece_number(before, s) ^ piece_number(after, s);
  }
  key ^= castling_part(before.castling().bits() ^ after.castling().bits());
  key ^= en_passant_part(before) ^ en_passant_part(after);
  if (before.side_to_move() != after.side_to_move()) key ^= randoms()[turn_offset];
  return key;
}

}  // namespace chess
