/*
 * Builds the chess layer's attack tables once, behind init: leaper tables from fixed step lists,
 * slider tables by magic multiplication, and between and line tables for every pair of squares.
 * Each slider square gets a mask of the squares whose occupancy can change its attacks and a slice
 * of shared storage indexed by ((occupancy & mask) · magic) >> shift. It also gets a magic that
 * sends every occupancy to a slot holding its attack set. Magics come from the known lists when
 * they verify and from a seeded search otherwise.
 */
#include "chess/attacks.h"

#include <mutex>
#include <vector>

namespace chess::attacks {

// Static storage, so every table is zero and every Magic::table pointer is null until init fills
// them.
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
      // The blocker itself is attacked, so it is added before the ray stops: a rook on square 0
      // with a piece on square 24 gets 8, 16 and 24 along the file.
      if (occ & b) break;
      f += dirs[d][0];
      r += dirs[d][1];
    }
  }
  return out;
}

// Magics the search below finds from its seeds, kept so that start-up normally needs no search; each is
// still verified, and a failing one falls back to the search.
constexpr std::uint64_t known_rook_magics[64] = {
    0x0a80004000801220ULL, 0x8040004010002008ULL, 0x2080200010008008ULL, 0x1100100008210004ULL,
    0xc200209084020008ULL, 0x2100010004000208ULL, 0x0400081000822421ULL, 0x0200010422048844ULL,
    0x0800800080400024ULL, 0x0001402000401000ULL, 0x3000801000802001ULL, 0x4400800800100083ULL,
    0x0904802402480080ULL, 0x4040800400020080ULL, 0x0018808042000100ULL, 0x4040800080004100ULL,
    0x0040048001458024ULL, 0x00a0004000205000ULL, 0x3100808010002000ULL, 0x4825010010000820ULL,
    0x5004808008000401ULL, 0x2024818004000a00ULL, 0x0005808002000100ULL, 0x2100060004806104ULL,
    0x0080400880008421ULL, 0x4062220600410280ULL, 0x010a004a00108022ULL, 0x0000100080080080ULL,
    0x0021000500080010ULL, 0x0044000202001008ULL, 0x0000100400080102ULL, 0xc020128200040545ULL,
    0x0080002000400040ULL, 0x0000804000802004ULL, 0x0000120022004080ULL, 0x010a386103001001ULL,
    0x9010080080800400ULL, 0x8440020080800400ULL, 0x0004228824001001ULL, 0x000000490a000084ULL,
    0x0080002000504000ULL, 0x200020005000c000ULL, 0x0012088020420010ULL, 0x0010010080080800ULL,
    0x0085001008010004ULL, 0x0002000204008080ULL, 0x0040413002040008ULL, 0x0000304081020004ULL,
    0x0080204000800080ULL, 0x3008804000290100ULL, 0x1010100080200080ULL, 0x2008100208028080ULL,
    0x5000850800910100ULL, 0x8402019004680200ULL, 0x0120911028020400ULL, 0x0000008044010200ULL,
    0x0020850200244012ULL, 0x0020850200244012ULL, 0x0000102001040841ULL, 0x140900040a100021ULL,
    0x000200282410a102ULL, 0x000200282410a102ULL, 0x000200282410a102ULL, 0x4048240043802106ULL,
};
constexpr std::uint64_t known_bishop_magics[64] = {
    0x40106000a1160020ULL, 0x0020010250810120ULL, 0x2010010220280081ULL, 0x002806004050c040ULL,
    0x0002021018000000ULL, 0x2001112010000400ULL, 0x0881010120218080ULL, 0x1030820110010500ULL,
    0x0000120222042400ULL, 0x2000020404040044ULL, 0x8000480094208000ULL, 0x0003422a02000001ULL,
    0x000a220210100040ULL, 0x8004820202226000ULL, 0x0018234854100800ULL, 0x0100004042101040ULL,
    0x0004001004082820ULL, 0x0010000810010048ULL, 0x1014004208081300ULL, 0x2080818802044202ULL,
    0x0040880c00a00100ULL, 0x0080400200522010ULL, 0x0001000188180b04ULL, 0x0080249202020204ULL,
    0x1004400004100410ULL, 0x00013100a0022206ULL, 0x2148500001040080ULL, 0x4241080011004300ULL,
    0x4020848004002000ULL, 0x10101380d1004100ULL, 0x0008004422020284ULL, 0x01010a1041008080ULL,
    0x0808080400082121ULL, 0x0808080400082121ULL, 0x0091128200100c00ULL, 0x0202200802010104ULL,
    0x8c0a020200440085ULL, 0x01a0008080b10040ULL, 0x0889520080122800ULL, 0x100902022202010aULL,
    0x04081a0816002000ULL, 0x0000681208005000ULL, 0x8170840041008802ULL, 0x0a00004200810805ULL,
    0x0830404408210100ULL, 0x2602208106006102ULL, 0x1048300680802628ULL, 0x2602208106006102ULL,
    0x0602010120110040ULL, 0x0941010801043000ULL, 0x000040440a210428ULL, 0x0008240020880021ULL,
    0x0400002012048200ULL, 0x00ac102001210220ULL, 0x0220021002009900ULL, 0x84440c080a013080ULL,
    0x0001008044200440ULL, 0x0004c04410841000ULL, 0x2000500104011130ULL, 0x1a0c010011c20229ULL,
    0x0044800112202200ULL, 0x0434804908100424ULL, 0x0300404822c08200ULL, 0x48081010008a2a80ULL,
};

