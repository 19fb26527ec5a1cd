/*
 * Tests the board and game model through their public calls, mostly as tables of FEN positions
 * with one expectation per row and the row's name streamed so a failure names its case. Boards
 * come from FEN text through board_of, and moves from UCI text through mv, which needs no board.
 * Because of that, the illegal-move table can name moves that no position allows. Those rows check
 * that refusal leaves the board untouched. The game tests follow a short opening through play,
 * board_at and undo, including a game that starts from a position other than the start.
 */
#include <gtest/gtest.h>

#include "chess/board.h"
#include "chess/game.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "support/positions.h"

namespace chess {
namespace {

// The parse result is dereferenced without a check, so every text given here must parse; legality
// is not part of this parse, which is why "a1b1b" and "e5g6q" still give moves.
Move mv(const char* uci) { return *parse_uci_text(uci); }

TEST(Square, NamesAndIndices) {
  struct Case {
    const char* name;
    int index, file, rank;
  };
  // Indices run rank by rank from a1 = 0: e4 is file 4 plus 8 times rank 3, giving 28, and h8 is 7
  // + 8 * 7 = 63.
  const Case cases[] = {{"a1", 0, 0, 0}, {"h1", 7, 7, 0}, {"a2", 8, 0, 1}, {"e4", 28, 4, 3}, {"h8", 63, 7, 7}};
  for (const auto& c : cases) {
    const auto s = Square::parse(c.name);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->index(), c.index);
    EXPECT_EQ(s->file(), c.file);
    EXPECT_EQ(s->rank(), c.rank);
    EXPECT_EQ(s->name(), c.name);
  }
  // Parsing is strict: empty or one-letter text, a third character, files past h, ranks 0 or 9,
  // upper case, reversed order and a leading blank all give no square.
  for (const char* bad : {"", "e", "e44", "i1", "a0", "a9", "E4", "4e", " e4"}) { EXPECT_FALSE(Square::parse(bad)) << bad; }
}

TEST(Board, StartPosition) {
  const Board b;
  EXPECT_EQ(b.fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(b, Board::start());
  EXPECT_EQ(b.side_to_move(), Color::White);
  EXPECT_EQ(b.castling().side(Color::White), CastleSide::Both);
  EXPECT_EQ(b.piece_at(*Square::parse("d8")), (Piece{PieceKind::Queen, Color::Black}));
  EXPECT_FALSE(b.piece_at(*Square::parse("e4")));
  // Twenty, because each of the eight pawns has a single and a double step and each knight has two
  // squares.
  EXPECT_EQ(b.legal_moves().size(), 20u);
  EXPECT_FALSE(b.in_check());
  EXPECT_EQ(b.status(), Status::Ongoing);
}

TEST(Board, StatusAndCheckers) {
  struct Case {
    const char* name;
    const char* fen;
    Status status;
    int checkers;
  };
  // The checker count is the number of pieces attacking the king of the side to move; both
  // double-check rows give 2, and the last row shows that double check can also be mate.
  const Case cases[] = {
      {"fool's mate", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", Status::Checkmate, 1},
      {"back-rank mate", "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 1 1", Status::Checkmate, 1},
      {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", Status::Stalemate, 0},
      {"stalemate with a blocked pawn", "8/8/8/8/8/5k2/5p2/5K2 w - - 0 1", Status::Stalemate, 0},
      {"check with escapes", "4k3/8/8/8/8/8/4R3/4K3 b - - 0 1", Status::Ongoing, 1},
      {"double check", "4k3/8/5N2/8/8/8/4R3/4K3 b - - 0 1", Status::Ongoing, 2},
      {"mate by double check", "4R2k/5Npp/8/8/8/8/8/K7 b - - 0 1", Status::Checkmate, 2},
      {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", Status::Ongoing, 0},
  };
  for (const auto& c : cases) {
    const Board b = board_of(c.fen);
    EXPECT_EQ(b.status(), c.status) << c.name;
    EXPECT_EQ(count(b.checkers()), c.checkers) << c.name;
    EXPECT_EQ(b.in_check(), c.checkers > 0) << c.name;
  }
}

TEST(Board, InsufficientMaterial) {
  struct Case {
    const char* fen;
    bool insufficient;
  };
  // Only bare kings, a single minor piece, or bishops all standing on one square colour count as
  // insufficient; d6 and e3 are both dark, while c6 is light.
  const Case cases[] = {
      {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", true},
      {"8/8/4k3/8/8/3KN3/8/8 w - - 0 1", true},
      {"8/8/4kb2/8/8/3K4/8/8 w - - 0 1", true},
      {"8/8/3bk3/8/8/3KB3/8/8 w - - 0 1", true},    // bishops on squares of one colour
      {"8/8/2b1k3/8/8/3KB3/8/8 w - - 0 1", false},  // bishops on both colours
      {"8/8/4k3/8/8/3KNN2/8/8 w - - 0 1", false},    // two knights can mate with help
      {"8/8/4kn2/8/8/3KB3/8/8 w - - 0 1", false},
      {"8/8/4k3/8/8/3KP3/8/8 w - - 0 1", false},
      {"8/8/4k3/8/8/3K4/7R/8 w - - 0 1", false},
      {"8/8/4k3/8/8/3Kq3/8/8 w - - 0 1", false},
  };
  for (const auto& c : cases) { EXPECT_EQ(board_of(c.fen).insufficient_material(), c.insufficient) << c.fen; }
}

TEST(Board, IllegalMovesAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    const char* fen;
    Move move;
  };
  const char* kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  // The rows cover origin, ownership, piece geometry, pawn steps, king safety and pins, each
  // castling condition, promotion letters on both kinds of move, the en passant right, a move that
  // goes nowhere, and a square index past the board.
  const Case cases[] = {
      {"from an empty square", kiwipete, mv("e3e4")},
      {"the opponent's piece", kiwipete, mv("a6b5")},
      {"a bishop moving straight", kiwipete, mv("d2d3")},
      {"onto an own piece", kiwipete, mv("a1b1b")},
      {"a pawn two steps from its third rank", "4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", mv("e3e5")},
      {"into check", "4k3/4r3/8/8/8/8/8/3K4 w - - 0 1", mv("d1e1")},
      {"pinned knight", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", mv("e2c3")},
      {"castling through check", "4k3/5r2/8/8/8/8/8/R3K2R w KQ - 0 1", mv("e1g1")},
      {"castling without the right", "4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", mv("e1g1")},
      {"castling with a piece in the way", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", mv("e1c1")},
      {"promotion without a piece", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", mv("a7a8")},
      {"promotion on an ordinary move", "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", mv("a2a3q")},
      {"a knight with a promotion", kiwipete, mv("e5g6q")},
      {"en passant without the right", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", mv("e5d6")},
      {"null move", kiwipete, Move{*Square::parse("e1"), *Square::parse("e1"), std::nullopt}},
      {"square index out of range", kiwipete, Move{Square(200), Square(7), std::nullopt}},
  };
  // Every row goes through all three entry points, and afterwards the board must compare equal and
  // write the same FEN, so a refused move may not change any part of the board.
  for (const auto& c : cases) {
    Board b = board_of(c.fen);
    const Board before = b;
    const std::string fen = b.fen();
    EXPECT_FALSE(b.is_legal(c.move)) << c.name;
    EXPECT_FALSE(b.make_move(c.move)) << c.name;
    EXPECT_FALSE(b.apply(c.move)) << c.name;
    EXPECT_EQ(b, before) << c.name;
    EXPECT_EQ(b.fen(), fen) << c.name;
  }
  // Indices 64 and 255 lie past the board and must be answered with no piece and no attack.
  EXPECT_FALSE(Board().piece_at(Square(64)));
  EXPECT_FALSE(Board().attacked(Square(255), Color::White));
}

TEST(Board, SpecialMovesMoveTheRightPieces) {
  struct Case {
    const char* fen;
    const char* uci;
    const char* after;
  };
  // Worked rows: e1g1 puts the rook from h1 on f1 and drops white's rights, and the half-move
  // clock goes from 5 to 6 with the move number unchanged until black moves (10 to 11); a1a8
  // captures a rook, so both queen-side rights go (KQkq to Kk) and the clock resets; h1h2 drops
  // only K; en passant removes the pawn beside the capturing pawn.
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 10", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 6 10"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 5 10", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 6 11"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", "R3k2r/8/8/8/8/8/8/4K2R b Kk - 0 1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h2", "r3k2r/8/8/8/8/8/7R/R3K3 b Qkq - 1 1"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 2"},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 2", "e4d3", "4k3/8/8/8/8/3p4/8/4K3 w - - 0 3"},
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", "1N2k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1r", "4k3/8/8/8/8/8/8/r3K3 w - - 0 2"},
  };
  for (const auto& c : cases) {
    const auto next = board_of(c.fen).make_move(mv(c.uci));
    ASSERT_TRUE(next) << c.fen << " " << c.uci;
    EXPECT_EQ(next->fen(), c.after) << c.fen << " " << c.uci;
  }
}

// Placement, side to move, castling rights and the en passant square all count for equality, but
// the two clocks do not (0 1 equals 17 42).
TEST(Board, EqualityIgnoresOnlyTheClocks) {
  const Board a = board_of("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_EQ(a, board_of("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 17 42"));
  EXPECT_NE(a, board_of("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"));
  EXPECT_NE(a, board_of("r3k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1"));
  EXPECT_NE(a, board_of("r3k2r/8/8/8/8/8/8/R3K1R1 w kq - 0 1"));
  EXPECT_NE(board_of("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"), board_of("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1"));
  // Reaching one position by two move orders.
  Board x, y;
  // The two knight orders reach one position, which must give equal boards and equal Polyglot
  // keys.
  for (const char* m : {"g1f3", "g8f6", "b1c3", "b8c6"}) x.apply(mv(m));
  for (const char* m : {"b1c3", "b8c6", "g1f3", "g8f6"}) y.apply(mv(m));
  EXPECT_EQ(x, y);
  EXPECT_EQ(x.polyglot_key(), y.polyglot_key());
}

TEST(Game, PlaysRefusesAndUndoes) {
  Game g;
  EXPECT_EQ(g.ply_count(), 0u);
  // Each SAN is parsed against the current board before it is played, so the order of the list
  // matters.
  for (const char* san : {"e4", "e5", "Nf3", "Nc6", "Bb5"}) { ASSERT_TRUE(g.play(*parse_san(g.board(), san))) << san; }
  // A refused move adds no ply, which the count of 5 on the next line confirms.
  EXPECT_FALSE(g.play(mv("e1g1")));  // black to move
  EXPECT_EQ(g.ply_count(), 5u);
  EXPECT_EQ(g.board_at(0), Board::start());
  EXPECT_EQ(g.board_at(1).fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_EQ(g.board().fen(), "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3");
  EXPECT_EQ(to_uci(g.moves().back()), "f1b5");
  // An index past the last ply gives the current board, not an error.
  EXPECT_EQ(g.board_at(99), g.board());
  EXPECT_TRUE(g.undo());
  EXPECT_EQ(g.board(), g.board_at(4));
  EXPECT_EQ(g.ply_count(), 4u);

  // A game may start from any position; after one move the half-move clock is 1 and the move
  // number stays 1 because white moved.
  Game from(board_of("4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
  EXPECT_TRUE(from.play(mv("e1g1")));
  EXPECT_EQ(from.board().fen(), "4k3/8/8/8/8/8/8/5RK1 b - - 1 1");
  EXPECT_TRUE(from.undo());
  // Undo cannot go back past the board the game started from.
  EXPECT_FALSE(from.undo());
}

}  // namespace
}  // namespace chess
