/*
 * Tests the game review. classify_loss turns a mover's loss into a MoveClass. classify_review
 * labels each move in a list of evaluations and counts the classes per side. apply_review_line
 * reads an engine line into one position's evaluation. run_review and review_game drive an engine
 * over a list of FENs. Each evaluation is from the side to move in its own position, so the loss
 * of a move is the sum of the evaluations before and after it.
 */
#include "services/engine/review.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;

// 1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6?? 4.Qxf7#
const std::vector<std::string> scholars_mate = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
    "rnbqkbnr/pppp1ppp/8/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2",
    "r1bqkbnr/pppp1ppp/2n5/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR w KQkq - 2 3",
    "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4",
};

TEST(Review, MovesAreClassifiedByTheMoversLoss) {
  struct LossCase {
    float before, after;  // each from its own side to move
    MoveClass expected;
  };
  const LossCase cases[] = {
      {0.30f, 0.10f, MoveClass::Good},       {0.30f, -0.40f, MoveClass::Best},
      {0.30f, -1.00f, MoveClass::Excellent}, {3.0f, 0.0f, MoveClass::Mistake},
      {1.5f, 0.0f, MoveClass::Inaccuracy},   {0.5f, 0.0f, MoveClass::Good},
      {-0.5f, 0.0f, MoveClass::Best},        {0.2f, 0.0f, MoveClass::Best},
      {2.0f, 1.5f, MoveClass::Blunder},      {10.0f, -10.0f, MoveClass::Best},
      {-10.0f, -10.0f, MoveClass::Excellent}, {10.0f, 10.0f, MoveClass::Blunder},
  };
  // Worked from the table: 0.30 then 0.10 is a loss of 0.40, Good; 0.30 then -0.40 is -0.10, Best;
  // 2.0 then 1.5 is 3.5, Blunder; 10 then -10 is 0, Best.
  for (const auto& c : cases)
    EXPECT_EQ(classify_loss(c.before + c.after), c.expected) << c.before << " then " << c.after;
}