constexpr int rook_dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int bishop_dirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

Bitboard leaper(int sq, const int (*steps)[2], int n) {
  Bitboard out = 0;
  for (int i = 0; i < n; ++i) {
    const int f = sq % 8 + steps[i][0], r = sq / 8 + steps[i][1];
    // Steps that leave the board are dropped: a knight on square 0 keeps only two of its eight
    // targets.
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
  // ANDing three draws leaves roughly one bit in eight set, so the magic candidates are sparse.
  std::uint64_t sparse() { return next() & next() & next(); }
};

// Finds a magic for every square with a fixed seed, so the tables are the same on every run.
void build_magics(std::array<Magic, 64>& magics, std::vector<Bitboard>& storage, const int (*dirs)[2],
                  const std::uint64_t* known) {
  // 4096 slots cover the largest mask, 12 bits for a rook on a corner square.
  std::vector<Bitboard> occupancy(4096), reference(4096);
  std::vector<int> epoch(4096, 0);
  std::vector<std::size_t> offsets(64);
  std::size_t total = 0;
  Bitboard masks[64];
  for (int sq = 0; sq < 64; ++sq) {
    // These are the outer ranks and files other than the square's own. A blocker on the last
    // square of a ray cannot change the attacks, so those squares are left out of the mask; a rook
    // on square 0 keeps six file squares and six rank squares, 12 bits.
    const Bitboard edges = ((0xFFULL | 0xFF00000000000000ULL) & ~(0xFFULL << (sq / 8 * 8))) |
                           ((0x0101010101010101ULL | 0x8080808080808080ULL) & ~(0x0101010101010101ULL << (sq % 8)));
    masks[sq] = slide(sq, 0, dirs) & ~edges;
    offsets[sq] = total;
    // Each square's slice starts where the previous one ends and holds 2^bits entries.
    total += std::size_t{1} << std::popcount(masks[sq]);
  }
  // Storage is sized once, before any pointer into it is taken, and never resized afterwards, so
  // Magic::table stays valid.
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
      // After size steps sub wraps back to zero, having visited each subset exactly once.
      sub = (sub - mask) & mask;
    }
    Magic& m = magics[sq];
    m.mask = mask;
    // Shifting by 64 - bits leaves an index below 2^bits, inside this square's slice.
    m.shift = 64 - bits;
    Bitboard* table = storage.data() + offsets[sq];
    m.table = table;
    for (bool first = true;; first = false) {
      if (first) {
        m.magic = known[sq];
      } else {
        // A candidate whose product with the mask has fewer than six bits in its top byte is
        // redrawn before any table check.
        do m.magic = rng.sparse();
        while (std::popcount((mask * m.magic) >> 56) < 6);
      }
      ++attempt;
      bool ok = true;
      for (int i = 0; i < size && ok; ++i) {
        const std::size_t idx = (occupancy[i] * m.magic) >> m.shift;
        // Epoch stamps replace clearing the table between tries: a slot stamped by an earlier
        // attempt counts as empty, and attempt only grows.
        if (epoch[idx] < attempt) {
          epoch[idx] = attempt;
          table[idx] = reference[i];
        } else if (table[idx] != reference[i]) {
          ok = false;
        }
      }
      // Slots that no occupancy reaches may hold values from rejected tries, but lookups mask the
      // occupancy first and so only reach checked slots.
      if (ok) break;
    }
  }
}

// Own the slider tables that Magic::table points into.
std::vector<Bitboard> rook_storage, bishop_storage;

void build() {
  constexpr int knight_steps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  constexpr int king_steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  constexpr int white_pawn[2][2] = {{-1, 1}, {1, 1}};
  constexpr int black_pawn[2][2] = {{-1, -1}, {1, -1}};
  for (int sq = 0; sq < 64; ++sq) {
    tables.knight[sq] = leaper(sq, knight_steps, 8);
    tables.king[sq] = leaper(sq, king_steps, 8);
    // Index 0 takes the white steps, one rank up; index 1 takes the black steps, one rank down.
    tables.pawn[0][sq] = leaper(sq, white_pawn, 2);
    tables.pawn[1][sq] = leaper(sq, black_pawn, 2);
  }
  build_magics(tables.rook, rook_storage, rook_dirs, known_rook_magics);
  build_magics(tables.bishop, bishop_storage, bishop_dirs, known_bishop_magics);
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      tables.between[a][b] = tables.line[a][b] = 0;
      if (a == b) continue;
      const Bitboard bb = Bitboard{1} << b;
      for (const auto* dirs : {rook_dirs, bishop_dirs}) {
        if (slide(a, 0, dirs) & bb) {
          // Each side's slide stops at the other square, so the overlap is the squares strictly
          // between: squares 0 and 3 give 1 and 2. Pairs on no rook or bishop line keep 0.
          tables.between[a][b] = slide(a, bb, dirs) & slide(b, Bitboard{1} << a, dirs);
          // The empty-board rays of both squares overlap along their shared line except at the two
          // ends, which are added back: squares 0 and 3 give the whole first rank.
          tables.line[a][b] = (slide(a, 0, dirs) & slide(b, 0, dirs)) | (Bitboard{1} << a) | bb;
        }
      }
    }
  }
}

}  // namespace

void init() {
  // call_once makes concurrent first callers build only once; the others wait until the tables are
  // filled.
  static std::once_flag once;
  std::call_once(once, build);
}

}  // namespace chess::attacks
