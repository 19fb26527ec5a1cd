// The engine's output on the board (evaluation, lines, arrows, the engine's own move) and the
// forward step through the line, the database's move and the book's move.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/engine/vs_engine_controller.h"
#include "app/screen_state.h"
#include "board_test_support.h"
#include "engine_app_support.h"
#include "runtime/bounded_channel.h"

namespace {

// An app in the given mode on the given position, with its sounds recorded and an engine channel
// of up to 100 texts that the test reads back. A copy shares the sound and the channel through
// their pointers, so a copy that must be kept apart needs new ones of its own.
struct TestApp {
  App app;
  std::shared_ptr<RecordingAudio> sound = std::make_shared<RecordingAudio>();
  std::shared_ptr<runtime::BoundedChannel<std::string>> channel =
      std::make_shared<runtime::BoundedChannel<std::string>>(100);

  explicit TestApp(AppMode mode, std::string_view fen = start_fen) {
    app.mode = mode;
    app.audio = sound;
    app.settings_tab.config.play_sound = true;
    set_position(app, fen);
  }
  // The app sends positions to the engine only while the engine runs, and they land in the channel
  // that sent() drains.
  void run_engine() {
    app.engine_stopped = false;
    app.engine_channel = channel;
  }
  // Output of a search of the position shown now.
  EngineOutput output(std::optional<std::string> eval, std::optional<std::string> best, std::vector<std::string> lines) {
    return EngineOutput{std::move(eval), std::move(best), std::move(lines), shown_fen(app)};
  }
  // Empties the channel, so each call returns only what was sent since the call before.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    while (auto s = channel->try_receive()) out.push_back(*s);
    return out;
  }
};


// Counts the effects of the task that are of the Async kind; the rest are not counted.
std::size_t async_effects(const Task& task) {
  std::size_t n = 0;
  for (const auto& e : task.effects) n += std::holds_alternative<Task::Async>(e) ? 1 : 0;
  return n;
}

}  // namespace

// Text that starts with Mate or M gives plus or minus 100 by its sign, even for -0. Any other text
// must read whole as a finite number or it gives 0, so a leading space, trailing letters, inf and
// nan all give 0.
TEST(EvalScore, MatesArePlusOrMinusAHundredAndNumbersReadAsTheyAre) {
  struct Case {
    const char* text;
    float score;
  };
  const Case cases[] = {
      {"Mate in -2", -100.0f}, {"Mate in 2", 100.0f}, {"M3", 100.0f},   {"M-1", -100.0f},     {"Mate in -0", -100.0f},
      {"0.35", 0.35f},         {"-1.20", -1.2f},      {"+0.50", 0.5f},  {"0.00", 0.0f},       {"garbage", 0.0f},
      {"", 0.0f},              {"1.5x", 0.0f},        {" 0.35", 0.0f},  {"inf", 0.0f},        {"nan", 0.0f},
  };
  for (const auto& c : cases) { EXPECT_FLOAT_EQ(eval_score_of(c.text), c.score) << '"' << c.text << '"'; }
}

// Puzzle drops the output even while the engine runs, and Classroom drops it here only because the
// engine is stopped. In both modes nothing on the app changes and no task comes back.
TEST(EngineOutput, IsDroppedInPuzzleModeAndWhileTheEngineIsOff) {
  for (const AppMode mode : {AppMode::Puzzle, AppMode::Classroom}) {
    TestApp t(mode);
    t.app.engine_stopped = mode == AppMode::Classroom;  // Puzzle drops it even while running
    const Task task = handle_engine_output(t.app, t.output("0.35", "e2e4", {"0.35 | e2e4 e7e5"}));
    EXPECT_TRUE(task.empty());
    EXPECT_TRUE(t.app.engine_lines.empty());
    EXPECT_TRUE(t.app.engine_eval_text.empty());
    EXPECT_EQ(t.app.eval_score, 0.0f);
    EXPECT_FALSE(t.app.best_move_arrow);
    EXPECT_EQ(t.app.positions.size(), 1u);
  }
}

