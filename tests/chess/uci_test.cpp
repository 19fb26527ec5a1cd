/*
 * Tests reading UCI and long-algebraic move text against a position, and the mapping of a
 * king-takes-rook move onto castling. Each reading case pairs a FEN, an input text and the
 * expected UCI text; an empty expected text means the input must be refused. expect_reads builds
 * the board from the FEN and applies whichever reader it is handed. A last sweep writes every
 * legal move of one position with to_uci and reads it back with parse_uci.
 */
#include <gtest/gtest.h>

#include "chess/board.h"
#include "chess/uci.h"

namespace chess {
namespace {

struct ReadCase {
  const char* name;
  const char* fen;
  const char* text;
  const char* move;  // "" when the text is refused
};

// Reads each case's text in its position with `read`: the move the case gives, as UCI, or none.
template <std::size_t N, class Read>
void expect_reads(const ReadCase (&cases)[N], Read read) {
  for (const auto& c : cases) {
    const auto board = Board::from_fen(c.fen);
    // An unreadable FEN is a fault in the case itself, so it stops the test and prints the
    // reader's error.
    ASSERT_TRUE(board.board) << c.name << ": " << board.error;
    const std::optional<Move> m = read(*board.board, c.text);
    // An empty expected move means the text must give none.
    if (*c.move == '\0') {
      EXPECT_FALSE(m) << c.name;
    } else {
      ASSERT_TRUE(m) << c.name;
      EXPECT_EQ(to_uci(*m), c.move) << c.name;
    }
  }
}

TEST(Uci, ReadAgainstThePosition) {
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const char* castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const char* promote = "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1";
  // King-takes-rook text is turned into the castling move, e1h1 into e1g1, but only while that
  // castling right remains; with only Q kept, e1h1 is refused.
  const ReadCase cases[] = {
      {"pawn step", start, "e2e4", "e2e4"},
      {"knight", start, "g1f3", "g1f3"},
      {"illegal step", start, "e2e5", ""},
      {"too short", start, "e2e", ""},
      {"too long", start, "e2e4qq", ""},
      {"not squares", start, "z2e4", ""},
      {"upper-case square", start, "E2E4", ""},
      {"null move", start, "0000", ""},
      {"promotion letter on an ordinary move", start, "e2e4q", ""},
      {"unknown promotion letter", promote, "a7a8x", ""},
      {"promotion", promote, "a7a8q", "a7a8q"},
      {"promotion by capture to a knight", promote, "a7b8n", "a7b8n"},
      {"upper-case promotion letter", promote, "a7a8R", "a7a8r"},
      {"promotion letter missing", promote, "a7a8", ""},
      {"promotion to a king", promote, "a7a8k", ""},
      {"short castling as the king's move", castles, "e1g1", "e1g1"},
      {"long castling as the king's move", castles, "e1c1", "e1c1"},
      {"short castling as king takes rook", castles, "e1h1", "e1g1"},
      {"long castling as king takes rook", castles, "e1a1", "e1c1"},
      {"king takes rook without the right", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1h1", ""},
      {"black castling as king takes rook", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8a8", "e8c8"},
  };
  expect_reads(cases, parse_uci);
}

TEST(Uci, LongAlgebraicAsGameScoresWriteIt) {
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const char* open = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  const char* castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const char* promote = "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1";
  // These readers accept hyphens, piece letters, 'x' and "=Q". The piece letter must match the
  // piece that moves, while the capture sign is not checked against the board.
  const ReadCase cases[] = {
      {"squares only", start, "e2e4", "e2e4"},
      {"with a hyphen", start, "e2-e4", "e2e4"},
      {"with the piece", start, "Ng1-f3", "g1f3"},
      {"with the pawn's letter", start, "Pe2-e4", "e2e4"},
      {"a capture sign is not checked", open, "Bf1xb5", "f1b5"},
      {"a capture that is legal", open, "Nf3xe5", "f3e5"},
      {"the wrong piece named", start, "Bg1-f3", ""},
      {"a black piece's letter is a file", start, "b1c3", "b1c3"},
      {"an illegal move", start, "e2-e5", ""},
      {"promotion", promote, "a7a8q", "a7a8q"},
      {"promotion after an equals sign", promote, "a7-a8=Q", "a7a8q"},
      {"promotion by capture", promote, "a7xb8=N", "a7b8n"},
      {"a promotion letter missing", promote, "a7-a8", ""},
      {"castling as the king's move", castles, "Ke1-g1", "e1g1"},
      {"castling as king takes rook", castles, "e1h1", "e1g1"},
      {"too short", start, "e2-e", ""},
      {"more after the move", start, "e2-e4-e5", ""},
  };
  expect_reads(cases, parse_long_algebraic);
}

TEST(Uci, KingTakesRookOnlyForAKingOnItsHomeSquare) {
  const Board b = Board::from_fen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1").board.value();
  const auto same = [](const Move& x) { return to_uci(x); };
  // Only a king on its home square moving onto its own rook's corner maps to castling. The other
  // cases in this test come back unchanged.
  EXPECT_EQ(same(castling_as_king_move(b, *parse_uci_text("e1h1"))), "e1g1");
  EXPECT_EQ(same(castling_as_king_move(b, *parse_uci_text("e1a1"))), "e1c1");
  EXPECT_EQ(same(castling_as_king_move(b, *parse_uci_text("a1e1"))), "a1e1");  // the rook, not the king
  EXPECT_EQ(same(castling_as_king_move(b, *parse_uci_text("e1f1"))), "e1f1");
  const Board rook_on_f1 = Board::from_fen("4k3/8/8/8/8/8/8/4KR2 w - - 0 1").board.value();
  // With no castling rights and the rook beside the king, e1f1 stays an ordinary king capture.
  EXPECT_EQ(same(castling_as_king_move(rook_on_f1, *parse_uci_text("e1f1"))), "e1f1");
}

TEST(Uci, WrittenForEveryMoveAndReadBack) {
  const Board b = Board::from_fen("r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1").board.value();
  for (const Move& m : b.legal_moves()) {
    const std::string text = to_uci(m);
    // UCI text is two squares, four characters, plus one promotion letter when the move promotes.
    EXPECT_EQ(text.size(), m.promotion ? 5u : 4u);
    const auto back = parse_uci(b, text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, m);
  }
}

}  // namespace
}  // namespace chess
