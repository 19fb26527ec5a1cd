/*
 * Drives apply_engine_line, which folds one UCI info line into an EngineOutput, and tests its
 * helpers for numbers, labels and UTF-8 repair. Scores are shown from white's side, so with black
 * to move cp -35 becomes 0.35 and mate 3 becomes M-3. Only a multipv 1 line sets eval_text and
 * best_move. Each line fills slot multipv minus one, and the table grows when that slot does not
 * exist yet.
 */
#include "services/engine/engine_output_parse.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;
// The usual starting table: one empty slot for each of three multipv lines.
const Lines three_empty{"", "", ""};
constexpr auto none = std::nullopt;

// One call of apply_engine_line: the line, which side is to move, the lines already present, and
// the whole EngineOutput expected afterwards.
struct LineCase {
  const char* name;
  const char* line;
  bool black_to_move;
  Lines before;
  EngineOutput expected;
};

// Mate 0 has no sign of its own, so the mover decides: with white to move, the mate was black's
// and reads Mate in -0. An unreadable multipv still fills the first slot and best_move, but not
// eval_text. An unreadable or infinite score leaves the label before the bar empty. A line with no
// score, with the score among its last two tokens, or with a multipv that is zero, negative or too
// large changes nothing.
const LineCase line_cases[] = {
    {"second line leaves evaluation and best move alone",
     "info depth 20 multipv 2 score cp -35 pv e7e5 g1f3", false, three_empty,
     {none, none, {"", "-0.35 | e7e5 g1f3", ""}}},
    {"first line with black to move is turned to white's side",
     "info depth 20 multipv 1 score cp -35 pv e7e5 g1f3", true, three_empty,
     {"0.35", "e7e5", {"0.35 | e7e5 g1f3", "", ""}}},
    {"mate for white", "info depth 9 multipv 1 score mate 3 pv h5f7 e8e7", false, three_empty,
     {"Mate in 3", "h5f7", {"M3 | h5f7 e8e7", "", ""}}},
    {"mate with black to move is negated", "info depth 9 multipv 1 score mate 3 pv d8h4", true, three_empty,
     {"Mate in -3", "d8h4", {"M-3 | d8h4", "", ""}}},
    {"mate 0 with white to move: black delivered it", "info depth 0 score mate 0", false, three_empty,
     {"Mate in -0", none, three_empty}},
    {"mate 0 with black to move: white delivered it", "info depth 0 score mate 0", true, three_empty,
     {"Mate in 0", none, three_empty}},
    {"a long pv shows its first six moves",
     "info multipv 1 score cp 20 pv e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7", false, three_empty,
     {"0.20", "e2e4", {"0.20 | e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "", ""}}},
    {"third line first grows the table", "info multipv 3 score cp 7 pv c2c4", false, {},
     {none, none, {"", "", "0.07 | c2c4"}}},
    {"no multipv token counts as the first line", "info depth 5 score cp 150 pv d2d4", false, three_empty,
     {"1.50", "d2d4", {"1.50 | d2d4", "", ""}}},
    {"unreadable multipv number places the first line without evaluation",
     "info multipv x score cp 15 pv g1f3", false, three_empty, {none, "g1f3", {"0.15 | g1f3", "", ""}}},
    {"unreadable score keeps an empty label", "info multipv 1 score cp abc pv e2e4", false, three_empty,
     {none, "e2e4", {" | e2e4", "", ""}}},
    {"pv with nothing after it only sets the evaluation", "info multipv 1 score cp 10 pv", false, three_empty,
     {"0.10", none, three_empty}},
    {"pv too close to the score is not the line's pv", "info score pv e2e4 x", false, three_empty,
     {none, none, three_empty}},
    {"plus sign reads", "info multipv 1 score cp +35 pv e2e4", false, three_empty,
     {"0.35", "e2e4", {"0.35 | e2e4", "", ""}}},
    {"zero with black to move is not negative", "info multipv 1 score cp 0 pv e7e5", true, three_empty,
     {"0.00", "e7e5", {"0.00 | e7e5", "", ""}}},
    {"bytes that are not UTF-8 are replaced", "info multipv 2 score cp 1 pv \xff\xfe b1c3", false, three_empty,
     {none, none, {"", "0.01 | \xEF\xBF\xBD\xEF\xBF\xBD b1c3", ""}}},
    {"line without score is ignored", "info depth 12 nodes 100 pv e2e4", false, three_empty, {none, none, three_empty}},
    {"score among the last two tokens is ignored", "info depth 3 score cp", false, three_empty,
     {none, none, three_empty}},
    {"multipv 0 is ignored", "info multipv 0 score cp 5 pv a2a3", false, three_empty, {none, none, three_empty}},
    {"absurd multipv is ignored", "info multipv 99999999999 score cp 5 pv a2a3", false, three_empty,
     {none, none, three_empty}},
    {"negative multipv is ignored", "info multipv -3 score cp 5 pv a2a3", false, three_empty,
     {none, none, three_empty}},
    {"infinite score does not read", "info multipv 1 score cp 1e999 pv d2d4", false, three_empty,
     {none, "d2d4", {" | d2d4", "", ""}}},
};

// Each case gets a fresh EngineOutput, so eval_text and best_move start unset, and none in the
// expectation means the call did not set them.
TEST(EngineOutputParse, LinesUpdateTheBatchAsDescribed) {
  for (const auto& c : line_cases) {
    EngineOutput out;
    out.lines = c.before;
    apply_engine_line(out, c.line, c.black_to_move);
    EXPECT_EQ(out.eval_text, c.expected.eval_text) << c.name;
    EXPECT_EQ(out.best_move, c.expected.best_move) << c.name;
    EXPECT_EQ(out.lines, c.expected.lines) << c.name;
  }
}

// eval_text and best_move follow the latest multipv 1 line, here the depth 11 one. Slot two keeps
// its own last line, and slot three stays empty.
TEST(EngineOutputParse, LaterLinesReplaceEarlierOnesOfTheSameIndex) {
  EngineOutput out;
  out.lines = three_empty;
  apply_engine_line(out, "info depth 10 multipv 1 score cp 30 pv e2e4", false);
  apply_engine_line(out, "info depth 10 multipv 2 score cp 20 pv d2d4", false);
  apply_engine_line(out, "info depth 11 multipv 1 score cp 25 pv g1f3", false);
  EXPECT_EQ(out.eval_text, "0.25");
  EXPECT_EQ(out.best_move, "g1f3");
  EXPECT_EQ(out.lines, (Lines{"0.25 | g1f3", "0.20 | d2d4", ""}));
}

TEST(EngineOutputParse, NumbersAndLabels) {
  struct NumberCase {
    const char* token;
    std::optional<double> value;
  };
  // read_engine_number takes at most one sign before a finite decimal. A second sign, trailing
  // letters, nan, inf or a bare sign all read as none.
  const NumberCase numbers[] = {{"35", 35}, {"-3", -3}, {"+2", 2}, {"0.5", 0.5}, {"", none}, {"++1", none},
                                {"1x", none}, {"nan", none}, {"inf", none}, {"-", none}};
  for (const auto& n : numbers) { EXPECT_EQ(read_engine_number(n.token), n.value) << n.token; }

  EXPECT_EQ(mate_label(3, true), "M3");
  EXPECT_EQ(mate_label(-12, false), "M-12");
  EXPECT_EQ(centipawn_label(-1.2), "-1.20");
  // A value that rounds to zero prints without a minus sign, which is why zero with black to move
  // shows 0.00 above.
  EXPECT_EQ(centipawn_label(-0.001), "0.00");
  EXPECT_EQ(to_valid_utf8("ok \xC3\xA9 \xE2\x82\xAC"), "ok \xC3\xA9 \xE2\x82\xAC");
  // Each byte of a rejected sequence becomes its own replacement character: two, three and two of
  // them here, with the bars kept in place.
  EXPECT_EQ(to_valid_utf8("\xC0\xAF|\xED\xA0\x80|\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
