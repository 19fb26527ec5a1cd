// Screen state goes with what it was made for, through the window's messages: a late review, the
// engine's reading, a hint, a selection, book candidates, the status line and the puzzle shown, in
// the flows a chess player takes past the first screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "app/board/board_view.h"
#include "app/screen_state.h"
#include "app/setup/setup_editor.h"
#include "app/shell/theme.h"
#include "app/shell/toolbar_view.h"
#include "app/side/engine_lines_view.h"
#include "app/side/notation_view.h"
#include "app/update.h"
#include "board_test_support.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "runtime/bounded_channel.h"
#include "services/i18n/lang.h"
#include "services/pgn/pgn.h"
#include "support/positions.h"
#include "task_support.h"

using namespace msg;

namespace {

// The opening book tests skip when no file exists at this path.
constexpr const char* gnuchess_book = "/usr/share/games/gnuchess/book.bin";

using Channel = runtime::BoundedChannel<std::string>;

// An App with the board's drop zones, no online explorer and no sound.
App window_app() {
  // The window's own defaults with the online explorer and sound switched off.
  App app = board_test_app();
  app.explorer_online = false;
  app.settings_tab.config.play_sound = false;
  // Registers a drop zone for each of the 64 squares, named by its index as text, so a drop query
  // can be answered with a square's number, as drag does.
  for (int s = 0; s < 64; ++s) {
    app.square_zones[std::to_string(s)] = static_cast<SquareIndex>(s);
    app.square_ids.push_back(std::to_string(s));
  }
  return app;
}

// The engine switched on and ready: the walk plays the worker, the channel is read by the test.
std::shared_ptr<Channel> engine_on(App& app) {
  app.engine_exe_path = "/bin/sh";  // a file that exists; no process is started here
  // StartEngine with an existing file as its path, then EngineReady with a channel bounded to 100
  // entries, leaves the engine on; the test feeds it reports through EngineAnalysis.
  update(app, StartEngine{});
  auto channel = std::make_shared<Channel>(100);
  update(app, EngineReady{channel});
  return channel;
}

// What an engine reports on the position shown: its first legal move as the best one.
EngineOutput report_on_shown(const App& app, std::string eval = "0.40") {
  // The board must have a legal move, since the first one is taken without a check.
  const chess::Board& board = shown_position(app);
  const chess::Move first = *board.legal_moves().begin();
  // Tagged with the shown FEN, so the app takes the report as one on the current position; with
  // eval "0.40" and best move m, the single line reads "0.40 | m".
  return EngineOutput{eval, chess::to_uci(first), {eval + " | " + chess::to_uci(first)}, shown_fen(app)};
}

void drag(App& app, const char* from, const char* to) {
  // A drop from the square returns a task with one DropZonesAt query; answering it with the target
  // square's zone id finishes the move.
  const Task task = update(app, PieceDropped{DropRecord{Rect{}, Point{1, 1}, sq(from)}});
  const auto* query = only_platform<platform::DropZonesAt>(task);
  // ASSERT_NE returns from this helper on failure, so no answer is sent without a query.
  ASSERT_NE(query, nullptr);
  update(app, query->answer({std::to_string(sq(to))}));
}

std::set<SquareIndex> lit_squares(const App& app) {
  std::set<SquareIndex> lit;
  // The board is laid out at size 40 and the highlighted squares are collected.
  for (const SquareView& s : board_view(app, theme(app), 40).squares)
    if (s.highlighted) lit.insert(s.square);
  return lit;
}

bool any_review_class(const App& app) {
  // True only when an annotation is exactly one of the six review class texts.
  for (const auto& [ply, text] : app.move_annotations)
    for (const char* c : {"Blunder", "Mistake", "Inaccuracy", "Excellent", "Good Move", "Best Move"})
      if (text == c) return true;
  return false;
}

ReviewResult blunders(std::size_t plies) {
  ReviewResult r;
  // Marks plies 0 to plies - 1 as blunders; the accuracies show in the status line as "White:
  // 12.5% | Black: 20.0%".
  for (std::uint32_t i = 0; i < plies; ++i) r.labels[i] = "Blunder";
  r.accuracy = {12.5f, 20.0f};
  return r;
}

std::vector<Puzzle> four_puzzles() {
  return {opening_puzzle(), scholars_mate_puzzle(), back_rank_puzzle(), promotion_puzzle()};
}

}  // namespace

