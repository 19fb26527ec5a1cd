#pragma once
// Attack tables: leapers by lookup, sliders by magic multiplication. Internal to the chess layer.
#include <array>
#include <cstdint>

#include "chess/bitboard.h"

namespace chess::attacks {

struct Magic {
  Bitboard mask;
  Bitboard magic;
  const Bitboard* table;
  unsigned shift;
  Bitboard operator()(Bitboard occ) const { return table[((occ & mask) * magic) >> shift]; }
};

struct Tables {
  std::array<Bitboard, 64> knight;
  std::array<Bitboard, 64> king;
  std::array<std::array<Bitboard, 64>, 2> pawn;  // [colour][square]: squares a pawn there attacks
  std::array<Magic, 64> rook;
  std::array<Magic, 64> bishop;
  std::array<std::array<Bitboard, 64>, 64> between;  // squares strictly between two aligned squares
  std::array<std::array<Bitboard, 64>, 64> line;     // the whole line through two aligned squares
};

// Filled once, before the first Board exists.
extern Tables tables;
void init();

inline Bitboard knight(int s) { return tables.knight[s]; }
inline Bitboard king(int s) { return tables.king[s]; }
inline Bitboard pawn(int color, int s) { return tables.pawn[color][s]; }
inline Bitboard rook(int s, Bitboard occ) { return tables.rook[s](occ); }
inline Bitboard bishop(int s, Bitboard occ) { return tables.bishop[s](occ); }
inline Bitboard queen(int s, Bitboard occ) { return rook(s, occ) | bishop(s, occ); }
inline Bitboard between(int a, int b) { return tables.between[a][b]; }
inline Bitboard line(int a, int b) { return tables.line[a][b]; }

}  // namespace chess::attacks
