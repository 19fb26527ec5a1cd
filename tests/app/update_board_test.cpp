/*
 * These tests drive the app's update function with board, history, mode and puzzle messages, then
 * check the App fields it changed and the Task effects it returned. Each test starts from
 * classroom_app, whose 64 drop zones map the decimal text of a square index to that square. The
 * click helpers turn square names into SquareClicked messages, so a move is two clicks. Where a
 * platform query is returned, the test answers it the way the platform would and feeds the answer
 * back into update. Tests that change the move history end with expect_history_in_step.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/board/board_helpers.h"
#include "app/board/board_view.h"
#include "app/puzzles/puzzle_file_failure_text.h"
#include "app/puzzles/puzzle_loading.h"
#include "app/shell/contrast.h"
#include "app/shell/theme.h"
#include "services/settings/enums.h"
#include "app/update.h"
#include "board_test_support.h"
#include "services/i18n/lang.h"
#include "support/positions.h"

using namespace msg;

namespace {

// Builds on board_test_app and forwards the optional audio out-pointer, so the caller can inspect
// the sounds played. Every zone key is std::to_string of the index, so "12" maps to square 12. The
// drop tests build their answers the same way, and those answers only resolve because the keys
// match.
App classroom_app(std::shared_ptr<RecordingAudio>* audio = nullptr) {
  App app = board_test_app(audio);
  app.mode = AppMode::Classroom;
  for (int i = 0; i < 64; ++i) app.square_zones[std::to_string(i)] = static_cast<SquareIndex>(i);
  return app;
}

// The returned Task is dropped, so a click only counts for the App fields it changes.
void click(App& app, const char* square) { update(app, SquareClicked{sq(square)}); }

// Depends on update treating the first click as a selection and a click on a legal target as the
// move, as the first test shows.
void click_move(App& app, const char* from, const char* to) {
  click(app, from);
  click(app, to);
}

// The order matters. Index 0 is the puzzle whose first solution move is e7-e5, which the hint and
// mode tests rely on, and index 2 is the last one for the list tests.
std::vector<Puzzle> three_puzzles() { return {opening_puzzle(), scholars_mate_puzzle(), back_rank_puzzle()}; }

}  // namespace

// Each case sets mode, side settings and puzzle status, then clicks once. A Classroom piece is
// selectable whatever play_as and user_side say. In Engine mode, a piece is selectable only when
// play_as is the side to move, which is White at the start. A solved puzzle (status 1) blocks
// every selection.
TEST(SquareClicked, SelectsOnlyPiecesTheUserMayMoveAndMovesOnTheSecondClick) {
  struct Case {
    const char* name;
    AppMode mode;
    PlayAs play_as;
    chess::Color user;
    std::uint8_t puzzle_status;
    const char* square;
    bool selected;
  };
  const Case cases[] = {
      {"own piece in Classroom", AppMode::Classroom, PlayAs::White, chess::Color::Black, 0, "e2", true},
      {"opponent's piece", AppMode::Classroom, PlayAs::Both, chess::Color::White, 0, "e7", false},
      {"empty square", AppMode::Classroom, PlayAs::Both, chess::Color::White, 0, "e4", false},
      {"engine mode, not the user's side", AppMode::Engine, PlayAs::Black, chess::Color::Black, 0, "e2", false},
      {"engine mode, the user's side", AppMode::Engine, PlayAs::White, chess::Color::White, 0, "e2", true},
      {"puzzle solved", AppMode::Puzzle, PlayAs::Both, chess::Color::White, 1, "e2", false},
      {"puzzle in progress", AppMode::Puzzle, PlayAs::Both, chess::Color::White, 0, "e2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App app = classroom_app();
    app.mode = c.mode;
    app.play_as = c.play_as;
    app.user_side = c.user;
    app.puzzle_status = c.puzzle_status;
    // The arrows and the hint are set before every click. This shows that any click clears the
    // user arrows, while the hint is cleared only when a piece gets selected.
    app.user_arrows = {{1, 2}};
    app.hint_square = 3;
    click(app, c.square);
    EXPECT_EQ(app.selection_active, c.selected);
    EXPECT_TRUE(app.user_arrows.empty());
    if (c.selected) { EXPECT_FALSE(app.hint_square.has_value()); }
  }

  // A second click on the selected square keeps the selection, and a click on a legal target plays
  // the move and ends the selection.
  App app = classroom_app();
  click(app, "e2");
  app.user_arrows = {{1, 2}};
  click(app, "e2");  // the same square again: arrows go, the selection stays
  EXPECT_TRUE(app.selection_active);
  EXPECT_TRUE(app.user_arrows.empty());
  click(app, "e4");
  EXPECT_FALSE(app.selection_active);
  EXPECT_EQ(app.san_moves, std::vector<std::string>{"e4"});
}

// A drop does not move anything by itself. It returns exactly one platform effect, a DropZonesAt
// query at the drop point. The query's answer callback builds the message that completes the move,
// from g1 (the dropped-from square) to the zone named f3.
TEST(PieceDropped, AsksForTheZonesAndTheAnswerMovesThePiece) {
  App app = classroom_app();
  const Task ask = update(app, PieceDropped{DropRecord{{}, Point{10, 20}, sq("g1")}});
  ASSERT_EQ(ask.effects.size(), 1u);
  const auto& op = std::get<Task::Platform>(ask.effects[0]).op;
  const auto& query = std::get<platform::DropZonesAt>(op);
  EXPECT_EQ(query.point, (Point{10, 20}));
  Message answer = query.answer({std::to_string(sq("f3"))});
  update(app, std::move(answer));
  EXPECT_EQ(app.san_moves, std::vector<std::string>{"Nf3"});

  // An empty zone list and an id that is not a zone both give an empty Task and leave the single
  // move in place.
  EXPECT_TRUE(update(app, DropZonesFound{{}, sq("g8")}).empty());
  EXPECT_TRUE(update(app, DropZonesFound{{"not-a-square"}, sq("g8")}).empty());
  EXPECT_EQ(app.san_moves.size(), 1u);

  // In a solved puzzle, the drop is refused before any zone query is issued.
  app.mode = AppMode::Puzzle;
  app.puzzle_status = 1;
  EXPECT_TRUE(update(app, PieceDropped{DropRecord{{}, Point{}, 0}}).empty());
}

// Each mode is checked for the same outcome. Dropping a piece on the square it came from changes
// no status text, plays no sound, keeps the positions and keeps both the selection and the arrows.
TEST(PieceDropped, APiecePutBackOnItsOwnSquareIsNoMove) {
  struct Case {
    const char* name;
    AppMode mode;
    const char* square;  // a piece of the side to move
  };
  const Case cases[] = {
      {"Puzzle", AppMode::Puzzle, "e7"},   {"Classroom", AppMode::Classroom, "e2"},
      {"Engine", AppMode::Engine, "e2"},   {"Training", AppMode::Training, "e2"},
      {"Course", AppMode::Course, "e2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<RecordingAudio> audio;
    App app = classroom_app(&audio);
    app.explorer_online = false;
    // PuzzlesFound switches to Puzzle mode and loads the first puzzle, where Black is to move, so
    // the case uses e7. The other modes are entered through ModeSelected, with a known status text
    // to compare against.
    if (c.mode == AppMode::Puzzle) {
      update(app, PuzzlesFound{three_puzzles()});
    } else {
      update(app, ModeSelected{c.mode});
      set_status_text(app, "before");
    }
    click(app, c.square);  // a piece selected before stays selected
    ASSERT_TRUE(app.selection_active);
    app.user_arrows = {arrow("a2", "a4")};
    // Marks the arrows as drawn for the position now shown, so the final check is about the drop
    // and not about the arrows' position.
    app.user_arrows_for = shown_stamp(app);
    const std::string status = app.status_text;
    const auto positions = app.positions;
    // Sounds from the setup are cleared, so only a sound made by the drop would show up.
    audio->played.clear();
    EXPECT_TRUE(update(app, DropZonesFound{{std::to_string(sq(c.square))}, sq(c.square)}).empty());
    EXPECT_EQ(app.status_text, status);
    EXPECT_TRUE(audio->played.empty()) << "no sound, not the illegal one either";
    EXPECT_EQ(app.positions, positions);
    EXPECT_TRUE(app.selection_active);
    EXPECT_EQ(app.user_arrows, std::vector<Arrow>{arrow("a2", "a4")});
  }
}

// The arrow runs from the start square to the square where the drag finishes, not to the last
// square moved over. Starting and finishing on the same square adds a marker (d4 to d4). Repeating
// the same drag removes it, and a finish without a start is ignored.
TEST(Arrows, ARightDragAddsAnArrowOrAMarkerAndTheSameDragRemovesIt) {
  App app = classroom_app();
  update(app, ArrowStarted{sq("e2")});
  update(app, ArrowMoved{sq("e3")});
  EXPECT_EQ(app.drawing_arrow, (Arrow{sq("e2"), sq("e3")}));
  update(app, ArrowFinished{sq("e4")});
  update(app, ArrowStarted{sq("d4")});
  update(app, ArrowFinished{sq("d4")});
  EXPECT_EQ(app.user_arrows, (std::vector<Arrow>{{sq("e2"), sq("e4")}, {sq("d4"), sq("d4")}}));
  EXPECT_FALSE(app.drawing_arrow.has_value());
  update(app, ArrowStarted{sq("d4")});
  update(app, ArrowFinished{sq("d4")});
  EXPECT_EQ(app.user_arrows, (std::vector<Arrow>{{sq("e2"), sq("e4")}}));
  update(app, ArrowFinished{sq("a1")});  // no arrow being drawn
  EXPECT_EQ(app.user_arrows.size(), 1u);
}

// StepBack at the start keeps the single position but still plays the one-piece sound.
TEST(History, StepsBackAndForwardAndGoesToAPly) {
  std::shared_ptr<RecordingAudio> audio;
  App app = classroom_app(&audio);
  update(app, StepBack{});  // at the start: no change, but the overlay goes and the sound plays
  EXPECT_EQ(app.positions.size(), 1u);
  EXPECT_EQ(audio->played, std::vector<SoundKind>{SoundKind::OnePiece});

  click_move(app, "e2", "e4");
  click_move(app, "e7", "e5");
  click_move(app, "g1", "f3");
  // The engine evaluation and the best-move arrow are set, so the step is shown to clear both.
  app.engine_eval_text = "+0.2";
  app.best_move_arrow = Arrow{1, 2};
  update(app, StepBack{});
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5"}));
  EXPECT_EQ(app.san_moves_redo, std::vector<std::string>{"Nf3"});
  EXPECT_EQ(app.game.board(), app.positions.back());
  EXPECT_TRUE(app.engine_eval_text.empty());
  EXPECT_FALSE(app.best_move_arrow.has_value());
  expect_history_in_step(app);

  // Going to ply 0 moves all three plies onto the redo list, leaving only the start position.
  update(app, GoToPly{0});
  EXPECT_EQ(app.positions.size(), 1u);
  EXPECT_EQ(app.positions_redo.size(), 3u);
  expect_history_in_step(app);
  update(app, StepForward{});
  EXPECT_EQ(app.san_moves, std::vector<std::string>{"e4"});
  // From ply 1, GoToPly 3 replays the two plies still on the redo list.
  update(app, GoToPly{3});
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5", "Nf3"}));
  EXPECT_EQ(app.game.board(), app.positions.back());
  expect_history_in_step(app);

  const auto sounds = audio->played.size();
  // Going to the ply already shown returns an empty Task and plays no sound. A ply past the end
  // stops at the last one: the start position plus 3 plies gives 4 positions.
  EXPECT_TRUE(update(app, GoToPly{3}).empty());  // already there: not even a sound
  EXPECT_EQ(audio->played.size(), sounds);
  update(app, GoToPly{9});  // past the end: as far as the line goes
  EXPECT_EQ(app.positions.size(), 4u);
}

// Four moves are played, then the board goes back to ply 2, where Nf3 is the next main-line move.
TEST(PlaySanMove, NextMainLineMoveStepsForwardOtherMovesStartANewLine) {
  App app = classroom_app();
  for (const char* san : {"e4", "e5", "Nf3", "Nc6"}) update(app, PlaySanMove{san});
  EXPECT_EQ(app.san_moves.size(), 4u);
  update(app, GoToPly{2});

  // The matching move is not played directly. The only effect is a Ready StepForward message, so
  // the positions stay at 3 until that message is run.
  const Task forward = update(app, PlaySanMove{"Nf3"});
  ASSERT_EQ(forward.effects.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<StepForward>(std::get<Task::Ready>(forward.effects[0]).message));
  EXPECT_EQ(app.positions.size(), 3u);

  EXPECT_TRUE(update(app, PlaySanMove{"Qh5??x"}).empty());  // not a move: ignored
  // A move off the main line saves the whole four-move game. It stores the replaced continuation
  // as text under ply key 2 and empties the redo list.
  update(app, PlaySanMove{"Bc4"});
  ASSERT_TRUE(app.saved_main_game.has_value());
  EXPECT_EQ(app.saved_main_game->san_moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
  EXPECT_EQ(app.move_variations.at(2), "2. Nf3  Nc6");
  EXPECT_TRUE(app.positions_redo.empty());
  expect_history_in_step(app);

  update(app, StepBack{});
  update(app, PlaySanMove{"d4"});  // a second side line keeps the first stored main line
  EXPECT_EQ(app.saved_main_game->san_moves.size(), 4u);

  // Restoring brings back the saved four moves, the status text and a game at ply 4, and drops the
  // saved copy.
  update(app, RestoreMainLine{});
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
  EXPECT_EQ(app.status_text, "Main Game Restored!");
  EXPECT_FALSE(app.saved_main_game.has_value());
  EXPECT_EQ(app.game.ply_count(), 4u);
  EXPECT_EQ(app.game.board(), app.positions.back());
  expect_history_in_step(app);

  // Puzzle mode accepts no typed moves: the Task is empty and the move list is unchanged.
  app.mode = AppMode::Puzzle;
  EXPECT_TRUE(update(app, PlaySanMove{"a6"}).empty());
  EXPECT_EQ(app.san_moves.size(), 4u);
}

// The StepBack leaves the redo lists non-empty, and the fields are set to other values, so the
// reset is shown to clear each of them together.
TEST(ResetBoard, StartsOverWithEveryHistoryListTogether) {
  App app = classroom_app();
  for (const char* san : {"e4", "e5", "Nf3"}) update(app, PlaySanMove{san});
  update(app, StepBack{});
  app.white_name = "Carlsen";
  app.eval_score = 1.5f;
  app.last_move_to = 5;
  update(app, ResetBoard{});
  EXPECT_EQ(app.white_name, "White Player");
  EXPECT_EQ(app.black_name, "Black Player");
  EXPECT_EQ(app.positions, std::vector<chess::Board>{chess::Board::start()});
  EXPECT_EQ(app.evals, std::vector<float>{0.0f});
  EXPECT_TRUE(app.positions_redo.empty());
  EXPECT_TRUE(app.evals_redo.empty());
  EXPECT_EQ(app.game.ply_count(), 0u);
  EXPECT_EQ(app.eval_score, 0.0f);
  EXPECT_FALSE(app.last_move_to.has_value());
  expect_history_in_step(app);
}

// load_puzzle puts puzzle 0 on the board, and the two clicks play its first solution move. Leaving
// for Classroom then makes the puzzle's own board the single start position of a new game, empties
// the move texts and the status, and shows the Notation tab.
TEST(ModeSelected, LeavingPuzzleModeKeepsThePuzzlePositionAsANewGame) {
  App app = classroom_app();
  app.mode = AppMode::Puzzle;
  app.puzzle_list = three_puzzles();
  ASSERT_TRUE(load_puzzle(app, false));
  update(app, SquareClicked{sq("e7")});
  update(app, SquareClicked{sq("e5")});
  const chess::Board puzzle_board = app.puzzle_board;
  app.status_text = "something";

  update(app, ModeSelected{AppMode::Classroom});
  EXPECT_EQ(app.mode, AppMode::Classroom);
  EXPECT_EQ(app.panel_tab, PanelTab::Notation);
  EXPECT_EQ(app.game.board(), puzzle_board);
  EXPECT_EQ(app.positions, std::vector<chess::Board>{puzzle_board});
  EXPECT_TRUE(app.move_texts.empty());
  EXPECT_TRUE(app.status_text.empty());
  expect_history_in_step(app);

  // Each mode opens its own panel tab.
  update(app, ModeSelected{AppMode::Training});
  EXPECT_EQ(app.panel_tab, PanelTab::ReferenceDb);
  update(app, ModeSelected{AppMode::Puzzle});
  EXPECT_EQ(app.panel_tab, PanelTab::SearchAndPuzzles);
}

// The channel holds one message and is already full, so the stop command cannot be queued. The
// test checks that update still returns and marks the engine stopped.
TEST(ModeSelected, StopsARunningEngineWithoutWaiting) {
  App app = classroom_app();
  auto channel = std::make_shared<runtime::BoundedChannel<std::string>>(1);
  channel->try_send("busy");  // full: the offer must not block
  app.engine_channel = channel;
  app.engine_stopped = false;
  update(app, ModeSelected{AppMode::Classroom});
  EXPECT_TRUE(app.engine_stopped);
}

// Leaving Engine mode stops the engine; its lines and line arrows must not stay on the board of
// the next mode (nor on the puzzle board), where nothing analyses any more.
TEST(ModeSelected, LeavesNoLinesOfTheStoppedEngine) {
  // For every mode reachable from Engine, the engine must end up stopped and its lines and line
  // arrows cleared.
  for (AppMode next : {AppMode::Classroom, AppMode::Training, AppMode::Course, AppMode::Puzzle}) {
    SCOPED_TRACE(std::string(display_name(next)));
    App app = classroom_app();
    app.mode = AppMode::Engine;
    app.engine_stopped = false;
    app.engine_lines = {"1. 0.29 | d2d4 d7d5", "2. 0.25 | g1f3 d7d5"};
    app.engine_line_arrows[0] = Arrow{sq("d2"), sq("d4")};
    app.engine_line_arrows[1] = Arrow{sq("g1"), sq("f3")};
    // For Puzzle, the engine is first stopped by a Classroom switch, and one arrow is put back.
    // The switch to Puzzle must then clear arrows even though no engine is running any more.
    if (next == AppMode::Puzzle) {
      update(app, ModeSelected{AppMode::Classroom});  // stops the engine
      app.engine_line_arrows[0] = Arrow{sq("d2"), sq("d4")};
    }
    update(app, ModeSelected{next});
    EXPECT_TRUE(app.engine_stopped);
    EXPECT_TRUE(app.engine_lines.empty());
    for (const auto& arrow : app.engine_line_arrows) EXPECT_FALSE(arrow.has_value());
  }
}

// An empty result turns off the search flag, enters Puzzle mode with status 2 and shows the
// translated not-found text. A missing list (nullopt) gives the same text.
TEST(PuzzlesFound, LoadsTheFirstPuzzleOrSaysNoneWasFound) {
  App app = classroom_app();
  app.search_tab.searching = true;
  update(app, PuzzlesFound{std::vector<Puzzle>{}});
  EXPECT_FALSE(app.search_tab.searching);
  EXPECT_EQ(app.mode, AppMode::Puzzle);
  EXPECT_EQ(app.puzzle_status, 2);
  EXPECT_EQ(app.status_text, tr(Language::English, "no_puzzle_found"));

  update(app, PuzzlesFound{std::nullopt});
  EXPECT_EQ(app.status_text, tr(Language::English, "no_puzzle_found"));

  // Three puzzles load index 0, show number "1", reset the status to 0 and list the first solution
  // move.
  update(app, PuzzlesFound{three_puzzles()});
  EXPECT_EQ(app.puzzle_list.size(), 3u);
  EXPECT_EQ(app.puzzle_index, 0u);
  EXPECT_EQ(app.puzzle_number_text, "1");
  EXPECT_EQ(app.puzzle_status, 0);
  EXPECT_EQ(app.move_texts, std::vector<std::string>{"e4"});
}

// A failure gives the translated reason followed by a new line and the path. board_view then gives
// the status text the theme's error colour on the background.
TEST(PuzzlesFound, AFileThatCouldNotBeSearchedSaysWhyInTheErrorColour) {
  App app = classroom_app();
  const PuzzleFileFailure fifo{PuzzleFileProblem::Fifo, "/data/lichess_db_puzzle.csv", ""};
  update(app, PuzzlesFound{std::vector<Puzzle>{}, fifo});
  EXPECT_EQ(app.puzzle_status, 2);
  EXPECT_EQ(app.status_text, tr(Language::English, "puzzle_file_is_fifo") + "\n/data/lichess_db_puzzle.csv");
  EXPECT_NE(app.status_text, tr(Language::English, "no_puzzle_found"));
  const AppTheme t = theme(app);
  BoardView v = board_view(app, t, 60);
  ASSERT_TRUE(v.status_colour);
  EXPECT_EQ(*v.status_colour, error_text_on(t, t.background));

  // A language change says it again in the new language, still as a failure.
  PellumarConfig chinese = app.settings_tab.config;
  chinese.lang = Language::Chinese;
  update(app, SettingsLoaded{chinese});
  EXPECT_EQ(app.status_text, tr(Language::Chinese, "puzzle_file_is_fifo") + "\n/data/lichess_db_puzzle.csv");
  EXPECT_TRUE(board_view(app, t, 60).status_colour);

  // The next search that reads the file takes the failure and its colour away.
  update(app, PuzzlesFound{std::vector<Puzzle>{}});
  // A search without a failure replaces the text and takes the error colour away.
  EXPECT_EQ(app.status_text, tr(Language::Chinese, "no_puzzle_found"));
  EXPECT_FALSE(board_view(app, t, 60).status_colour);
}

// For each language, every problem kind must read as text with no raw "puzzle_file" key in it,
// must end with the path, and must differ from every other kind. A system detail is appended in
// parentheses after the path.
TEST(PuzzleFileFailureText, EveryKindIsTranslatedInEveryLanguage) {
  const PuzzleFileProblem problems[] = {PuzzleFileProblem::Unreadable, PuzzleFileProblem::Folder,
                                        PuzzleFileProblem::Fifo,       PuzzleFileProblem::Device,
                                        PuzzleFileProblem::NotAFile,   PuzzleFileProblem::NotPuzzleFile};
  for (Language lang : all_values<Language>()) {
    std::set<std::string> texts;
    for (PuzzleFileProblem problem : problems) {
      const std::string text = puzzle_file_failure_text(lang, {problem, "/p.csv", ""});
      EXPECT_EQ(text.find("puzzle_file"), std::string::npos) << text;
      EXPECT_TRUE(text.ends_with("\n/p.csv")) << text;
      texts.insert(text);
    }
    EXPECT_EQ(texts.size(), std::size(problems));
  }
  EXPECT_EQ(puzzle_file_failure_text(Language::English, {PuzzleFileProblem::Unreadable, "/p.csv", "Permission denied"}),
            tr(Language::English, "puzzle_file_unreadable") + "\n/p.csv (Permission denied)");
}

// Number "3" and GoToPuzzle reach the last puzzle. The toolbar's Next is then redispatched, keeps
// index 2 and the loaded moves, and only sets a message.
TEST(PuzzleList, NextAtTheLastPuzzleSaysSoAndKeepsThePuzzle) {
  App app = classroom_app();
  update(app, PuzzlesFound{three_puzzles()});
  update(app, GoToPuzzle{});
  update(app, PuzzleNumberChanged{"3"});
  update(app, GoToPuzzle{});
  const std::vector<std::string> texts = app.move_texts;
  update(app, Toolbar{toolbar_msg::NextPressed{}});
  EXPECT_EQ(app.puzzle_index, 2u);
  EXPECT_EQ(app.puzzle_status, 0);
  EXPECT_EQ(app.move_texts, texts);
  EXPECT_EQ(app.status_text, "This is the last puzzle of the list.");
}

TEST(PuzzleList, NextPreviousRedoAndGoToWalkTheListWithinItsBounds) {
  App app = classroom_app();
  update(app, PuzzlesFound{three_puzzles()});
  // Moving on to the second puzzle shows its number "2" and its own move texts. A further Next at
  // the last puzzle keeps the index at 2.
  update(app, NextPuzzle{});
  EXPECT_EQ(app.puzzle_index, 1u);
  EXPECT_EQ(app.puzzle_number_text, "2");
  EXPECT_EQ(app.move_texts, (std::vector<std::string>{"...", "Nf6"}));
  update(app, NextPuzzle{});
  update(app, NextPuzzle{});  // already at the last: stays
  EXPECT_EQ(app.puzzle_index, 2u);
  EXPECT_EQ(app.puzzle_status, 0);

  update(app, PreviousPuzzle{});
  EXPECT_EQ(app.puzzle_index, 1u);
  EXPECT_EQ(app.puzzle_number_text, "2");
  // PreviousPuzzle is ignored outside Puzzle mode.
  app.mode = AppMode::Classroom;
  update(app, PreviousPuzzle{});  // only in Puzzle mode
  EXPECT_EQ(app.puzzle_index, 1u);
  app.mode = AppMode::Puzzle;

  struct Case {
    const char* text;
    std::uint32_t index;
  };
  // Only "1" to "3" choose a puzzle (index = number minus 1). Zero, out-of-range, non-digit,
  // trailing-character, empty and overflowing texts all end at index 0. The typed text is kept
  // verbatim, and the last case leaves index 1 for the redo part.
  const Case cases[] = {{"3", 2}, {"1", 0}, {"0", 0}, {"abc", 0}, {"4", 0}, {"2x", 0}, {"", 0},
                        {"99999999999999999999999", 0}, {"2", 1}};
  for (const auto& c : cases) {
    update(app, PuzzleNumberChanged{c.text});
    EXPECT_EQ(app.puzzle_number_text, c.text);
    update(app, GoToPuzzle{});
    EXPECT_EQ(app.puzzle_index, c.index) << '"' << c.text << '"';
    EXPECT_EQ(app.puzzle_status, 0);  // reloaded in every case
  }

  // A wrong move in puzzle 1 is followed by RedoPuzzle, which keeps the same puzzle with its move
  // index back at 1.
  update(app, SquareClicked{sq("h5")});
  update(app, SquareClicked{sq("e5")});  // a wrong move
  update(app, RedoPuzzle{});
  EXPECT_EQ(app.puzzle_index, 1u);
  EXPECT_EQ(app.puzzle_move_index, 1u);
  update(app, PreviousPuzzle{});
  update(app, PreviousPuzzle{});  // at the first: nothing
  EXPECT_EQ(app.puzzle_index, 0u);
}

// The hint takes the from and to squares of the solution move at puzzle_move_index. Without a
// puzzle, or with the index past the solution's end, both the hint square and the hint arrow stay
// empty.
TEST(ShowHint, PointsFromTheNextSolutionMovesFromSquareToItsToSquare) {
  App app = classroom_app();
  update(app, ShowHint{});  // no puzzle: nothing to show
  EXPECT_FALSE(app.hint_arrow.has_value());
  update(app, PuzzlesFound{three_puzzles()});
  update(app, ShowHint{});
  EXPECT_EQ(app.hint_square, sq("e7"));
  EXPECT_EQ(app.hint_arrow, (Arrow{sq("e7"), sq("e5")}));
  app.puzzle_move_index = 4;  // past the end
  update(app, ShowHint{});
  EXPECT_FALSE(app.hint_square.has_value());
  EXPECT_FALSE(app.hint_arrow.has_value());
}

// The Show messages set their flag to the given value, the Toggle messages invert theirs, and
// OpenDashboard only opens.
TEST(ViewSwitches, SetOrFlipTheirFlags) {
  App app = classroom_app();
  update(app, PanelSelected{PanelTab::Explorer});
  EXPECT_EQ(app.panel_tab, PanelTab::Explorer);
  update(app, ShowEvalBar{false});
  update(app, ShowHints{false});
  update(app, ShowPgnArrows{false});
  update(app, ShowBookArrows{false});
  EXPECT_FALSE(app.show_eval_bar || app.show_hints || app.show_pgn_arrows || app.show_book_arrows);
  const bool panel = app.show_panel;
  const bool details = app.show_review_details;
  update(app, TogglePanel{});
  update(app, ToggleReviewReport{});
  EXPECT_NE(app.show_panel, panel);
  EXPECT_NE(app.show_review_details, details);
  update(app, OpenDashboard{});
  EXPECT_TRUE(app.dashboard_open);
}
