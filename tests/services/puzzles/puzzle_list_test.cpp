// The packed puzzle list gives back every puzzle exactly, whatever its texts, and stays small.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/puzzles/puzzle_list.h"

namespace {

// Ids run "010000", "010001" and on, keeping the leading zero as text. Rating and plays grow with
// i, so i = 5 gives id "010005", rating 1505 and 6235 plays.
Puzzle lichess_like(int i) {
  return {"0" + std::to_string(10000 + i),
          "r6k/pp2r2p/4Rp1Q/3p4/8/1N1P2R1/PqP2bPP/7K b - - 0 24",
          "f2g3 e6e7 b2b1 b3c1 b1c1 h6c1",
          1500 + i,
          75,
          94,
          6230 + i,
          "crushing hangingPiece long middlegame",
          "https://lichess.org/787zsVup/black#48",
          "Sicilian_Defense Sicilian_Defense_Najdorf_Variation"};
}

struct TextCase {
  const char* name;
  Puzzle puzzle;
};

std::vector<TextCase> text_cases() {
  const Puzzle base = lichess_like(0);
  // Each case copies the typical row and changes one field, so a wrong value points at that field.
  auto with = [&](auto edit) {
    Puzzle p = base;
    edit(p);
    return p;
  };
  // The FENs, moves and words below break the usual shapes: wrong rank counts, unknown letters,
  // doubled blanks, repeated or near-repeated words, odd sites and very long text. Each one must
  // still come back unchanged.
  return {
      {"a typical row", base},
      {"all empty and zero", Puzzle{}},
      {"extreme integers", with([](Puzzle& p) { p.rating = INT32_MIN, p.rd = INT32_MAX, p.popularity = -1, p.nb_plays = 0; })},
      {"start position", with([](Puzzle& p) { p.fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"; })},
      {"full board", with([](Puzzle& p) { p.fen = "rrrrrrrr/rrrrrrrr/rrrrrrrr/rrrrrrrr/rrrrrrrr/rrrrrrrr/rrrrrrrr/rrrrrrrK w"; })},
      {"empty board", with([](Puzzle& p) { p.fen = "8/8/8/8/8/8/8/8 w - - 0 1"; })},
      {"placement only", with([](Puzzle& p) { p.fen = "8/8/8/3k4/8/8/8/4K3"; })},
      {"two digits in a row", with([](Puzzle& p) { p.fen = "44/8/8/8/8/8/8/8 w - - 0 1"; })},
      {"short rank", with([](Puzzle& p) { p.fen = "7/8/8/8/8/8/8/8 w - - 0 1"; })},
      {"long rank", with([](Puzzle& p) { p.fen = "8p/8/8/8/8/8/8/8 w - - 0 1"; })},
      {"long last rank", with([](Puzzle& p) { p.fen = "8/8/8/8/8/8/8/8p w - - 0 1"; })},
      {"long full last rank", with([](Puzzle& p) { p.fen = "8/8/8/8/8/8/8/KKKKKKKKK w"; })},
      {"nine ranks", with([](Puzzle& p) { p.fen = "8/8/8/8/8/8/8/8/8 w - - 0 1"; })},
      {"seven ranks", with([](Puzzle& p) { p.fen = "8/8/8/8/8/8/8 w - - 0 1"; })},
      {"unknown letter", with([](Puzzle& p) { p.fen = "x7/8/8/8/8/8/8/8 w - - 0 1"; })},
      {"two blanks after the placement", with([](Puzzle& p) { p.fen = "8/8/8/8/8/8/8/K7  w"; })},
      {"promotions", with([](Puzzle& p) { p.moves = "a7a8q b2b1n h7h8r c2c1b"; })},
      {"one move", with([](Puzzle& p) { p.moves = "e2e4"; })},
      {"moves with two blanks", with([](Puzzle& p) { p.moves = "e2e4  e7e5"; })},
      {"moves with a trailing blank", with([](Puzzle& p) { p.moves = "e2e4 "; })},
      {"a king promotion is text", with([](Puzzle& p) { p.moves = "e7e8k"; })},
      {"a move off the board", with([](Puzzle& p) { p.moves = "e2e9 e7e5"; })},
      {"unknown theme words", with([](Puzzle& p) { p.themes = "fork quoted\"word ünïcode"; })},
      {"themes with a newline", with([](Puzzle& p) { p.themes = "fork\nx"; })},
      {"themes with a leading blank", with([](Puzzle& p) { p.themes = " fork"; })},
      {"a word that only starts like the one before", with([](Puzzle& p) { p.opening_tags = "Sicilian Sicilianx Sicilian_"; })},
      {"a word repeated", with([](Puzzle& p) { p.opening_tags = "French_Defense French_Defense French_Defense_x_y"; })},
      {"another site", with([](Puzzle& p) { p.game_url = "http://lichess.org/abc"; })},
      {"the site alone", with([](Puzzle& p) { p.game_url = "https://lichess.org/"; })},
      {"a long text", with([](Puzzle& p) { p.themes = std::string(600000, 'z'); })},
  };
}

TEST(PuzzleList, GivesBackEveryPuzzleAsItWent) {
  PuzzleList list;
  const auto cases = text_cases();
  // All cases go into one list, so a mistake in one puzzle's packing would also show up at the
  // later indexes.
  for (const auto& c : cases) list.push_back(c.puzzle);
  ASSERT_EQ(list.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(list[i], cases[i].puzzle);
  }
  // Converting to a vector and back must give an equal list.
  const std::vector<Puzzle> whole = list;
  EXPECT_EQ(whole.size(), cases.size());
  EXPECT_EQ(PuzzleList(whole), list);
}

TEST(PuzzleList, AppendCopyAndResizeKeepOrder) {
  PuzzleList a{lichess_like(1), lichess_like(2)};
  PuzzleList b{lichess_like(3)};
  a.append(std::move(b));
  // append takes b by move and must leave it empty.
  EXPECT_TRUE(b.empty());
  // The copy is then checked to hold all four puzzles in order.
  a.push_back(lichess_like(4));  // after an append: a block of its own
  PuzzleList copy = a;
  ASSERT_EQ(copy.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(copy[static_cast<std::size_t>(i)], lichess_like(i + 1));
  // Shrinking keeps the first two puzzles. Growing adds a default Puzzle at the end.
  copy.resize(2);
  EXPECT_EQ(copy, (PuzzleList{lichess_like(1), lichess_like(2)}));
  copy.resize(3);
  EXPECT_EQ(copy.back(), Puzzle{});
  EXPECT_EQ(a.size(), 4u);
  // Index 4 on a list of four is out of range, so at throws.
  EXPECT_THROW((void)a.at(4), std::out_of_range);
}

TEST(PuzzleList, APuzzleTakesWellUnderItsCsvRow) {
  PuzzleList list;
  const int count = 20000;
  std::size_t row_bytes = 0;
  for (int i = 0; i < count; ++i) {
    const Puzzle p = lichess_like(i);
    list.push_back(p);
    // Six text lengths, plus the four integer fields counted at five bytes each, plus 9 commas
    // between ten fields.
    row_bytes += p.puzzle_id.size() + p.fen.size() + p.moves.size() + p.themes.size() + p.game_url.size() +
                 p.opening_tags.size() + 4 * 5 + 9;
  }
  // The list must take under 60% of the bytes the same rows would take as CSV.
  EXPECT_LT(list.memory_bytes(), row_bytes * 3 / 5);
}

}  // namespace
