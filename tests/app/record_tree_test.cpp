// The record as a tree of moves: side-line texts read and written back, a move that becomes the
// line, and two records merged without losing or doubling a line.
#include "app/board/record_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/board/board_moves.h"
#include "app/chess_test_support.h"
#include "support/positions.h"
#include "chess/san.h"

namespace {

// Plays the given SAN moves from the start position; each must read and be legal there, since
// neither optional is checked.
chess::Board after_sans(const std::vector<std::string>& sans) {
  chess::Board b = chess::Board::start();
  for (const std::string& san : sans) b = *b.make_move(*chess::parse_san(b, san));
  return b;
}

// A line in play order with its texts as the board writes them.
GameSnapshot line_of(const std::vector<std::string>& sans, std::map<std::uint32_t, std::string> variations = {},
                     std::map<std::uint32_t, std::string> notes = {}) {
  // Keeps one eval per position, a zero for the start and one per move, so positions and evals
  // stay the same length; each SAN goes into both move_texts and san_moves.
  GameSnapshot line;
  line.positions = {chess::Board::start()};
  line.evals = {0.0f};
  for (const std::string& san : sans) {
    const chess::Board& before = line.positions.back();
    line.positions.push_back(*before.make_move(*chess::parse_san(before, san)));
    line.move_texts.push_back(san);
    line.san_moves.push_back(san);
    line.evals.push_back(0.0f);
  }
  line.move_variations = std::move(variations);
  line.move_annotations = std::move(notes);
  return line;
}

// The moves of a side line's first branch.
std::vector<std::string> branch_sans(const RecordMove& first) {
  std::vector<std::string> sans;
  // Follows the first next move each time and stops at a move with none.
  for (const RecordMove* m = &first;; m = &m->next.front()) {
    sans.push_back(m->san);
    if (m->next.empty()) break;
  }
  return sans;
}

}  // namespace

TEST(SideLineText, ReadsMovesCommentsGlyphsAndNestedLinesAndWritesThemBack) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // the moves up to the position the side line starts from
    const char* text;
    std::vector<std::string> moves;  // its first branch
    const char* written_anew;        // once something in it changed
  };
  // Each text must read as given and, while unchanged, be written back word for word. Once
  // rebuilt, a Black move after a comment or a nested line gets its number again ("2...exf4"), an
  // unreadable nested line is written after the readable one, and the "e.p." mark is dropped.
  const Case cases[] = {
      {"a comment between the moves", {"e4", "e5"}, "2. f4 {Gambit} exf4 3. Bc4", {"f4", "exf4", "Bc4"},
       "2. f4 {Gambit} 2...exf4 3. Bc4"},
      {"a Black start, the board's two blanks", {"e4"}, "1...e5 2. Nf3  Nc6", {"e5", "Nf3", "Nc6"}, "1...e5 2. Nf3  Nc6"},
      {"a side line inside", {"e4"}, "1...e5 2. Nf3 (2. f4 exf4) 2...Nc6", {"e5", "Nf3", "Nc6"},
       "1...e5 2. Nf3 (2. f4 exf4) 2...Nc6"},
      {"two inside, one of them unreadable", {"e4"}, "1...e5 2. Nf3 (2. Qxe5) (2. f4) Nc6", {"e5", "Nf3", "Nc6"},
       "1...e5 2. Nf3 (2. f4) (2. Qxe5) 2...Nc6"},
      {"glyphs and numbers stuck to the move", {"e4", "e5"}, "2.Nf3 $1 Nc6!? 3.Bb5", {"Nf3", "Nc6!?", "Bb5"},
       "2. Nf3 $1  Nc6!? 3. Bb5"},
      {"the board's en-passant mark and castling in digits", {"e4", "Nf6", "e5", "d5"}, "3. exd6 e.p.  exd6 4. Nf3  Be7 5. Bc4  0-0",
       {"exd6", "exd6", "Nf3", "Be7", "Bc4", "0-0"}, "3. exd6  exd6 4. Nf3  Be7 5. Bc4  0-0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RecordMove> beside;
    std::vector<std::string> unread;
    std::optional<RecordMove> side = read_side_line(c.text, after_sans(c.before), beside, unread);
    ASSERT_TRUE(side);
    EXPECT_EQ(branch_sans(*side), c.moves);
    // The second argument is the number of plies before the line and sets the move numbers: two
    // plies before gives "2." for White's first move.
    EXPECT_EQ(side_line_text(*side, c.before.size()), c.text) << "as it was written, while nothing changed";
    // Clearing the kept text makes side_line_text build the text from the moves.
    side->written.clear();
    EXPECT_EQ(side_line_text(*side, c.before.size()), c.written_anew);
    // Nothing is reported beside or unread, even for the unreadable nested line, which stays in
    // the side line's text.
    EXPECT_TRUE(beside.empty());
    EXPECT_TRUE(unread.empty());
  }
}

