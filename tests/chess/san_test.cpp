/*
 * Checks SAN writing and reading against fixed positions built from FEN text by board_of. Writing
 * cases turn a UCI string into a move with parse_uci and compare the text to_san gives; reading
 * cases run parse_san and compare the result, written back with to_uci, to the expected UCI text.
 * Refusals are checked as parse_san giving none. Sweeps over every legal move write each move and
 * read it back. A seeded random walk over games also feeds short strings of SAN characters to
 * parse_san and requires any move it returns to be legal.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "chess/board.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "support/positions.h"

namespace chess {
namespace {

// Every FEN below is white to move except black_castles.
constexpr const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Knights b3/f3 both reach d2; pawns ready to promote with and without capture, with and without check.
constexpr const char* promotions = "r1b1k2r/1P4P1/8/3pP3/8/1N3N2/6PP/R3KR2 w Qkq d6 0 1";
// Three queens all reaching b4: file, rank and full-square disambiguation.
constexpr const char* queens = "7k/8/8/Q1Q5/8/Q7/8/K7 w - - 0 1";
constexpr const char* kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* mate_in_one = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
constexpr const char* black_castles = "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1";
constexpr const char* knights = "4k3/8/8/1N3N2/8/1N6/8/4K3 w - - 0 1";

TEST(San, WrittenFromMoves) {
  struct Case {
    const char* fen;
    const char* uci;
    const char* san;
  };
  // Disambiguation is minimal. Knights on b5, b3 and f5 all reach d4: b5 shares a file with b3 and
  // a rank with f5, so it needs the full square; b3 is alone on rank 3 and f5 alone on file f. The
  // queens on a5, c5 and a3 follow the same rule.
  const Case cases[] = {
      {start, "g1f3", "Nf3"},
      {start, "e2e4", "e4"},
      {promotions, "e5d6", "exd6"},
      {promotions, "b7b8q", "b8=Q"},
      {promotions, "b7c8n", "bxc8=N"},
      {promotions, "g7g8q", "g8=Q+"},
      {promotions, "g7h8q", "gxh8=Q+"},
      {promotions, "b7a8r", "bxa8=R"},
      {promotions, "e1c1", "O-O-O"},
      {promotions, "b3d2", "Nbd2"},
      {promotions, "f3d2", "Nfd2"},
      {knights, "b5d4", "Nb5d4"},
      {knights, "b3d4", "N3d4"},
      {knights, "f5d4", "Nfd4"},
      {queens, "a5b4", "Qa5b4"},
      {queens, "c5b4", "Qcb4"},
      {queens, "a3b4", "Q3b4"},
      {kiwipete, "e1g1", "O-O"},
      {kiwipete, "e1c1", "O-O-O"},
      {kiwipete, "f3f6", "Qxf6"},
      {kiwipete, "d5e6", "dxe6"},
      {kiwipete, "e5g6", "Nxg6"},
      {black_castles, "e8g8", "O-O"},
      {black_castles, "e8c8", "O-O-O"},
      {mate_in_one, "a1a8", "Ra8#"},
      {"4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", "d2d7", "Qd7+"},
  };
  for (const auto& c : cases) {
    const Board b = board_of(c.fen);
    // A case whose UCI does not read stops the test, since there is no move to write.
    const auto m = parse_uci(b, c.uci);
    ASSERT_TRUE(m) << c.fen << " " << c.uci;
    EXPECT_EQ(to_san(b, *m), c.san) << c.fen << " " << c.uci;
  }
}

TEST(San, ReadInItsVariousForms) {
  struct Case {
    const char* fen;
    const char* san;
    const char* uci;
  };
  // An empty expected UCI text marks a text that must be refused, such as "exd6 " with a trailing
  // blank.
  const Case cases[] = {
      {start, "Nf3", "g1f3"},
      {start, "e4", "e2e4"},
      {start, "e4!?", "e2e4"},
      {start, "Nc3?!", "b1c3"},
      {start, "Ngf3", "g1f3"},  // more origin than needed is still read
      {start, "Ng1f3", "g1f3"},
      {kiwipete, "O-O", "e1g1"},
      {kiwipete, "0-0", "e1g1"},
      {kiwipete, "O-O-O", "e1c1"},
      {kiwipete, "0-0-0+", "e1c1"},
      {kiwipete, "Qf6", "f3f6"},  // a capture written without "x"
      {kiwipete, "Qxf6", "f3f6"},
      {kiwipete, "dxe6", "d5e6"},
      {promotions, "exd6", "e5d6"},
      {promotions, "exd6 ", ""},
      {promotions, "ed6", "e5d6"},
      {promotions, "b8=Q", "b7b8q"},
      {promotions, "b8Q", "b7b8q"},
      {promotions, "b8=q", "b7b8q"},
      {promotions, "bxc8=N", "b7c8n"},
      {promotions, "g8=Q+", "g7g8q"},
      {promotions, "gxh8=R", "g7h8r"},
      {promotions, "Nbd2", "b3d2"},
      {promotions, "Nfd2", "f3d2"},
      {queens, "Qa5b4", "a5b4"},
      {queens, "Q3b4", "a3b4"},
      {queens, "Qcb4", "c5b4"},
      {mate_in_one, "Ra8#", "a1a8"},
      {black_castles, "O-O", "e8g8"},
  };
  for (const auto& c : cases) {
    const Board b = board_of(c.fen);
    const auto m = parse_san(b, c.san);
    // An empty expected text means the case expects no move.
    if (*c.uci == '\0') {
      EXPECT_FALSE(m) << c.fen << " \"" << c.san << "\"";
      continue;
    }
    ASSERT_TRUE(m) << c.fen << " \"" << c.san << "\"";
    EXPECT_EQ(to_uci(*m), c.uci) << c.fen << " \"" << c.san << "\"";
  }
}

TEST(San, InvalidTextGivesNone) {
  struct Case {
    const char* name;
    const char* fen;
    const char* san;
  };
  // EXPECT rather than ASSERT is used here, so every failing case is reported by name in one run.
  const Case cases[] = {
      {"empty", start, ""},
      {"suffix only", start, "+!"},
      {"one letter", start, "N"},
      {"no target square", start, "Nf"},
      {"target off the board", start, "e9"},
      {"unknown piece letter", start, "Zf3"},
      {"lower-case piece letter", start, "nf3"},
      {"illegal pawn step", start, "e5"},
      {"no piece can reach", start, "Nd4"},
      {"pawn rank as origin", start, "2e4"},
      {"pawn capture onto an empty square", start, "exd3"},
      {"capture mark on an empty square", start, "Nxf3"},
      {"castling blocked", start, "O-O"},
      {"castling as a king step", kiwipete, "Kg1"},
      {"ambiguous knight", promotions, "Nd2"},
      {"ambiguous queen by file alone", queens, "Qab4"},
      {"ambiguous queen by rank alone", queens, "Q5b4"},
      {"promotion without a piece", promotions, "b8"},
      {"promotion to a king", promotions, "b8=K"},
      {"promotion to a pawn", promotions, "b8=P"},
      {"equals sign with nothing after", promotions, "b8="},
      {"promotion of a non-promoting pawn", promotions, "g3=Q"},
      {"pinned piece", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "Nc3"},
      {"king into check", "4k3/4r3/8/8/8/8/8/3K4 w - - 0 1", "Ke1"},
      {"castling out of check", "4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O"},
      {"castling through check", "4k3/5r2/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O"},
      {"move number", start, "1."},
      {"result", start, "1-0"},
      {"null move", start, "--"},
      {"long garbage", start, "Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3"},
      {"bytes of another script", start, "\xe2\x99\x98" "f3"},
  };
  for (const auto& c : cases) { EXPECT_FALSE(parse_san(board_of(c.fen), c.san)) << c.name; }
}

// Every legal move of each position writes to a SAN text that is unique there and reads back to the move.
TEST(San, RoundTripOverEveryLegalMove) {
  const char* const fens[] = {
      start, promotions, queens, kiwipete, mate_in_one, black_castles, knights,
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
      "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",
      "1k6/3PPP2/8/8/8/8/3ppp2/1K1R1R2 b - - 0 1",
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    const Board b = board_of(fen);
    // The set catches two moves written with the same text, which would make reading ambiguous.
    std::set<std::string> seen;
    for (const Move& m : b.legal_moves()) {
      const std::string san = to_san(b, m);
      ASSERT_FALSE(san.empty()) << to_uci(m);
      EXPECT_TRUE(seen.insert(san).second) << san << " written for two moves";
      const auto back = parse_san(b, san);
      ASSERT_TRUE(back) << san;
      EXPECT_EQ(*back, m) << san;
      // Writing again from the move read back must reproduce the same text.
      EXPECT_EQ(to_san(b, *back), san);
    }
  }
}

TEST(San, IllegalMoveWritesNothing) {
  const Board b;
  // to_san gives an empty string for moves the position does not allow.
  EXPECT_EQ(to_san(b, Move{*Square::parse("e2"), *Square::parse("e5"), std::nullopt}), "");
  EXPECT_EQ(to_san(b, Move{*Square::parse("e7"), *Square::parse("e5"), std::nullopt}), "");
}

// Random games: reading each written move plays the same game, and no text of random bytes crashes.
TEST(San, RandomGamesAndGarbage) {
  // A fixed seed makes the 40 random games, of at most 200 plies each, the same on every run.
  std::mt19937 rng(7);
  for (int game = 0; game < 40; ++game) {
    Board b;
    for (int ply = 0; ply < 200; ++ply) {
      const MoveList moves = b.legal_moves();
      // A position with no legal moves, whether mate or stalemate, ends the game early.
      if (moves.empty()) break;
      const Move m = moves[rng() % moves.size()];
      const std::string san = to_san(b, m);
      const auto back = parse_san(b, san);
      ASSERT_TRUE(back && *back == m) << b.fen() << " " << san;
      // The junk alphabet holds only SAN characters, so random strings of up to seven of them
      // often look like moves. Any move read from them must be legal.
      const std::string alphabet = "NBRQKOo0abcdefgh12345678x=+#!?- ";
      std::string junk;
      for (int i = 0, n = static_cast<int>(rng() % 8); i < n; ++i) junk += alphabet[rng() % alphabet.size()];
      if (const auto j = parse_san(b, junk)) {
        EXPECT_TRUE(b.is_legal(*j)) << junk;
      }
      b.play_unchecked(m);
    }
  }
}

}  // namespace
}  // namespace chess
