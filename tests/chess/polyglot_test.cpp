/*
 * Tests Polyglot position hashing. Full keys are compared with a published move sequence. The
 * incremental polyglot_key_after is compared with the full key over those sequences and over
 * seeded random games. The en passant file must enter the key only when a capture is legal. A
 * small reader then searches an installed opening book for a position's key and checks that every
 * move it stores is legal there. after() replays UCI text from the start position and serves both
 * the key tests and the book tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "chess/board.h"
#include "chess/polyglot.h"
#include "chess/uci.h"

namespace chess {
namespace {

// A move that fails to parse is reported and skipped, and the rest of the text still plays.
Board after(const std::string& moves) {
  Board b;
  std::istringstream in(moves);
  std::string uci;
  while (in >> uci) {
    const auto m = parse_uci(b, uci);
    EXPECT_TRUE(m) << uci;
    if (m) b.play_unchecked(*m);
  }
  return b;
}

struct KeyCase {
  const char* moves;
  std::uint64_t key;
};

// The published Polyglot test sequence.
const KeyCase vectors[] = {
    {"", 0x463b96181691fc9cULL},
    {"e2e4", 0x823c9b50fd114196ULL},
    {"e2e4 d7d5", 0x0756b94461c50fb0ULL},
    {"e2e4 d7d5 e4e5", 0x662fafb965db29d4ULL},
    {"e2e4 d7d5 e4e5 f7f5", 0x22a48b5a8e47ff78ULL},
    {"e2e4 d7d5 e4e5 f7f5 e1e2", 0x652a607ca3f242c1ULL},
    {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", 0x00fdd303c946bdd9ULL},
    {"a2a4 b7b5 h2h4 b5b4 c2c4", 0x3c8123ea7b067637ULL},
    {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5c3f9b829b279560ULL},
};

TEST(Polyglot, PublishedKeys) {
  for (const auto& v : vectors) {
    const Board b = after(v.moves);
    EXPECT_EQ(b.polyglot_key(), v.key) << "after \"" << v.moves << "\": " << b.fen();
  }
}

TEST(Polyglot, KeyAfterAMoveIsTheWholeKey) {
  // The published sequences move by move, then random games: castling rights lost by king and rook
  // moves and by captured rooks, promotions, en passant that counts and that does not.
  for (const auto& v : vectors) {
    Board b;
    std::uint64_t key = b.polyglot_key();
    std::istringstream in(v.moves);
    for (std::string uci; in >> uci;) {
      const Board before = b;
      b.play_unchecked(*parse_uci(b, uci));
      // The key is carried forward step by step from the start, so any error in the incremental
      // update builds up and shows in the final key.
      key = polyglot_key_after(before, key, b);
    }
    EXPECT_EQ(key, v.key) << v.moves;
  }
  // The fixed seed repeats the same 300 games of up to 300 plies; a game stops early when no legal
  // move is left.
  std::mt19937 rng(7);
  for (int game = 0; game < 300; ++game) {
    Board b;
    std::uint64_t key = b.polyglot_key();
    for (int ply = 0; ply < 300; ++ply) {
      const MoveList legal = b.legal_moves();
      if (legal.empty()) break;
      const Board before = b;
      b.play_unchecked(legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)]);
      key = polyglot_key_after(before, key, b);
      // Comparing at every ply stops at the first divergence, with the position in the message.
      ASSERT_EQ(key, b.polyglot_key()) << "game " << game << " ply " << ply << ": " << b.fen();
    }
  }
}

TEST(Polyglot, RandomTableIsTheStandardOne) {
  const auto r = polyglot_randoms();
  EXPECT_EQ(r[0], 0x9D39247E33776D41ULL);
  EXPECT_EQ(r[1], 0x2AF7398005AAA5C7ULL);
  EXPECT_EQ(r[780], 0xF8D626AAAF278509ULL);  // side to move
}

TEST(Polyglot, EnPassantCountsOnlyWhenTheCaptureIsLegal) {
  struct Case {
    const char* name;
    const char* fen;
    bool counts;
  };
  // The pinned row: exd3 would leave the e-file open from the rook on e1 to the king on e8. The
  // last row: removing both pawns from the fourth rank exposes the king on a4 to the queen on h4.
  const Case cases[] = {
      {"capture possible", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", true},
      {"no pawn beside the double-stepped pawn", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", false},
      {"the only taker is pinned", "4k3/8/8/8/3Pp3/8/8/3KR3 b - d3 0 1", false},
      {"the capture would open the rank to the king", "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", false},
  };
  for (const auto& c : cases) {
    const Board with = Board::from_fen(c.fen).board.value();
    std::string without_fen = c.fen;
    // A copy of the text is made with the two-character en passant square replaced by "-"; value()
    // requires that both FENs read.
    const auto ep = without_fen.find(with.en_passant()->name());
    without_fen.replace(ep, 2, "-");
    const Board without = Board::from_fen(without_fen).board.value();
    EXPECT_EQ(with.polyglot_key() != without.polyglot_key(), c.counts) << c.name;
  }
}

// A tiny Polyglot book reader: 16-byte big-endian entries (key, move, weight, learn), sorted by key.
struct BookEntry {
  // Entries are 16 bytes, and only the key, the move and the weight are decoded here.
  std::uint64_t key;
  std::uint16_t move;
  std::uint16_t weight;
};

std::vector<BookEntry> book_entries(const std::string& path, std::uint64_t key) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  // The entry count is the file size divided by 16; a file that fails to open or is empty gives no
  // entries.
  const std::int64_t n = static_cast<std::int64_t>(in.tellg()) / 16;
  auto read = [&](std::int64_t i) {
    unsigned char e[16];
    in.seekg(i * 16);
    in.read(reinterpret_cast<char*>(e), 16);
    BookEntry out{0, 0, 0};
    // Bytes are shifted in from the most significant end, matching the big-endian layout.
    for (int k = 0; k < 8; ++k) out.key = (out.key << 8) | e[k];
    out.move = static_cast<std::uint16_t>((e[8] << 8) | e[9]);
    out.weight = static_cast<std::uint16_t>((e[10] << 8) | e[11]);
    return out;
  };
  // This is a lower-bound search: with keys 1, 5, 5, 9 and key 5, mid 2 moves hi to 2, mid 1 moves
  // hi to 1, and mid 0 moves lo to 1, so both entries with key 5 are collected from index 1.
  std::int64_t lo = 0, hi = n;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (read(mid).key < key) lo = mid + 1;
    else hi = mid;
  }
  std::vector<BookEntry> out;
  for (std::int64_t i = lo; i < n; ++i) {
    const BookEntry e = read(i);
    if (e.key != key) break;
    out.push_back(e);
  }
  return out;
}

Move book_move(const Board& b, std::uint16_t bits) {
  // Bits 0 to 5 give the target square and bits 6 to 11 the origin: e2e4 is 12 * 64 + 28 = 796.
  const Square to(static_cast<std::uint8_t>(bits & 63)), from(static_cast<std::uint8_t>((bits >> 6) & 63));
  constexpr PieceKind promos[] = {PieceKind::Knight, PieceKind::Bishop, PieceKind::Rook, PieceKind::Queen};
  // Values 1 to 4 select knight to queen, and any other value means no promotion.
  const int p = (bits >> 12) & 7;
  Move m{from, to, p >= 1 && p <= 4 ? std::optional(promos[p - 1]) : std::nullopt};
  // Polyglot writes castling as the king moving onto its own rook, so the move is converted before
  // any legality check.
  return castling_as_king_move(b, m);
}

TEST(Polyglot, RealBookKnowsTheOpening) {
  const std::string path = "/usr/share/games/gnuchess/book.bin";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "gnuchess-book is not installed";
  // Each line must have at least one entry, and every stored move must be legal in that position.
  for (const char* line : {"", "e2e4", "e2e4 c7c5 g1f3", "d2d4 g8f6 c2c4 e7e6 g1f3 b7b6"}) {
    SCOPED_TRACE(line);
    const Board b = after(line);
    const auto entries = book_entries(path, b.polyglot_key());
    ASSERT_FALSE(entries.empty());
    for (const auto& e : entries) { EXPECT_TRUE(b.is_legal(book_move(b, e.move))) << to_uci(book_move(b, e.move)); }
  }
  auto ucis = [&](const Board& b) {
    std::vector<std::string> out;
    for (const auto& e : book_entries(path, b.polyglot_key())) out.push_back(to_uci(book_move(b, e.move)));
    return out;
  };
  // The start position must offer e2e4, and the reply to e2e4 must include both e7e5 and c7c5.
  EXPECT_THAT(ucis(Board()), ::testing::Contains("e2e4"));
  EXPECT_THAT(ucis(after("e2e4")), ::testing::IsSupersetOf({"e7e5", "c7c5"}));
}

}  // namespace
}  // namespace chess