TEST(SideLineText, ATextWhoseMovesDoNotReadIsNone) {
  // Each fails for its own reason: a move that cannot be played, an unclosed nested line or
  // comment, no text at all, a text that opens with a nested line, or a later move that does not
  // read.
  const char* texts[] = {"2. Ke3", "2. f4 (2. Bc4", "2. f4 {no end", "", "(2. f4)", "2. f4 exf4 3. Qxf7 Kd8"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::vector<RecordMove> beside;
    std::vector<std::string> unread;
    EXPECT_FALSE(read_side_line(text, after_sans({"e4", "e5"}), beside, unread));
  }
}

TEST(SideLineText, AFlatLineIsWrittenAsTheLineLeftIs) {
  // The same text as the one the board writes for the moves it leaves ahead.
  const std::vector<std::vector<std::string>> lines = {{"e4", "e5", "Nf3", "Nc6"}, {"e4"}, {"d4", "d5", "c4"}};
  for (const auto& sans : lines)
    for (std::size_t from = 0; from < sans.size(); ++from) {
      RecordTree tree = record_tree(line_of(sans));
      const RecordMove* m = &tree.start;
      for (std::size_t k = 0; k < from; ++k) m = &m->next.front();
      // The moves still ahead, with the next ply last, as the redo stack holds them: from 1 of e4
      // e5 Nf3 Nc6 gives Nc6, Nf3, e5.
      std::vector<std::string> redo(sans.rbegin(), sans.rend() - static_cast<std::ptrdiff_t>(from));
      EXPECT_EQ(side_line_text(m->next.front(), from), variation_text(redo, from));
    }
}

TEST(SideLineText, KeepsCommentsAndLeavesOutTheProgramsOwnLabels) {
  // Plies 0, 2 and 3 carry the program's own labels and are left out; the two-line note on e5
  // becomes two comments.
  GameSnapshot line = line_of({"e4", "e5", "Nf3", "Nc6"}, {}, {{0, "Best Move"}, {1, "solid\nand sound"}, {2, "📖 Book"}, {3, "Blunder"}});
  RecordTree tree = record_tree(line);
  EXPECT_EQ(side_line_text(tree.start.next.front(), 0), "1. e4  e5 {solid} {and sound} 2. Nf3  Nc6");
}

