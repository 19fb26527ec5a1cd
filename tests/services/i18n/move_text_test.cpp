/*
 * Checks move_display_text and piece_word. move_display_text turns a move given in UCI
 * coordinates, on a board read from FEN, into display text with translated piece letters.
 * piece_word maps one piece letter to that letter's word in a language. Each table row is one
 * parameterized case.
 */
#include "services/i18n/move_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "chess/board.h"

namespace {

struct MoveTextCase {
  const char* name;
  const char* fen;
  const char* uci;
  Language lang;
  // nullopt means the function must reject the move text rather than return any display text.
  std::optional<std::string> expected;
};

// The standard starting position, shared by the cases that need no special setup.
constexpr const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Disambiguation follows the legal moves. A rival knight pinned to its king adds nothing, a rival
// on another file adds the file, and one on the same file adds the rank. An example is N1f3 with
// knights on g1 and g5.
const MoveTextCase cases[] = {
    {"knight move", start, "g1f3", Language::English, "Nf3"},
    {"pawn push", start, "e2e4", Language::English, "e4"},
    {"piece word is translated", start, "g1f3", Language::Chinese, "马f3"},
    {"rook disambiguated by file", "4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "a1d1", Language::English, "Rad1"},
    {"knights on different files add the file", "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", Language::English,
     "Nbd2"},
    {"knights on one file add the rank", "4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1", "g1f3", Language::English, "N1f3"},
    {"pinned rival needs no disambiguation", "4k3/4r3/8/8/8/8/4N3/1N2K3 w - - 0 1", "b1c3", Language::English,
     "Nc3"},
    {"piece capture", "rnbqkbnr/pppp1ppp/8/4p3/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 2", "f3e5", Language::English,
     "Nxe5"},
    {"pawn capture", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", Language::English,
     "exd5"},
    {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", Language::English, "exd6 e.p."},
    {"promotion", "8/4P3/8/8/8/8/8/K6k w - - 0 1", "e7e8q", Language::English, "e8=Q"},
    {"under-promotion", "8/4P3/8/8/8/8/8/K6k w - - 0 1", "e7e8n", Language::English, "e8=N"},
    {"lower-case promotion letter picks the queen word", "2r4k/3P4/8/8/8/8/8/4K3 w - - 0 1", "d7c8q",
     Language::French, "dxc8=D+"},
    {"upper-case promotion letter", "2r4k/3P4/8/8/8/8/8/4K3 w - - 0 1", "d7c8Q", Language::English, "dxc8=Q+"},
    {"pawn push giving check", "4k3/8/3P4/8/8/8/8/4K3 w - - 0 1", "d6d7", Language::English, "d7+"},
    {"capture giving mate", "5rk1/5ppp/8/8/8/3Q4/8/1B4K1 w - - 0 1", "d3h7", Language::English, "Qxh7#"},
    {"scholar's mate", "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 2 3", "f3f7",
     Language::English, "Qxf7#"},
    {"castling short gets no check mark", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", Language::English, "0-0"},
    {"castling long", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", Language::English, "0-0-0"},
    {"castling squares for another piece are a plain move", "k7/8/8/8/8/8/8/4Q2K w - - 0 1", "e1g1",
     Language::English, "Qg1"},
    {"king move", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d2", Language::English, "Kd2"},
    {"too short", start, "e2e", Language::English, std::nullopt},
    {"empty text", start, "", Language::English, std::nullopt},
    {"not a square", start, "z2e4", Language::English, std::nullopt},
    {"upper-case square", start, "E2E4", Language::English, std::nullopt},
    {"empty from square", start, "e4e5", Language::English, std::nullopt},
};

class MoveTextTest : public ::testing::TestWithParam<MoveTextCase> {};

TEST_P(MoveTextTest, WritesTheMove) {
  const MoveTextCase& c = GetParam();
  // ASSERT stops a case whose FEN fails to parse before the board is dereferenced.
  const chess::FenResult read = chess::Board::from_fen(c.fen);
  ASSERT_TRUE(read.board) << read.error;
  EXPECT_EQ(move_display_text(*read.board, c.uci, c.lang), c.expected);
}

// Turns each case's description into its test name by replacing every non-alphanumeric character
// with an underscore, so "pawn push" becomes "pawn_push".
INSTANTIATE_TEST_SUITE_P(Cases, MoveTextTest, ::testing::ValuesIn(cases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(PieceWord, MapsLettersToTranslatedWords) {
  EXPECT_EQ(piece_word(Language::Spanish, "N"), "C");
  EXPECT_EQ(piece_word(Language::Spanish, "B"), "A");
  EXPECT_EQ(piece_word(Language::Spanish, "R"), "T");
  EXPECT_EQ(piece_word(Language::Spanish, "Q"), "D");
  EXPECT_EQ(piece_word(Language::Spanish, "K"), "R");
  // Any letter other than N, B, R and Q gets the king's word, as the unknown "X" shows.
  EXPECT_EQ(piece_word(Language::Dutch, "X"), "K") << "any other letter is the king";
}

}  // namespace