TEST(EngineOutput, LinesEvaluationAndArrowsForTheShownPosition) {
  TestApp t(AppMode::Classroom);
  t.run_engine();
  // Each line's arrow is the first move after its bar, kept only when that move is legal on the
  // shown board. All four texts are kept as lines, even the one with no bar.
  const Task task = handle_engine_output(
      t.app, t.output("0.35", "e2e4", {"0.35 | e2e4 e7e5 g1f3", "0.30 | e2e5 d7d5", "M2 | g1f3", "no bar here"}));
  EXPECT_TRUE(task.empty());
  EXPECT_EQ(t.app.engine_lines.size(), 4u);
  EXPECT_EQ(t.app.engine_eval_text, "0.35");
  EXPECT_FLOAT_EQ(t.app.eval_score, 0.35f);
  EXPECT_EQ(t.app.engine_line_arrows[0], arrow("e2", "e4"));
  EXPECT_FALSE(t.app.engine_line_arrows[1]) << "e2e5 is not a legal move here";
  EXPECT_EQ(t.app.engine_line_arrows[2], arrow("g1", "f3"));
  EXPECT_EQ(t.app.best_move_arrow, arrow("e2", "e4"));
  EXPECT_EQ(t.app.engine_best_move, "e2e4");
  EXPECT_EQ(t.app.positions.size(), 1u) << "only Engine mode plays the engine's move";

  // The next batch without a usable best move keeps the text; an illegal one keeps the arrow.
  handle_engine_output(t.app, t.output(std::nullopt, "zz", {}));
  // zz is no move, so the best move and the evaluation text stay. The empty list of lines still
  // clears the lines and their arrows.
  EXPECT_EQ(t.app.engine_best_move, "e2e4");
  EXPECT_EQ(t.app.engine_eval_text, "0.35");
  EXPECT_TRUE(t.app.engine_lines.empty());
  EXPECT_FALSE(t.app.engine_line_arrows[0]);
  // e7e5 is not legal with White to move, so the arrow stays on e2e4. The best-move text still
  // becomes e7e5, and the mate for Black sets the score to -100.
  handle_engine_output(t.app, t.output("Mate in -3", "e7e5", {"M-3 | e7e5"}));
  EXPECT_EQ(t.app.best_move_arrow, arrow("e2", "e4"));
  EXPECT_EQ(t.app.engine_best_move, "e7e5");
  EXPECT_EQ(t.app.eval_score, -100.0f);
  // Outside Engine mode nothing goes to the engine channel.
  EXPECT_TRUE(t.sent().empty());
}