TEST(RecordTree, AMoveBecomesTheLineAndAKnownSideLineIsTakenUpWhole) {
  const GameSnapshot game = line_of({"e4", "e5", "Nf3", "Nc6"}, {{2, "2. f4 {Gambit} exf4 3. Bc4\n2. Bc4"}});
  struct Case {
    const char* name;
    std::string played;
    std::vector<std::string> line;
    std::string side_lines_at_2;
  };
  // A new move pushes the old continuation into the side lines, ahead of those already there; a
  // move that starts a known side line takes that whole line up, and it leaves the side lines.
  const Case cases[] = {
      {"a new move", "d4", {"e4", "e5", "d4"}, "2. Nf3  Nc6\n2. f4 {Gambit} exf4 3. Bc4\n2. Bc4"},
      {"the first move of a side line", "f4", {"e4", "e5", "f4", "exf4", "Bc4"}, "2. Nf3  Nc6\n2. Bc4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordTree tree = record_tree(game);
    const chess::Board before = after_sans({"e4", "e5"});
    RecordMove played;
    played.move = chess::parse_san(before, c.played);
    played.after = *before.make_move(*played.move);
    played.san = played.text = c.played;
    take_branch(tree, 2, played);
    const GameSnapshot now = first_branch(tree, Language::English);
    EXPECT_EQ(now.san_moves, c.line);
    EXPECT_EQ(now.move_variations.at(2), c.side_lines_at_2);
    EXPECT_EQ(now.move_variations.size(), 1u);
    EXPECT_EQ(now.positions.size(), now.evals.size());
  }
  // Taken up, the side line's comment is its move's annotation.
  RecordTree tree = record_tree(game);
  // Only the position after the move and its text are given here, with no move set.
  RecordMove f4;
  f4.after = after_sans({"e4", "e5", "f4"});
  f4.san = f4.text = "f4";
  take_branch(tree, 2, f4);
  EXPECT_EQ(first_branch(tree, Language::English).move_annotations, (std::map<std::uint32_t, std::string>{{2, "Gambit"}}));
}

TEST(RecordTree, MergingAddsWhatIsMissingOnceAndKeepsTheLineAndItsTexts) {
  // The explored game leaves the main line at ply 1 with c5, and its side line repeats e5 Nf3 with
  // the known gambit and a new Nc3.
  const GameSnapshot main = line_of({"e4", "e5", "Nf3"}, {{2, "2. f4 {Gambit} exf4"}}, {{0, "King pawn"}});
  const GameSnapshot explored = line_of({"e4", "c5"}, {{1, "1...e5 2. Nf3 (2. f4 {Gambit} exf4) (2. Nc3)"}});

  RecordTree into = record_tree(main);
  merge_record(into, record_tree(explored));
  const GameSnapshot merged = first_branch(into, Language::English);
  EXPECT_EQ(merged.san_moves, main.san_moves);
  EXPECT_EQ(merged.move_annotations, main.move_annotations);
  // c5 becomes a side line at ply 1; the repeated gambit is not doubled, and only Nc3 is added at
  // ply 2.
  EXPECT_EQ(merged.move_variations,
            (std::map<std::uint32_t, std::string>{{1, "1...c5"}, {2, "2. f4 {Gambit} exf4\n2. Nc3"}}));

  // A record merged with itself, or with what it already holds, stays as it is, texts and all.
  RecordTree again = record_tree(merged);
  merge_record(again, record_tree(merged));
  merge_record(again, record_tree(main));
  const GameSnapshot same = first_branch(again, Language::English);
  EXPECT_EQ(same.move_variations, merged.move_variations);
  EXPECT_EQ(same.positions, merged.positions);

  // Another game's record adds nothing.
  GameSnapshot other = line_of({"d4"});
  // A single position that differs from main's start, so nothing in it fits main's record.
  other.positions.front() = board_of("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  other.positions.resize(1);
  RecordTree kept = record_tree(main);
  merge_record(kept, record_tree(other));
  EXPECT_EQ(first_branch(kept, Language::English).move_variations, main.move_variations);
}

TEST(RecordTree, ShowLineSplitsTheLineIntoShownAndAhead) {
  App app;
  // One ply shown: the start and the position after e4, with e5 and Nf3 ahead.
  show_line(app, line_of({"e4", "e5", "Nf3"}, {{1, "1...c5"}}), 1);
  EXPECT_EQ(app.positions.size(), 2u);
  EXPECT_EQ(app.move_texts, std::vector<std::string>{"e4"});
  EXPECT_EQ(app.san_moves_redo, (std::vector<std::string>{"Nf3", "e5"})) << "the next ply on top";
  EXPECT_EQ(app.positions_redo.size(), 2u);
  EXPECT_EQ(app.evals.size(), 2u);
  EXPECT_EQ(app.evals_redo.size(), 2u);
  EXPECT_EQ(app.move_variations.at(1), "1...c5");
  EXPECT_TRUE(app.move_variations_for.contains(1)) << "stamped for the position it belongs to";
}
