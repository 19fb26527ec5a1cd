#include "chess/attacks.h"

#include <mutex>
#include <vector>

namespace chess::attacks {

Tables tables;

namespace {

// Sliding attacks by walking the rays: used only to build the magic tables.
Bitboard slide(int sq, Bitboard occ, const int (*dirs)[2]) {
  Bitboard out = 0;
  for (int d = 0; d < 4; ++d) {
    int f = sq % 8 + dirs[d][0], r = sq / 8 + dirs[d][1];
    while (f >= 0 && f < 8 && r >= 0 && r < 8) {
      const Bitboard b = Bitboard{1} << (r * 8 + f);
      out |= b;
      if (occ & b) break;
      f += dirs[d][0];
      r += dirs[d][1];
    }
  }
  return out;
}

constexpr int rook_dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int bishop_dirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

Bitboard leaper(int sq, const int (*steps)[2], int n) {
  Bitboard out = 0;
  for (int i = 0; i < n; ++i) {
    const int f = sq % 8 + steps[i][0], r = sq / 8 + steps[i][1];
    if (f >= 0 && f < 8 && r >= 0 && r < 8) out |= Bitboard{1} << (r * 8 + f);
  }
  return out;
}

struct Prng {
  std::uint64_t s;
  std::uint64_t next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ULL;
  }
  std::uint64_t sparse() { return next() & next() & next(); }
};

// Finds a magic for every square with a fixed seed, so the tables are the same on every run.
void build_magics(std::array<Magic, 64>& magics, std::vector<Bitboard>& storage, const int (*dirs)[2]) {
  std::vector<Bitboard> occupancy(4096), reference(4096);
  std::vector<int> epoch(4096, 0);
  std::vector<std::size_t> offsets(64);
  std::size_t total = 0;
  Bitboard masks[64];
  for (int sq = 0; sq < 64; ++sq) {
    const Bitboard edges = ((0xFFULL | 0xFF00000000000000ULL) & ~(0xFFULL << (sq / 8 * 8))) |
                           ((0x0101010101010101ULL | 0x8080808080808080ULL) & ~(0x0101010101010101ULL << (sq % 8)));
    masks[sq] = slide(sq, 0, dirs) & ~edges;
    offsets[sq] = total;
    total += std::size_t{1} << std::popcount(masks[sq]);
  }
  storage.assign(total, 0);
  // Seeds per rank that find every magic within a few thousand tries.
  constexpr std::uint64_t seeds[8] = {728, 10316, 55013, 32803, 12281, 15100, 16645, 255};
  int attempt = 0;
  for (int sq = 0; sq < 64; ++sq) {
    Prng rng{seeds[sq / 8]};
    const Bitboard mask = masks[sq];
    const int bits = std::popcount(mask);
    const int size = 1 << bits;
    // Carry-rippler: every subset of the mask.
    Bitboard sub = 0;
    for (int i = 0; i < size; ++i) {
      occupancy[i] = sub;
      reference[i] = slide(sq, sub, dirs);
      sub = (sub - mask) & mask;
    }
    Magic& m = magics[sq];
    m.mask = mask;
    m.shift = 64 - bits;
    Bitboard* table = storage.data() + offsets[sq];
    m.table = table;
    for (;;) {
      do m.magic = rng.sparse();
      while (std::popcount((mask * m.magic) >> 56) < 6);
      ++attempt;
      bool ok = true;
      for (int i = 0; i < size && ok; ++i) {
        const std::size_t idx = (occupancy[i] * m.magic) >> m.shift;
        if (epoch[idx] < attempt) {
          epoch[idx] = attempt;
          table[idx] = reference[i];
        } else if (table[idx] != reference[i]) {
          ok = false;
        }
      }
      if (ok) break;
    }
  }
}

std::vector<Bitboard> rook_storage, bishop_storage;

void build() {
  constexpr int knight_steps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  constexpr int king_steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  constexpr int white_pawn[2][2] = {{-1, 1}, {1, 1}};
  constexpr int black_pawn[2][2] = {{-1, -1}, {1, -1}};
  for (int sq = 0; sq < 64; ++sq) {
    tables.knight[sq] = leaper(sq, knight_steps, 8);
    tables.king[sq] = leaper(sq, king_steps, 8);
    tables.pawn[0][sq] = leaper(sq, white_pawn, 2);
    tables.pawn[1][sq] = leaper(sq, black_pawn, 2);
  }
  build_magics(tables.rook, rook_storage, rook_dirs);
  build_magics(tables.bishop, bishop_storage, bishop_dirs);
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      tables.between[a][b] = tables.line[a][b] = 0;
      if (a == b) continue;
      const Bitboard bb = Bitboard{1} << b;
      for (const auto* dirs : {rook_dirs, bishop_dirs}) {
        if (slide(a, 0, dirs) & bb) {
          tables.between[a][b] = slide(a, bb, dirs) & slide(b, Bitboard{1} << a, dirs);
          tables.line[a][b] = (slide(a, 0, dirs) & slide(b, 0, dirs)) | (Bitboard{1} << a) | bb;
        }
      }
    }
  }
}

}  // namespace

void init() {
  static std::once_flag once;
  std::call_once(once, build);
}

}  // namespace chess::attacks