TEST(EngineOutput, TheEngineMovesOnlyInEngineModeOnItsOwnTurn) {
  struct Case {
    const char* name;
    AppMode mode;
    PlayAs play_as;
    chess::Color user_side;
    bool moves;
  };
  const Case cases[] = {
      {"user plays Black, White to move", AppMode::Engine, PlayAs::Black, chess::Color::Black, true},
      {"user plays White and is to move", AppMode::Engine, PlayAs::White, chess::Color::White, false},
      {"user plays both sides", AppMode::Engine, PlayAs::Both, chess::Color::Black, false},
      {"analysis in Classroom", AppMode::Classroom, PlayAs::Black, chess::Color::Black, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t(c.mode);
    t.app.play_as = c.play_as;
    t.app.user_side = c.user_side;
    t.run_engine();
    handle_engine_output(t.app, t.output("0.20", "e2e4", {"0.20 | e2e4 e7e5"}));
    EXPECT_EQ(t.app.positions.size(), c.moves ? 2u : 1u);
    // The best-move text is cleared only when the engine's move is played.
    EXPECT_EQ(t.app.engine_best_move.empty(), c.moves);
  }
}

// With moves ahead and the engine to move, the engine plays at once: its move is the line's next
// one and only steps forward, or it starts a new line and the moves ahead become a side line.
TEST(EngineOutput, WithMovesAheadTheEnginePlaysAtOnceAndKeepsThemAsASideLineAndClearsWhatItShowed) {
  TestApp t(AppMode::Engine);
  t.app.play_as = PlayAs::Black;
  t.app.user_side = chess::Color::Black;
  // A line 1.d4 d5 was played and taken back: it waits on the redo stacks.
  ASSERT_TRUE(play_sans(t.app, {"d4", "d5"}));
  // Two steps back return to the start position and leave both plies on the redo stacks.
  history_step_back(t.app);
  history_step_back(t.app);
  ASSERT_EQ(t.app.positions_redo.size(), 2u);
  t.run_engine();

  // The line's own next move: a step forward, the line keeps its texts and what lies ahead.
  {
    // A copy with its own sound and channel, so what it plays and sends stays out of t's records.
    TestApp same = t;
    same.app.audio = same.sound = std::make_shared<RecordingAudio>();
    same.app.engine_channel = same.channel = std::make_shared<runtime::BoundedChannel<std::string>>(100);
    // d2d4 is the first redo ply, so the move is a plain step forward: one ply is left to redo,
    // and no side line or saved main game is made.
    handle_engine_output(same.app, same.output("0.10", "d2d4", {"0.10 | d2d4 d7d5"}));
    EXPECT_EQ(same.app.positions.size(), 2u);
    EXPECT_EQ(same.app.positions_redo.size(), 1u);
    EXPECT_TRUE(same.app.move_variations.empty());
    EXPECT_FALSE(same.app.saved_main_game);
  }

  // e2e4 leaves the redo line, so the engine's move starts a new line.
  const Task task = handle_engine_output(t.app, t.output("0.35", "e2e4", {"0.35 | e2e4 e7e5", "0.30 | d2d4 d7d5"}));
  // Without this step the screen state would still describe the position before the engine's move.
  settle_screen_state(t.app);  // as update does after every message
  EXPECT_EQ(t.app.positions.size(), 2u);
  EXPECT_EQ(t.app.game.board().fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  ASSERT_EQ(t.app.evals.size(), 2u);
  EXPECT_FLOAT_EQ(t.app.evals.back(), 0.35f);
  ASSERT_EQ(t.app.san_moves.size(), 1u);
  EXPECT_EQ(t.app.san_moves.back(), "e4");
  EXPECT_EQ(t.app.move_texts.size(), 1u);
  EXPECT_TRUE(t.app.positions_redo.empty());
  EXPECT_TRUE(t.app.move_texts_redo.empty());
  EXPECT_TRUE(t.app.san_moves_redo.empty());
  EXPECT_TRUE(t.app.evals_redo.empty());
  // The moves that lay ahead are a side line of the engine's move, and the main line Main Line brings back.
  EXPECT_EQ(t.app.move_variations, (std::map<std::uint32_t, std::string>{{0, "1. d4  d5"}}));
  ASSERT_TRUE(t.app.saved_main_game);
  EXPECT_EQ(t.app.saved_main_game->san_moves, (std::vector<std::string>{"d4", "d5"}));
  EXPECT_EQ(t.app.last_move_from, sq("e2"));
  EXPECT_EQ(t.app.last_move_to, sq("e4"));
  // The arrows, the evaluation text and the lines all belonged to the position before the move, so
  // they are cleared.
  EXPECT_FALSE(t.app.best_move_arrow);
  EXPECT_FALSE(t.app.engine_line_arrows[0]);
  EXPECT_FALSE(t.app.engine_line_arrows[1]);
  EXPECT_TRUE(t.app.engine_eval_text.empty());
  EXPECT_TRUE(t.app.engine_lines.empty());
  EXPECT_EQ(t.sound->played, std::vector<SoundKind>{SoundKind::OnePiece});
  // The new position went to the engine once, at once, not through the pool.
  EXPECT_EQ(t.sent(), std::vector<std::string>{"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"});
  // No Async effect, because the engine was told directly on the channel.
  EXPECT_EQ(async_effects(task), 0u);
}

TEST(EngineOutput, TheSoundOfTheEnginesMove) {
  struct Case {
    const char* name;
    const char* fen;
    const char* best;
    SoundKind sound;
  };
  // Capture covers en passant, where the target square is empty. A move that mates gives the mate
  // sound even when it captures, as h5f7 takes the f7 pawn.
  const Case cases[] = {
      {"quiet move", start_fen, "g1f3", SoundKind::OnePiece},
      {"capture", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5", SoundKind::Capture},
      {"en passant", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6", SoundKind::Capture},
      {"check", "rnbqkbnr/ppp2ppp/3p4/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", "f1b5", SoundKind::Check},
      {"mate wins over the capture", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7",
       SoundKind::Checkmate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t(AppMode::Engine, c.fen);
    t.app.play_as = PlayAs::Black;
    t.app.user_side = chess::Color::Black;
    t.run_engine();
    // No lines are needed, since the move played comes from the best move alone.
    handle_engine_output(t.app, t.output("1.00", c.best, {}));
    ASSERT_EQ(t.app.positions.size(), 2u);
    EXPECT_EQ(t.sound->played, std::vector<SoundKind>{c.sound});
  }
}

TEST(StepForward, RedoFirstThenTheDatabaseMoveInTrainingThenTheBookMoveInCourse) {
  struct Case {
    const char* name;
    AppMode mode;
    const char* fen;
    std::function<void(TestApp&)> setup;
    const char* fen_after;  // nullptr: nothing happens
  };
  // Both plies are taken back so that the redo stack and the database each offer a move at the
  // start position.
  const auto redo_e4 = [](TestApp& t) {
    play_sans(t.app, {"e4", "e5"});
    history_step_back(t.app);
    history_step_back(t.app);
    t.app.db_next_move = "d4";  // the redo stack wins over the database
    t.run_engine();
  };
  const char* after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
  // White king e1, White pawn e7 and Black king a8, with White to move, so e7e8 promotes.
  const char* promotion = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
  // Training takes the database move in SAN, Course takes the first book entry in UCI, and each
  // mode ignores the other's source. An illegal move, an unknown promotion letter or a text too
  // short plays nothing.
  const Case cases[] = {
      {"redo stack in Training", AppMode::Training, start_fen, redo_e4, after_e4},
      {"database move", AppMode::Training, start_fen,
       [](TestApp& t) {
         t.app.db_next_move = "Nf3";
         t.run_engine();
       },
       "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1"},
      {"database move that is not legal here", AppMode::Training, start_fen,
       [](TestApp& t) { t.app.db_next_move = "Nf6"; }, nullptr},
      {"book's best move", AppMode::Course, start_fen,
       [](TestApp& t) { t.app.book_moves = {{"e2e4", 20}, {"d2d4", 10}}; }, after_e4},
      {"book under-promotion", AppMode::Course, promotion, [](TestApp& t) { t.app.book_moves = {{"e7e8n", 5}}; },
       "k3N3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {"book promotion letter that names no piece", AppMode::Course, promotion,
       [](TestApp& t) { t.app.book_moves = {{"e7e8x", 5}}; }, nullptr},
      {"book text too short", AppMode::Course, start_fen, [](TestApp& t) { t.app.book_moves = {{"e2e", 5}}; },
       nullptr},
      {"book move in Classroom", AppMode::Classroom, start_fen,
       [](TestApp& t) { t.app.book_moves = {{"e2e4", 5}}; }, nullptr},
      {"database move in Course", AppMode::Course, start_fen, [](TestApp& t) { t.app.db_next_move = "e4"; }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t(c.mode, c.fen);
    c.setup(t);
    const std::size_t before = t.app.positions.size();
    // Set to a nonzero value before the step. Afterwards evals must hold one entry per position,
    // one more than there are moves.
    t.app.eval_score = 0.25f;
    step_forward(t.app);
    if (!c.fen_after) {
      EXPECT_EQ(t.app.positions.size(), before);
      // board_of rewrites the case's FEN into the form that fen() gives, so the two compare equal
      // when nothing was played.
      EXPECT_EQ(t.app.game.board().fen(), board_of(c.fen).fen());
      continue;
    }
    ASSERT_EQ(t.app.positions.size(), before + 1);
    EXPECT_EQ(t.app.game.board().fen(), c.fen_after);
    EXPECT_EQ(t.app.positions.back().fen(), c.fen_after);
    EXPECT_EQ(t.app.move_texts.size(), t.app.positions.size() - 1);
    EXPECT_EQ(t.app.san_moves.size(), t.app.positions.size() - 1);
    EXPECT_EQ(t.app.evals.size(), t.app.positions.size());
    // The step itself makes no sound and sends nothing to the engine channel.
    EXPECT_TRUE(t.sound->played.empty());
    EXPECT_TRUE(t.sent().empty()) << "the StepForward message tells the engine, once";
  }
}
