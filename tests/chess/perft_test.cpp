/*
 * Tests the move generator by counting the leaf nodes of the move tree with perft. The published
 * table compares totals at fixed depths, and shallow depths of one position are checked one by
 * one. The tricky table targets one rule per position and carries no node count of its own: an
 * external engine peer supplies both the total and the split by root move. That test is skipped
 * when the engine is absent. It fails if the engine does not answer every position.
 */
#include <gtest/gtest.h>

#include "chess/board.h"
#include "chess/perft.h"
#include "chess/uci.h"
#include "stockfish_peer.h"
#include "support/positions.h"

namespace chess {
namespace {

// Rows in the tricky table leave nodes at 0 and do not read it.
struct PerftCase {
  const char* name;
  const char* fen;
  int depth;
  std::uint64_t nodes;
};

// The published counts of the standard test positions (deeper ones run in the benchmark).
const PerftCase published[] = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
    {"kiwipete: castling, pins, en passant, promotions",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
    {"position 3: en passant with discovered checks along the rank", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6,
     11030083},
    {"position 4: promotions and checks", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"position 4 mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"position 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
};

TEST(Perft, PublishedCounts) {
  for (const auto& c : published) {
    EXPECT_EQ(perft(board_of(c.fen), c.depth), c.nodes) << c.name;
  }
}

TEST(Perft, ShallowDepthsAgree) {
  const Board kiwipete = board_of(published[1].fen);
  // Depth 0 counts the position itself as one node, and depth 1 counts its 48 legal moves.
  const std::uint64_t expected[] = {1, 48, 2039, 97862};
  for (int depth = 0; depth < 4; ++depth) { EXPECT_EQ(perft(kiwipete, depth), expected[depth]) << "depth " << depth; }
}

// Positions built around one rule each; every root move's subtree is checked against stockfish.
const PerftCase tricky[] = {
    {"en passant would expose the king on the rank", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 5, 0},
    {"en passant would expose the king on the diagonal", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 5, 0},
    {"en passant capture gives check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 5, 0},
    {"en passant removes the checking pawn", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 5, 0},
    {"en passant would open the rank to a queen", "8/8/8/8/k2Pp2Q/8/8/4K3 b - d3 0 1", 4, 0},
    {"pinned pawn may take en passant along the pin", "8/8/6k1/8/3Pp3/8/8/1B2K3 b - d3 0 1", 5, 0},
    {"short castling gives check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 5, 0},
    {"long castling gives check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 5, 0},
    {"castling rights lost when rooks are taken", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3, 0},
    {"castling through attacked squares", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3, 0},
    {"long castling allowed with b1 attacked", "r3k2r/8/8/8/8/8/8/Rq2K2R w KQkq - 0 1", 3, 0},
    {"promotion out of check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 4, 0},
    {"discovered check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 4, 0},
    {"under-promotion gives check", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 5, 0},
    {"self stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 0},
    {"stalemate and checkmate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 5, 0},
    {"double check", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 0},
};

TEST(Perft, RootMovesMatchStockfish) {
  if (!test_peer::have_stockfish()) GTEST_SKIP() << "stockfish is not installed";
  std::vector<std::pair<std::string, int>> jobs;
  // Jobs go in table order, and the peer's answers are read back by the same index i.
  for (const auto& c : tricky) jobs.emplace_back(c.fen, c.depth);
  const auto peer = test_peer::stockfish_divide(jobs);
  ASSERT_TRUE(peer) << "stockfish did not answer every position";
  for (std::size_t i = 0; i < std::size(tricky); ++i) {
    const auto& c = tricky[i];
    SCOPED_TRACE(c.name);
    const Board board = board_of(c.fen);
    // Each root move is keyed by its UCI text with the count of its subtree one ply shallower, so
    // the map compares directly with the peer's split and shows which move differs.
    std::map<std::string, unsigned long long> ours;
    for (const Move& m : board.legal_moves()) {
      Board next = board;
      next.play_unchecked(m);
      ours[to_uci(m)] = perft(next, c.depth - 1);
    }
    EXPECT_EQ(ours, (*peer)[i].per_move);
    // The total is checked separately, which also catches a move missing from both maps' sum.
    EXPECT_EQ(perft(board, c.depth), (*peer)[i].nodes);
  }
}

}  // namespace
}  // namespace chess
