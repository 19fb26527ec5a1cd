/*
 * Tests FEN reading and writing on Board. from_fen returns a result holding an optional board and
 * an error string, and each test checks both. Valid texts must be written back unchanged. Short
 * forms and texts padded with blanks are accepted, with the missing clocks filled in. Invalid
 * texts give no board and a non-empty reason. Clocks beyond 16 bits must survive a move, and the
 * en passant square must be written after every double step. A seeded random editor then mangles
 * valid texts and requires that any accepted board reads back equal and can play all its moves.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "chess/board.h"
#include "chess/perft.h"
#include "chess/uci.h"

namespace chess {
namespace {

// These are shared by the round-trip test and the mangling test, which cycles through them; they
// include an en passant square with a pawn able to take and clocks of 99 and 200.
const char* const valid_fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "r3k3/8/8/8/8/8/8/4K2R w Kq - 12 40",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 99 200",
};

TEST(Fen, WrittenAsRead) {
  for (const char* fen : valid_fens) {
    const auto read = Board::from_fen(fen);
    ASSERT_TRUE(read.board) << fen << ": " << read.error;
    EXPECT_TRUE(read.error.empty());
    EXPECT_EQ(read.board->fen(), fen);
  }
}

TEST(Fen, ShortFormsAndBlanks) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Missing clocks become 0 and 1, tabs, a newline and repeated blanks count as separators, and a
  // move number of 0 is written as 1.
  const Case cases[] = {
      {"8/8/8/8/8/8/8/K6k w - -", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      {"8/8/8/8/8/8/8/K6k b - - 7", "8/8/8/8/8/8/8/K6k b - - 7 1"},
      {"  8/8/8/8/8/8/8/K6k   w  -\t-  3 9 \n", "8/8/8/8/8/8/8/K6k w - - 3 9"},
      {"8/8/8/8/8/8/8/K6k w - - 0 0", "8/8/8/8/8/8/8/K6k w - - 0 1"},
  };
  for (const auto& c : cases) {
    const auto read = Board::from_fen(c.in);
    ASSERT_TRUE(read.board) << c.in << ": " << read.error;
    EXPECT_EQ(read.board->fen(), c.out);
  }
}

// Large clocks must survive a move and the FEN written after it, never wrapping to a small number.
TEST(Fen, LargeClocksSurviveEveryMoveAndReadBack) {
  struct Case {
    const char* fen;
    int halfmove_after;  // after any king move
    int fullmove_after;
  };
  const Case cases[] = {
      {"k7/8/8/8/8/8/8/K7 b - - 0 65535", 1, 65536},
      {"k7/8/8/8/8/8/8/K7 w - - 65535 9", 65536, 9},
      {"k7/8/8/8/8/8/8/K7 b - - 999999 999999", 999999, 999999},
  };
  for (const auto& c : cases) {
    const auto read = Board::from_fen(c.fen);
    ASSERT_TRUE(read.board) << c.fen << ": " << read.error;
    // Each legal king move is played on a fresh copy, and the FEN written afterwards must read
    // back to the same text.
    for (const Move& m : read.board->legal_moves()) {
      Board next = *read.board;
      next.play_unchecked(m);
      const auto again = Board::from_fen(next.fen());
      ASSERT_TRUE(again.board) << next.fen() << ": " << again.error;
      EXPECT_EQ(again.board->fen(), next.fen());
      EXPECT_EQ(next.halfmove_clock(), c.halfmove_after) << next.fen();
      EXPECT_EQ(next.fullmove_number(), c.fullmove_after) << next.fen();
    }
  }
  EXPECT_FALSE(Board::from_fen("k7/8/8/8/8/8/8/K7 w - - 0 1000000").board);
}

TEST(Fen, EnPassantWrittenAfterEveryDoubleStep) {
  struct Case {
    const char* moves;
    const char* fen;
  };
  // A double step writes its square even when no pawn can capture, as in e2e4 giving e3; a single
  // step, a quiet knight return or a pawn capture writes "-". The last row drops castling rights
  // by rook moves and then by a king move, leaving only k.
  const Case cases[] = {
      {"e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
      {"e2e4 d7d5", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2"},
      {"e2e3", "rnbqkbnr/pppppppp/8/8/8/4P3/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
      {"e2e4 d7d5 e4d5 c7c5", "rnbqkbnr/pp2pppp/8/2pP4/8/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 3"},
      {"e2e4 d7d5 e4d5 c7c5 d5c6", "rnbqkbnr/pp2pppp/2P5/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
      {"g1f3 g8f6 f3g1", "rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 3 2"},
      {"h2h4 a7a5 h1h3 a8a6 e2e3 e7e6 e1e2", "1nbqkbnr/1ppp1ppp/r3p3/p7/7P/4P2R/PPPPKPP1/RNBQ1BN1 b k - 1 4"},
  };
  for (const auto& c : cases) {
    Board b;
    std::string moves = c.moves;
    // Moves must be four-character UCI separated by single blanks, since the text is cut into 4
    // characters every 5; "e2e4 d7d5" gives "e2e4" at 0 and "d7d5" at 5, and a promotion letter
    // would not fit.
    for (std::size_t i = 0; i < moves.size(); i += 5) {
      const auto m = parse_uci(b, moves.substr(i, 4));
      ASSERT_TRUE(m) << moves.substr(i, 4);
      ASSERT_TRUE(b.apply(*m));
    }
    EXPECT_EQ(b.fen(), c.fen) << c.moves;
  }
}

TEST(Fen, InvalidInputsGiveErrors) {
  struct Case {
    const char* name;
    const char* fen;
  };
  // Beyond syntax, the rows require exactly one king per side, no pawns on the first or last rank,
  // at most eight pawns and sixteen pieces per side, castling rights matching a king and rook on
  // their home squares, an en passant square consistent with a double step just played, and the
  // side not to move out of check.
  const Case cases[] = {
      {"empty text", ""},
      {"blanks only", "   "},
      {"placement only", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
      {"seven fields", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 x"},
      {"nine ranks", "8/rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"seven ranks", "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"rank of nine squares", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"rank of seven squares", "rnbqkbn/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"piece after a full rank", "rnbqkbnrp/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"digit zero", "rnbqkbnr/pppppppp/08/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"unknown letter", "rnbqkbnr/pppppppp/8/8/3x4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"trailing slash", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/ w KQkq - 0 1"},
      {"no white king", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq - 0 1"},
      {"two black kings", "rnbqkbnr/pppppppp/8/8/8/3k4/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"pawn on the last rank", "rnbqkbnP/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w KQq - 0 1"},
      {"pawn on the first rank", "rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPPP/RNBQKBNp w Qkq - 0 1"},
      {"nine pawns", "4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1"},
      {"seventeen pieces", "4k3/8/8/8/8/N7/PPPPPPPP/RNBQKBNR w KQ - 0 1"},
      {"side x", "8/8/8/8/8/8/8/K6k x - - 0 1"},
      {"side in upper case", "8/8/8/8/8/8/8/K6k W - - 0 1"},
      {"unknown castling letter", "r3k2r/8/8/8/8/8/8/R3K2R w KQkA - 0 1"},
      {"castling right twice", "r3k2r/8/8/8/8/8/8/R3K2R w KKq - 0 1"},
      {"castling with the king moved", "r3k2r/8/8/8/8/8/8/R4K1R w K - 0 1"},
      {"castling without the rook", "r3k3/8/8/8/8/8/8/R3K2R w k - 0 1"},
      {"castling field empty of rights but not -", "r3k2r/8/8/8/8/8/8/R3K2R w -K - 0 1"},
      {"en passant off the board", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e9 0 1"},
      {"en passant on the pawn's own square", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e4 0 1"},
      {"en passant without the pawn", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1"},
      {"en passant on the wrong side's rank", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3 0 1"},
      {"en passant with the start square occupied", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1"},
      {"en passant in upper case", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq E3 0 1"},
      {"negative half-move clock", "8/8/8/8/8/8/8/K6k w - - -1 1"},
      {"half-move clock not a number", "8/8/8/8/8/8/8/K6k w - - x 1"},
      {"huge move number", "8/8/8/8/8/8/8/K6k w - - 0 99999999999999999999"},
      {"move number with a sign", "8/8/8/8/8/8/8/K6k w - - 0 +3"},
      {"the side not to move is in check", "4k3/8/8/8/8/8/4r3/4K3 b - - 0 1"},
  };
  for (const auto& c : cases) {
    const auto read = Board::from_fen(c.fen);
    EXPECT_FALSE(read.board) << c.name;
    EXPECT_FALSE(read.error.empty()) << c.name;
  }
}

// Random edits of valid FENs: every text is either refused with a reason or gives a board that
// writes back to the same position and can generate and play its moves.
TEST(Fen, MangledTextNeverBreaksTheBoard) {
  // The fixed seed makes every run edit the same way, so a failing text can be reproduced.
  std::mt19937 rng(12345);
  // The alphabet holds only FEN characters, so most edits stay close to valid text and reach the
  // deeper checks.
  const std::string alphabet = "pnbrqkPNBRQK12345678/ wb-KQkqabcdefgh0x";
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string fen = valid_fens[i % std::size(valid_fens)];
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the length, which appends on insert; replace and erase then do
      // nothing.
      const std::size_t at = rng() % (fen.size() + 1);
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0: if (at < fen.size()) fen[at] = c; break;
        case 1: fen.insert(fen.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        default: if (at < fen.size()) fen.erase(at, 1); break;
      }
    }
    const auto read = Board::from_fen(fen);
    if (!read.board) {
      ASSERT_FALSE(read.error.empty()) << fen;
      continue;
    }
    ++accepted;
    const Board& b = *read.board;
    // An accepted board must write a FEN that reads back to an equal board, even when the input
    // was odd.
    const auto again = Board::from_fen(b.fen());
    ASSERT_TRUE(again.board) << fen << " -> " << b.fen() << ": " << again.error;
    ASSERT_EQ(*again.board, b) << fen;
    // Every legal move must play and leave a board whose FEN is accepted again.
    for (const Move& m : b.legal_moves()) {
      const auto next = b.make_move(m);
      ASSERT_TRUE(next) << fen << " " << to_uci(m);
      ASSERT_TRUE(Board::from_fen(next->fen()).board) << fen << " " << to_uci(m) << " -> " << next->fen();
    }
  }
  // This requires that over 500 of the 20000 texts got through, so the checks above are actually
  // run.
  EXPECT_GT(accepted, 500);
}

}  // namespace
}  // namespace chess