// A review started on one line finishes after the board has moved on; none of its classes,
// accuracies or status text may reach what is shown now.
TEST(LateReview, ItsClassesAndItsReportNeverLandOnAnotherGameOrLine) {
  struct Case {
    const char* name;
    std::function<void(App&)> meanwhile;
    const char* status;  // what the status line says once the late answer is in
  };
  // A case with no status text (nullptr) leaves the status line unchecked.
  const Case cases[] = {
      {"Reset and a new game", [](App& app) {
         update(app, Toolbar{toolbar_msg::ResetPressed{}});
         update(app, PlaySanMove{"e4"});
       }, ""},
      {"a library game", [](App& app) {
         update(app, GamesLoaded{parse_pgn_games("[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 2. Nf3 *\n")});
         update(app, ExplorerGameSelected{0});
       }, ""},
      {"a set-up", [](App& app) {
         update(app, OpenSetup{});
         load_editor_fen(app.setup_editor, "4k3/8/8/8/8/8/8/4K2R w K - 0 1");
         update(app, SetupPage{setup_msg::ApplySetup{}});
       }, ""},
      {"a puzzle", [](App& app) { update(app, PuzzlesFound{std::vector<Puzzle>{opening_puzzle()}}); }, nullptr},
      {"another move in the same game", [](App& app) { update(app, PlaySanMove{"Nc6"}); },
       "The game changed during the review: review it again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = window_app();
    app.mode = AppMode::Classroom;
    for (const char* san : {"e4", "e5", "Nf3"}) update(app, PlaySanMove{san});
    update(app, Toolbar{toolbar_msg::ReviewPressed{}});
    ASSERT_TRUE(app.review_running);
    // These FENs go back with the finished review, so the app can tell whether the line it
    // reviewed is still the one shown.
    const std::vector<std::string> reviewed = line_fens(app);

    c.meanwhile(app);
    // Whether a main game is stored is taken before the late answer, so the answer can be shown to
    // leave it alone.
    const bool stored_before = app.saved_main_game.has_value();
    // The late answer starts no further work: its task is empty.
    EXPECT_TRUE(update(app, ReviewFinished{blunders(3), false, reviewed}).empty());
    EXPECT_FALSE(app.review_running);
    EXPECT_FALSE(any_review_class(app)) << "no class of the reviewed line on this one";
    EXPECT_EQ(board_overlay(app, 40).badge.class_text, std::nullopt);
    EXPECT_EQ(app.saved_main_game.has_value(), stored_before) << "the stored main line is not replaced";
    if (c.status) EXPECT_EQ(app.status_text, c.status);
    EXPECT_EQ(app.status_text.find("Review Complete"), std::string::npos);
      EXPECT_EQ(toolbar_layout(toolbar_view(app)).review.label.find("Analyzing"), std::string::npos);
    // Where a report card is shown, each side's first line still reads 100.0%, not the 12.5% and
    // 20.0% of the late review.
    if (const auto summary = notation_view(app).summary)
      for (const auto& side : summary->sides) EXPECT_EQ(side.lines[0].text, "Accuracy: 100.0%") << "the report card";
  }
}

TEST(LateReview, TheShownLinesReviewStillLandsAndItsTextGoesWithTheGame) {
  App app = window_app();
  app.mode = AppMode::Classroom;
  for (const char* san : {"e4", "e5"}) update(app, PlaySanMove{san});
  // A review of the line still shown lands at once, with its classes and its status text.
  review_shown_line(app, blunders(2));
  EXPECT_TRUE(any_review_class(app));
  EXPECT_EQ(app.status_text, "Review Complete! White: 12.5% | Black: 20.0%");
  // Stepping back through the same game keeps the review's status text.
  update(app, StepBack{});
  EXPECT_EQ(app.status_text, "Review Complete! White: 12.5% | Black: 20.0%") << "the same game, stepped through";

  // Reset and a new game clear it; replaying the same moves does not bring it back.
  update(app, Toolbar{toolbar_msg::ResetPressed{}});
  EXPECT_EQ(app.status_text, "");
  for (const char* san : {"e4", "e5"}) update(app, PlaySanMove{san});
  EXPECT_EQ(app.status_text, "") << "nor through the next game";
  EXPECT_FALSE(any_review_class(app));
}

TEST(EngineReading, PuzzleModeShowsNoneOfTheClassroomGamesEngine) {
  App app = window_app();
  // The puzzles are loaded first, so going back to Puzzle mode later has a puzzle to show.
  update(app, PuzzlesFound{four_puzzles()});
  update(app, ModeSelected{AppMode::Classroom});
  engine_on(app);
  const chess::Board& board = app.game.board();
  // One move is played in Classroom so there is a game's last move whose highlight could be left
  // behind.
  update(app, PlaySanMove{chess::to_san(board, *board.legal_moves().begin())});
  update(app, EngineAnalysis{report_on_shown(app)});
  ASSERT_TRUE(engine_lines_view(app).shown);
  ASSERT_TRUE(board_overlay(app, 40).best_move_arrow);

  update(app, ModeSelected{AppMode::Puzzle});
  EXPECT_FALSE(engine_lines_view(app).shown);
  const BoardOverlay o = board_overlay(app, 40);
  EXPECT_FALSE(o.best_move_arrow);
  for (const auto& a : o.engine_line_arrows) EXPECT_FALSE(a);
  // Besides hiding the lines and the arrows, the eval bar drops back to 0.
  EXPECT_EQ(board_view(app, theme(app), 40).eval_bar.score, 0.0f);
  // The highlight is the puzzle's set-up move, not the Classroom game's last move.
  const chess::Move setup = *chess::parse_uci(*chess::Board::from_fen(opening_puzzle().fen).board, "e2e4");
  EXPECT_EQ(lit_squares(app), (std::set<SquareIndex>{setup.from.index(), setup.to.index()}));
}

TEST(EngineReading, AtMateNoBestMoveOfThePositionBeforeIsShown) {
  App app = window_app();
  app.mode = AppMode::Classroom;
  update(app, PgnLineChanged{"1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 *"});
  update(app, AnalyzePgnLine{});
  update(app, GoToPly{6});
  engine_on(app);
  // Before the mate, the report's best move h5f7 is shown.
  update(app, EngineAnalysis{EngineOutput{"M1", "h5f7", {"M1 | h5f7"}, shown_fen(app)}});
  ASSERT_EQ(engine_lines_view(app).best_text, "Best: h5f7");

  update(app, PlaySanMove{"Qxf7#"});
  // At mate the report has no best move and empty lines, so nothing from the position before may
  // stay on screen.
  update(app, EngineAnalysis{EngineOutput{"Mate in 0", std::nullopt, {"", "", ""}, shown_fen(app)}});
  const EngineLinesView v = engine_lines_view(app);
  EXPECT_EQ(v.eval_text, "Mate in 0");
  EXPECT_EQ(v.best_text, "");
  EXPECT_TRUE(v.lines.empty());
  EXPECT_FALSE(board_overlay(app, 40).best_move_arrow);
}

TEST(EngineReading, AReportOnAnEarlierPositionIsNeitherShownNorPlayed) {
  App app = window_app();
  update(app, ModeSelected{AppMode::Engine});
  update(app, PlayAsSelected{PlayAs::White});
  engine_on(app);
  // The start FEN is kept before the user's move so a report can be sent on it afterwards.
  const std::string start = shown_fen(app);
  update(app, SquareClicked{sq("e2")});
  update(app, SquareClicked{sq("e4")});
  // The engine's report on the start position (sent before the user's move) arrives late.
  update(app, EngineAnalysis{EngineOutput{"0.30", "d2d4", {"0.30 | d2d4"}, start}});
  // Only the user's move is on the record: the start board and the board after e4, with d2d4 not
  // played.
  EXPECT_EQ(app.positions.size(), 2u);
  EXPECT_FALSE(engine_lines_view(app).shown);
  EXPECT_FALSE(board_overlay(app, 40).best_move_arrow);
}

TEST(Hint, GoesWhenTheHintedMoveIsPlayedByClickOrDrag) {
  for (const bool by_drag : {false, true}) {
    SCOPED_TRACE(by_drag ? "dragged" : "clicked");
    App app = window_app();
    // With auto-load off the puzzle stays on the board after the move, so its hint state can be
    // checked.
    app.settings_tab.config.auto_load_next = false;
    update(app, PuzzlesFound{std::vector<Puzzle>{opening_puzzle()}});
    update(app, Toolbar{toolbar_msg::HintPressed{}});
    // The hint marks e7, the square of the piece to move.
    ASSERT_EQ(app.hint_square, sq("e7"));
    ASSERT_TRUE(lit_squares(app).contains(sq("e7")));
    if (by_drag) {
      drag(app, "e7", "e5");
    } else {
      update(app, SquareClicked{sq("e7")});
      update(app, SquareClicked{sq("e5")});
    }
    ASSERT_EQ(app.puzzle_move_index, 3u) << "the hinted move and its reply were played";
    EXPECT_FALSE(app.hint_square);
    EXPECT_FALSE(app.hint_arrow);
    EXPECT_FALSE(board_overlay(app, 40).hint_arrow);
    EXPECT_FALSE(lit_squares(app).contains(sq("e7")));
  }
}

// Over a Classroom game, the editor opens on the puzzle's position, not on the game's.
TEST(SetupEditor, OpenedOverAPuzzleShowsThePuzzleAndAppliesIt) {
  App app = window_app();
  app.mode = AppMode::Classroom;
  update(app, PlaySanMove{"d4"});
  update(app, PuzzlesFound{std::vector<Puzzle>{opening_puzzle()}});
  const chess::Board puzzle = app.puzzle_board;
  update(app, OpenSetup{});
  // Only the placement field, up to the first space, is compared; the side to move is checked on
  // its own.
  const auto placement = [](const std::string& fen) { return fen.substr(0, fen.find(' ')); };
  EXPECT_EQ(placement(editor_fen(app.setup_editor)), placement(puzzle.fen())) << "the puzzle's pieces";
  EXPECT_EQ(app.setup_editor.side_to_move, puzzle.side_to_move());
  update(app, SetupPage{setup_msg::ApplySetup{}});
  // Applying keeps Classroom mode with the puzzle's position on the board.
  EXPECT_EQ(app.mode, AppMode::Classroom);
  EXPECT_EQ(placement(app.game.board().fen()), placement(puzzle.fen()));
  EXPECT_EQ(app.game.board().side_to_move(), puzzle.side_to_move());
}

TEST(CourseMode, ASetUpAppliedTakesTheBooksMovesOfItsOwnPositionAndNoneOfTheTextsBefore) {
  if (!std::filesystem::exists(gnuchess_book)) GTEST_SKIP() << "gnuchess-book is not installed";
  App app = window_app();
  // Both sides are played by clicks, so the course's book move e4 can be made by the user.
  app.play_as = PlayAs::Both;
  update(app, BookFileChosen{std::string(gnuchess_book)});
  update(app, ModeSelected{AppMode::Course});
  update(app, SquareClicked{sq("e2")});
  update(app, SquareClicked{sq("e4")});
  ASSERT_EQ(app.status_text, "Correct Book Move!");
  ASSERT_FALSE(app.book_moves.empty());

  update(app, OpenSetup{});
  // The position after 1. d4 with Black to move, which the book holds.
  load_editor_fen(app.setup_editor, "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1");
  update(app, SetupPage{setup_msg::ApplySetup{}});
  EXPECT_EQ(app.status_text, "");
  ASSERT_FALSE(app.book_moves.empty()) << "1. d4 is in the book";
  // The candidates are tied to the board of the set-up, and each must parse as a legal move on it,
  // so none is left from the position after e4.
  EXPECT_EQ(app.book_moves_board, app.game.board());
  for (const BookCandidate& c : app.book_moves) EXPECT_TRUE(chess::parse_uci(app.game.board(), c.uci)) << c.uci;
}

TEST(PuzzleMode, BackFromAnotherModeShowsThePuzzleItsNumberNames) {
  struct Case {
    const char* name;
    std::function<void(App&)> elsewhere;
  };
  const Case cases[] = {
      {"Reset in Classroom", [](App& app) { update(app, Toolbar{toolbar_msg::ResetPressed{}}); }},
      {"a game played in Engine mode", [](App& app) {
         update(app, ModeSelected{AppMode::Engine});
         update(app, PlaySanMove{"Kd2"});
       }},
      {"a pasted line", [](App& app) {
         update(app, PgnLineChanged{"1. d4 d5 *"});
         update(app, AnalyzePgnLine{});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = window_app();
    update(app, PuzzlesFound{four_puzzles()});
    // Three presses of Next from the first of four puzzles reach the fourth, whose number text is
    // "4".
    for (int i = 0; i < 3; ++i) update(app, Toolbar{toolbar_msg::NextPressed{}});
    ASSERT_EQ(app.puzzle_number_text, "4");
    update(app, ModeSelected{AppMode::Classroom});
    c.elsewhere(app);
    update(app, ModeSelected{AppMode::Puzzle});
    EXPECT_EQ(toolbar_view(app).puzzle_number_text, "4");
    // Back in Puzzle mode, the fourth puzzle is shown afresh: its start position, its two move
    // entries and the board at its last position.
    EXPECT_EQ(app.puzzle_status, 0);
    EXPECT_EQ(app.positions.front(), *chess::Board::from_fen(promotion_puzzle().fen).board);
    EXPECT_EQ(app.move_texts.size(), 2u) << "Black's place and the set-up move";
    EXPECT_EQ(shown_position(app), app.positions.back());
  }
}

TEST(Selection, ASelectedPieceDoesNotOutliveItsPuzzle) {
  struct Case {
    const char* name;
    std::function<void(App&)> next_puzzle;
  };
  const Case cases[] = {
      {"Next", [](App& app) { update(app, Toolbar{toolbar_msg::NextPressed{}}); }},
      {"Redo", [](App& app) { update(app, Toolbar{toolbar_msg::RedoPressed{}}); }},
      {"Go", [](App& app) {
         update(app, Toolbar{toolbar_msg::PuzzleNumberEdited{"2"}});
         update(app, Toolbar{toolbar_msg::GoPressed{}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = window_app();
    // Two identical puzzles: a selection left from the first would pair with the next click on the
    // same board as a move.
    update(app, PuzzlesFound{std::vector<Puzzle>{opening_puzzle(), opening_puzzle()}});
    update(app, SquareClicked{sq("d7")});
    ASSERT_TRUE(app.selection_active);
    c.next_puzzle(app);
    EXPECT_FALSE(app.selection_active);
    EXPECT_FALSE(lit_squares(app).contains(sq("d7")));
    // The first click on the new puzzle picks up a piece; it is no move from the old square.
    update(app, SquareClicked{sq("e7")});
    EXPECT_TRUE(app.selection_active);
    EXPECT_EQ(app.selected_square, sq("e7"));
    // The status still asks Black to move, so the click picked up a piece and played nothing.
    EXPECT_EQ(app.status_text, tr(app.ui_lang, "black_to_move"));
  }
}

TEST(Selection, APuzzleIsSolvedByClicksWhateverSideTheEngineGameSet) {
  App app = window_app();
  update(app, ModeSelected{AppMode::Engine});
  update(app, PlayAsSelected{PlayAs::White});
  // Playing as White in Engine mode does not stop the clicks of the puzzle's Black solver.
  update(app, PuzzlesFound{std::vector<Puzzle>{opening_puzzle()}});  // the solver plays Black
  update(app, SquareClicked{sq("e7")});
  ASSERT_TRUE(app.selection_active);
  update(app, SquareClicked{sq("e5")});
  // Index 3 means the solver's move and the puzzle's reply were both played.
  EXPECT_EQ(app.puzzle_move_index, 3u);
  EXPECT_EQ(app.status_text, tr(app.ui_lang, "correct_move"));
}

TEST(EngineMode, RightBringsBackWhatLeftTookAndTheEngineOnItsTurnPlaysAtOnce) {
  App app = window_app();
  update(app, ModeSelected{AppMode::Engine});
  update(app, PlayAsSelected{PlayAs::White});
  engine_on(app);
  // Plays the user's move by two clicks, then feeds the engine's reply as a report on the position
  // then shown.
  const auto play = [&](const char* from, const char* to, const char* reply) {
    update(app, SquareClicked{sq(from)});
    update(app, SquareClicked{sq(to)});
    update(app, EngineAnalysis{EngineOutput{"0.20", reply, {std::string("0.20 | ") + reply}, shown_fen(app)}});
  };
  play("e2", "e4", "e7e5");
  play("g1", "f3", "b8c6");
  ASSERT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
  // Four moves: whole holds five boards.
  const std::vector<chess::Board> whole = app.positions;

  // Left steps back a whole move, from five boards to three, leaving White to move.
  update(app, EventOccurred{event::KeyPressed{event::Key::ArrowLeft}});
  EXPECT_EQ(app.positions.size(), 3u) << "a whole move back: White to move";
  update(app, EventOccurred{event::KeyPressed{event::Key::ArrowLeft}});
  EXPECT_EQ(app.positions.size(), 1u);
  // Right steps forward a whole move: the user's move and the engine's reply return together.
  update(app, EventOccurred{event::KeyPressed{event::Key::ArrowRight}});
  EXPECT_EQ(app.positions.size(), 3u) << "the engine's reply comes back with the move";
  // Its report on this position does not replace the game's moves still ahead.
  update(app, EngineAnalysis{EngineOutput{"0.10", "d2d4", {"0.10 | d2d4"}, shown_fen(app)}});
  // The two plies still ahead stay to be stepped forward, and the report's d2d4 is not played.
  EXPECT_EQ(app.positions_redo.size(), 2u);
  update(app, EventOccurred{event::KeyPressed{event::Key::ArrowRight}});
  EXPECT_EQ(app.positions, whole) << "the whole game is back";

  // At a ply where the engine is to move and the game goes on, it plays at once: another move than
  // the game's keeps the game's moves as a side line.
  update(app, GoToPly{1});
  // After 1. e4 the engine is to move: its report is played at once, and c5 replaces the moves
  // ahead.
  update(app, EngineAnalysis{EngineOutput{"-0.10", "c7c5", {"-0.10 | c7c5"}, shown_fen(app)}});
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4", "c5"}));
  EXPECT_TRUE(app.positions_redo.empty());
  // The old line is kept as a side line under ply 1, written with the two spaces the app puts
  // between a move pair.
  EXPECT_EQ(app.move_variations.at(1), "1...e5 2. Nf3  Nc6");
  update(app, Toolbar{toolbar_msg::MainLinePressed{}});
  EXPECT_EQ(app.positions, whole) << "Main Line brings the game back";
  EXPECT_EQ(app.move_variations.at(1), "1...c5") << "with the engine's move as a side line";
}

// The saved notice is in the language it was given in; changing the language clears it, and the
// next save gives it in the new language.
TEST(SettingsStatus, GoesWhenTheLanguageChanges) {
  App app = window_app();
  update(app, SettingsPage{settings_msg::SaveSettings{}});
  ASSERT_EQ(app.settings_tab.settings_status, tr(Language::English, "settings_saved"));
  update(app, SettingsPage{settings_msg::LanguageSelected{Language::English, Language::Spanish}});
  EXPECT_EQ(app.settings_tab.settings_status, "");
  update(app, SettingsPage{settings_msg::SaveSettings{}});
  EXPECT_EQ(app.settings_tab.settings_status, tr(Language::Spanish, "settings_saved"));
}

TEST(VariationMarker, AfterMainLineNoneStandsUnderTheMoveItNames) {
  App app = window_app();
  app.mode = AppMode::Classroom;
  update(app, PgnLineChanged{"1. e4 e5 2. Nf3 Nc6 *"});
  update(app, AnalyzePgnLine{});
  update(app, GoToPly{1});
  // c5 at ply 1 leaves the pasted line for a side line.
  update(app, PlaySanMove{"c5"});
  const auto marker_at = [&](std::uint32_t ply) -> std::optional<std::string> {
    for (const MoveRowView& row : notation_view(app).rows)
      for (const auto& e : {row.white, row.black})
        if (e && e->ply == ply) return e->variation;
    return std::nullopt;
  };
  ASSERT_EQ(marker_at(1), "↳ 1...e5 2. Nf3  Nc6") << "under the side line's move";
  update(app, Toolbar{toolbar_msg::MainLinePressed{}});
  // Main Line brings back all four moves of the pasted line.
  ASSERT_EQ(app.san_moves.size(), 4u);
  // 1...e5 is the main line's move itself: what stands under it is the line played instead.
  EXPECT_EQ(marker_at(1), "↳ 1...c5");
}

TEST(PlayerBars, TheNamesAndTheResultGoWithTheirGame) {
  App app = window_app();
  // A library game with a result, so names and result can be seen to come and go together.
  update(app, GamesLoaded{parse_pgn_games("[White \"Tal, M.\"]\n[Black \"Botvinnik, M.\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n")});
  update(app, ExplorerGameSelected{0});
  ASSERT_EQ(app.white_name, "Tal, M.");
  update(app, StepForward{});
  EXPECT_EQ(app.white_name, "Tal, M.") << "stepping through the game keeps them";
  // A library index past the loaded games loads nothing: the names stay those of the game shown.
  update(app, ExplorerGameSelected{5});
  EXPECT_EQ(app.white_name, "Tal, M.");
  update(app, Toolbar{toolbar_msg::ResetPressed{}});
  // Reset returns the bars to the default names and the result to "*".
  EXPECT_EQ(app.white_name, "White Player");
  EXPECT_EQ(app.black_name, "Black Player");
  EXPECT_EQ(app.game_result, "*");
}

TEST(PlayerBars, APastedGamesNamesStandWhileTheRecordIsWithinItsMoves) {
  App app = window_app();
  // A pasted game with tags shows its names and result while the board is on its own moves.
  update(app, PgnLineChanged{"[White \"Tal, M.\"]\n[Black \"Botvinnik, M.\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0"});
  update(app, AnalyzePgnLine{});
  ASSERT_EQ(app.white_name, "Tal, M.");
  struct Step {
    Message message;
    bool loaded_names;
  };
  // Each step states whether the loaded names must still show, so the bars follow the record move
  // by move.
  const Step steps[] = {
      {GoToPly{1}, true},
      {PlaySanMove{"c5"}, false},  // 1...c5: the record left the game
      {GoToPly{0}, false},         // the moves ahead are still not the game's
      {Toolbar{toolbar_msg::MainLinePressed{}}, true},
      {PlaySanMove{"Nc6"}, false},  // past its last move
      {StepBack{}, false},          // the move is still ahead: the record is not the game's
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    update(app, Message(steps[i].message));
    EXPECT_EQ(app.white_name, steps[i].loaded_names ? "Tal, M." : "White Player");
    EXPECT_EQ(app.black_name, steps[i].loaded_names ? "Botvinnik, M." : "Black Player");
    EXPECT_EQ(app.game_result, steps[i].loaded_names ? "1-0" : "*");
  }
}