TEST(Review, CountsAndAccuracyPerSide) {
  // Each side has six counts. A side with all counts at zero scores 100, and one with counts only
  // in the last two places scores 0.
  EXPECT_FLOAT_EQ(review_accuracy({10, 2, 3, 1, 1, 1}), 80.0f);
  EXPECT_FLOAT_EQ(review_accuracy({0, 0, 0, 0, 0, 0}), 100.0f);
  EXPECT_FLOAT_EQ(review_accuracy({0, 0, 0, 0, 4, 2}), 0.0f);

  // Two evaluations give one move, labelled at index 0. The move is white's, so white's accuracy
  // drops, while black, with no moves, keeps 100.
  const ReviewResult one_move = classify_review({0.3f, 0.1f});
  EXPECT_EQ(one_move.labels, (std::map<std::uint32_t, std::string>{{0, "Good Move"}}));
  EXPECT_EQ(one_move.counts, (std::array<std::uint32_t, 12>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(one_move.accuracy[0], 70.0f);
  EXPECT_FLOAT_EQ(one_move.accuracy[1], 100.0f);

  // Losses: 0+0 Best, 0+4 Blunder, 4-5 Excellent, -5+5.3 Good, 5.3-4.3 Inaccuracy. Even indices
  // are white's moves and fill counts 0 to 5; odd indices are black's and fill 6 to 11. So within
  // a side, index 0 is Best, 1 Excellent, 2 Good, 3 Inaccuracy and 5 Blunder.
  const ReviewResult line = classify_review({0.0f, 0.0f, 4.0f, -5.0f, 5.3f, -4.3f});
  EXPECT_EQ(line.labels, (std::map<std::uint32_t, std::string>{
                             {0, "Best Move"}, {1, "Blunder"}, {2, "Excellent"}, {3, "Good Move"}, {4, "Inaccuracy"}}));
  EXPECT_EQ(line.counts, (std::array<std::uint32_t, 12>{1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(line.accuracy[0], 80.0f);
  EXPECT_FLOAT_EQ(line.accuracy[1], 35.0f);

  // A single evaluation has no move to label.
  EXPECT_TRUE(classify_review({0.5f}).labels.empty());
}

TEST(Review, SearchOutputSetsThePositionsEvaluation) {
  struct LineCase {
    const char* line;
    float expected;  // starting from 0.25
    bool done;
  };
  // cp is divided by 100, and any mate clamps to plus or minus 10, with mate 0 counted as lost for
  // the side to move. Only bestmove returns true. A line whose score is incomplete or unreadable,
  // or that carries neither depth nor pv, leaves the value alone.
  const LineCase cases[] = {
      {"info depth 12 seldepth 15 multipv 1 score cp -48 nodes 1000 pv e2e4", -0.48f, false},
      {"info depth 12 score cp 30 lowerbound pv d2d4", 0.30f, false},
      {"info depth 9 score mate 3 pv h5f7", 10.0f, false},
      {"info depth 9 score mate -2 pv e8e7", -10.0f, false},
      {"info depth 0 score mate 0", -10.0f, false},
      {"info depth 5 score cp", 0.25f, false},
      {"info depth 5 score cp abc pv e2e4", 0.25f, false},
      {"info score cp 90", 0.25f, false},
      {"info string score cp 90", 0.25f, false},
      {"bestmove e2e4 ponder e7e5", 0.25f, true},
      {"bestmove (none)", 0.25f, true},
  };
  for (const auto& c : cases) {
    float eval = 0.25f;
    EXPECT_EQ(apply_review_line(eval, c.line), c.done) << c.line;
    EXPECT_FLOAT_EQ(eval, c.expected) << c.line;
  }
}

TEST(Review, AnEngineThatFailsGivesNoResultAndSaysWhen) {
  struct FailCase {
    const char* name;
    std::string engine;
    std::vector<std::string> fens;
    ReviewFailure failure;
    bool short_handshake = false;  // for the engine that is meant to miss it
  };
  using enum ReviewFailure;
  // Two positions, so a single move is reviewed.
  const std::vector<std::string> two(scholars_mate.begin(), scholars_mate.begin() + 2);
  // A FEN with a line break is refused before any search and is reported like an engine that never
  // started.
  const FailCase cases[] = {
      {"program missing", "/nonexistent/engine", two, EngineNotStarted},
      {"never ready", fake_engine("silent.sh"), two, EngineNotStarted, true},
      {"ends after readyok", fake_engine("ready_then_exit.sh"), two, EngineStopped},
      {"hangs in a search", fake_engine("hangs_in_search.sh"), two, EngineStopped},
      {"crashes in a search", fake_engine("dies_mid_search.sh"), two, EngineStopped},
      {"a position with a line break", "/usr/games/stockfish", {scholars_mate[0], "8/8/8/8/8/8/8/8 w - - 0 1\ngo"},
       EngineNotStarted},
  };
  for (const auto& c : cases) {
    // The engine meant to miss the handshake gets one second; the others get twenty.
    const ReviewLimits quick{.handshake = c.short_handshake ? 1000ms : 20000ms, .silence = 500ms, .search = 20000ms};
    // Captured only to keep the engines' complaints out of the test log. The text is not checked.
    testing::internal::CaptureStderr();
    const ReviewRun run = run_review(c.engine, c.fens, 1, quick);
    EXPECT_FALSE(run.result) << c.name;
    EXPECT_EQ(run.failure, c.failure) << c.name;
    testing::internal::GetCapturedStderr();
  }
}

TEST(Review, StockfishFindsTheBlunderInAShortGame) {
  if (!std::filesystem::exists("/usr/games/stockfish")) GTEST_SKIP() << "stockfish is not installed";
  const auto result = review_game("/usr/games/stockfish", scholars_mate, 8);
  ASSERT_TRUE(result);
  // Eight positions give seven labels, indexed from 0 by the move's place in the game.
  ASSERT_EQ(result->labels.size(), 7u);
  EXPECT_EQ(result->labels.at(5), "Blunder");    // 3...Nf6?? allows mate
  EXPECT_EQ(result->labels.at(6), "Best Move");  // 4.Qxf7# from a won position into the mate
  std::uint32_t white = 0, black = 0;
  for (int i = 0; i < 6; ++i) {
    white += result->counts[i];
    black += result->counts[6 + i];
  }
  EXPECT_EQ(white, 4u);
  EXPECT_EQ(black, 3u);
  // Index 5 of black's six counts is Blunder, as the classify_review case above showed.
  EXPECT_GE(result->counts[6 + 5], 1u);
  EXPECT_LT(result->accuracy[1], result->accuracy[0]);
}

}  // namespace
