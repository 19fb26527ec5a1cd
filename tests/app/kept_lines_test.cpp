// The record keeps what the user explored, through the window's messages: a loaded game comes back
// whole with Main Line (its side lines and comments with it) and the line played off it stays as a
// side line; a review's stored main line keeps the line it replaces; the engine on its turn plays at
// once over moves ahead and keeps them as a side line; the user's moves in Training and Course keep
// them too; the loaded game's opening comment stands above that game only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/side/notation_view.h"
#include "app/update.h"
#include "board_test_support.h"
#include "engine_app_support.h"
#include "record_lines.h"
#include "services/pgn/pgn.h"

using namespace msg;

namespace {

// The game of the report: an opening comment, a comment on 1. e4, a side line with its own comment.
constexpr const char* commented_game =
    "[Event \"Club\"]\n[White \"Keres, P.\"]\n[Black \"Smyslov, V.\"]\n[Result \"1-0\"]\n\n"
    "{Intro} 1. e4 {King pawn} e5 2. Nf3 (2. f4 {Gambit} exf4 3. Bc4) 2... Nc6 3. Bb5 a6 4. Ba4 1-0\n";

const std::vector<std::string> commented_main = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4"};

App quiet_app() {
  App app = board_test_app();
  app.explorer_online = false;
  app.settings_tab.config.play_sound = false;
  return app;
}

// The library's first game on the board, at its start with every move ahead.
App loaded_app(const char* pgn = commented_game) {
  App app = quiet_app();
  update(app, GamesLoaded{parse_pgn_games(pgn)});
  update(app, ExplorerGameSelected{0});
  return app;
}

void play(App& app, const std::vector<std::string>& sans) {
  for (const std::string& san : sans) update(app, PlaySanMove{san});
}

std::vector<std::string> record_sans(const App& app) {
  std::vector<std::string> sans = app.san_moves;
  sans.insert(sans.end(), app.san_moves_redo.rbegin(), app.san_moves_redo.rend());
  return sans;
}

// The positions of a line played from the start.
record_lines::Line line_of(const std::vector<std::string>& sans) {
  record_lines::Line line{chess::Board::start()};
  for (const std::string& san : sans) line.push_back(*line.back().make_move(*chess::parse_san(line.back(), san)));
  return line;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(KeptLines, MainLineBringsBackALoadedGameWholeAndKeepsTheLinePlayedOffIt) {
  const App loaded = loaded_app();
  ASSERT_EQ(record_sans(loaded), commented_main);
  ASSERT_EQ(loaded.move_variations.size(), 1u);
  const std::string gambit = loaded.move_variations.at(2);
  ASSERT_EQ(gambit, "2. f4 {Gambit} exf4 3. Bc4");
  ASSERT_EQ(loaded.move_annotations, (std::map<std::uint32_t, std::string>{{0, "King pawn"}}));

  struct Case {
    const char* name;
    std::uint32_t from_ply;
    std::vector<std::string> played;
    std::map<std::uint32_t, std::string> side_lines_after;  // of the game brought back
  };
  const Case cases[] = {
      {"a game started over it from the start", 0, {"d4", "d5", "c4", "e6"}, {{0, "1. d4  d5 2. c4  e6"}, {2, gambit}}},
      {"another first move for Black", 1, {"c5", "Nf3"}, {{1, "1...c5 2. Nf3"}, {2, gambit}}},
      {"past the side line", 4, {"Bc4", "Nf6"}, {{2, gambit}, {4, "3. Bc4  Nf6"}}},
      // The side line's first move takes it up; Main Line finds it already there.
      {"into the side line", 2, {"f4"}, {{2, gambit}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = loaded;
    update(app, GoToPly{c.from_ply});
    play(app, c.played);
    ASSERT_TRUE(app.saved_main_game);
    update(app, Toolbar{toolbar_msg::MainLinePressed{}});
    EXPECT_EQ(app.status_text, "Main Game Restored!");
    EXPECT_EQ(app.san_moves, commented_main);
    EXPECT_TRUE(app.positions_redo.empty());
    EXPECT_EQ(app.move_annotations, loaded.move_annotations) << "its comments come back";
    EXPECT_EQ(app.move_variations, c.side_lines_after);
    EXPECT_EQ(app.start_note, "Intro");
    // What the notation shows under the moves.
    const NotationView v = notation_view(app);
    ASSERT_GE(v.rows.size(), 2u);
    EXPECT_EQ(v.rows[1].white->variation, "↳ " + gambit);
    EXPECT_EQ(v.rows[0].white->annotation, "King pawn");
    // Every line is still there: the game, its side line, the one played.
    const record_lines::Held held = record_lines::held_by(app);
    const std::vector<std::string> start(commented_main.begin(), commented_main.begin() + c.from_ply);
    EXPECT_TRUE(record_lines::holds(held, line_of(joined(start, c.played))));
    EXPECT_TRUE(record_lines::holds(held, line_of({"e4", "e5", "f4", "exf4", "Bc4"})));
  }
}

TEST(KeptLines, ASideLineTakenUpBringsItsMovesAheadAndItsComments) {
  App app = loaded_app();
  update(app, GoToPly{2});
  update(app, PlaySanMove{"f4"});
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5", "f4"}));
  EXPECT_EQ(record_sans(app), (std::vector<std::string>{"e4", "e5", "f4", "exf4", "Bc4"})) << "its moves wait ahead";
  EXPECT_EQ(app.move_annotations, (std::map<std::uint32_t, std::string>{{0, "King pawn"}, {2, "Gambit"}}));
  // The game's own line is the side line now, its comment on 1. e4 stays where the move stays.
  EXPECT_EQ(app.move_variations, (std::map<std::uint32_t, std::string>{{2, "2. Nf3  Nc6 3. Bb5  a6 4. Ba4"}}));
  update(app, StepForward{});
  EXPECT_EQ(app.san_moves.back(), "exf4");
}

TEST(KeptLines, ALineLeftKeepsTheSideLinesThatStoodOnIt) {
  App app = loaded_app();
  update(app, GoToPly{1});
  update(app, PlaySanMove{"c5"});
  // 2. f4 stood on the line left at 1...e5: it goes with that line, inside its text.
  EXPECT_EQ(app.move_variations,
            (std::map<std::uint32_t, std::string>{{1, "1...e5 2. Nf3 (2. f4 {Gambit} exf4 3. Bc4) 2...Nc6 3. Bb5  a6 4. Ba4"}}));
  // Taken up again, the line brings its side line back under 2. Nf3.
  update(app, GoToPly{1});
  update(app, PlaySanMove{"e5"});
  EXPECT_EQ(record_sans(app), commented_main);
  EXPECT_EQ(app.move_variations.at(1), "1...c5");
  EXPECT_EQ(app.move_variations.at(2), "2. f4 {Gambit} exf4 3. Bc4");
}

// The opening comment belongs to the loaded game: not above a game started over it, back with it.
TEST(KeptLines, TheOpeningCommentStandsAboveItsOwnGameOnly) {
  App app = loaded_app();
  struct Step {
    const char* name;
    Message message;
    bool shown;
  };
  const Step steps[] = {
      {"loaded", StepForward{}, true},
      {"back at the start", GoToPly{0}, true},
      {"1. d4 over it", PlaySanMove{"d4"}, false},
      {"1. d4 stepped back over", StepBack{}, false},
      {"1. e4 takes the game up again", PlaySanMove{"e4"}, true},
      {"1...c5 off it", PlaySanMove{"c5"}, false},
      {"back to 1. e4", GoToPly{1}, false},
      {"1...e5 takes it up again", PlaySanMove{"e5"}, true},
      {"the start again", GoToPly{0}, true},
      {"1. Nf3 over it", PlaySanMove{"Nf3"}, false},
      {"Main Line", Toolbar{toolbar_msg::MainLinePressed{}}, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    update(app, Message(s.message));
    EXPECT_EQ(app.start_note, s.shown ? "Intro" : "");
    EXPECT_EQ(notation_view(app).start_note.value_or(""), s.shown ? "Intro" : "");
  }
}

// A library row past the list names no game: the board, its record and its mode stay as they are
// (a puzzle left without leaving Puzzle mode would keep its placeholder ply as a game's).
TEST(KeptLines, ALibraryRowThatNamesNoGameLeavesTheBoardAndItsModeAsTheyAre) {
  const AppMode modes[] = {AppMode::Puzzle, AppMode::Classroom, AppMode::Engine, AppMode::Training, AppMode::Course};
  for (AppMode mode : modes) {
    SCOPED_TRACE(static_cast<int>(mode));
    App app = loaded_app();
    update(app, PuzzlesFound{std::vector<Puzzle>{scholars_mate_puzzle()}});
    update(app, ModeSelected{mode});
    const std::vector<chess::Board> record = app.positions;
    const PanelTab tab = app.panel_tab;
    update(app, ExplorerGameSelected{static_cast<std::uint32_t>(app.loaded_games.size())});
    EXPECT_EQ(app.mode, mode);
    EXPECT_EQ(app.panel_tab, tab);
    EXPECT_EQ(app.positions, record);
  }
}

// A 12-move game, another 5th move, a review, another 4th move, Main Line: the reviewed line comes
// back, the 12-move game and the 4th move stay as its side lines. Stockfish reviews.
TEST(KeptLines, AReviewsStoredMainLineKeepsTheLinesItReplaces) {
  if (stockfish_missing()) GTEST_SKIP() << "stockfish is not installed";
  const std::vector<std::string> twelve = {"e4", "e5",  "Nf3", "Nc6", "Bb5", "a6",   "Ba4", "Nf6", "O-O",  "Be7",  "Re1", "b5",
                                           "Bb3", "d6", "c3",  "O-O", "h3",  "Nb8",  "d4",  "Nbd7", "c4",  "c6",   "cxb5", "axb5"};
  App app = quiet_app();
  app.mode = AppMode::Classroom;
  app.settings_tab.engine_path_input = stockfish_path;
  play(app, twelve);
  ASSERT_EQ(app.san_moves, twelve);
  update(app, GoToPly{8});
  play(app, {"Nc3"});  // another 5th move
  const std::vector<std::string> reviewed = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "Nc3"};
  ASSERT_EQ(app.san_moves, reviewed);

  {
    LoopHarness harness(app, /*with_subscriptions=*/false);
    harness.dispatch(ReviewGame{});
    ASSERT_TRUE(app.review_running);
    ASSERT_TRUE(harness.run_until([&] { return !app.review_running; }));
  }
  ASSERT_TRUE(app.status_text.starts_with("Review Complete!")) << app.status_text;
  const auto labels = app.move_annotations;
  ASSERT_EQ(labels.size(), reviewed.size());

  update(app, GoToPly{6});
  play(app, {"Bxc6", "dxc6"});  // another 4th move
  update(app, Toolbar{toolbar_msg::MainLinePressed{}});

  EXPECT_EQ(app.san_moves, reviewed) << "the reviewed line is the main line";
  EXPECT_EQ(app.move_annotations, labels) << "with its review";
  EXPECT_EQ(app.move_variations,
            (std::map<std::uint32_t, std::string>{
                {6, "4. Bxc6  dxc6"},
                {8, "5. O-O  Be7 6. Re1  b5 7. Bb3  d6 8. c3  O-O 9. h3  Nb8 10. d4  Nbd7 11. c4  c6 12. cxb5  axb5"}}));
  const record_lines::Held held = record_lines::held_by(app);
  EXPECT_TRUE(record_lines::holds(held, line_of(twelve))) << "the 12-move game is there";
  EXPECT_TRUE(record_lines::holds(held, line_of({"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Bxc6", "dxc6"})));
}

// Engine mode, moves ahead, the engine to move (the user took the other side): it plays at once.
// After 1. e4 d6 2. Qg4?? stockfish takes the queen at any depth.
TEST(KeptLines, TheEngineOnItsTurnPlaysAtOnceOverMovesAheadAndKeepsThemAsASideLine) {
  if (stockfish_missing()) GTEST_SKIP() << "stockfish is not installed";
  struct Case {
    const char* name;
    std::vector<std::string> line;
    std::vector<std::string> played_after;  // the record's line once the engine moved
    std::size_t ahead;                      // plies still ahead then
    std::map<std::uint32_t, std::string> side_lines;
  };
  const Case cases[] = {
      {"another move than the line's: the line is a side line", {"e4", "d6", "Qg4", "Nf6", "Qf4"},
       {"e4", "d6", "Qg4", "Bxg4"}, 0, {{3, "2...Nf6 3. Qf4"}}},
      {"the line's own next move: a step forward", {"e4", "d6", "Qg4", "Bxg4", "d3"},
       {"e4", "d6", "Qg4", "Bxg4", "d3"}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = quiet_app();
    app.engine_exe_path = stockfish_path;
    app.engine_go_limit = "depth 10";
    update(app, ModeSelected{AppMode::Engine});
    play(app, c.line);  // the user plays both sides
    update(app, GoToPly{3});
    ASSERT_EQ(app.positions_redo.size(), 2u);
    LoopHarness harness(app);
    harness.dispatch(StartEngine{});
    harness.dispatch(PlayAsSelected{PlayAs::White});
    ASSERT_TRUE(harness.run_until([&] { return app.positions.size() == 5; })) << "the engine did not play";
    EXPECT_EQ(record_sans(app), c.played_after);
    EXPECT_EQ(app.positions_redo.size(), c.ahead);
    EXPECT_EQ(app.move_variations, c.side_lines);
    EXPECT_EQ(app.last_move_to, sq("g4"));
    harness.dispatch(StopEngine{false});
    ASSERT_TRUE(harness.run_until_quiet());
    if (c.side_lines.empty()) continue;
    // Main Line brings the game's moves back, the engine's move beside them.
    harness.dispatch(PlayAsSelected{PlayAs::Both});
    harness.dispatch(Toolbar{toolbar_msg::MainLinePressed{}});
    EXPECT_EQ(app.san_moves, c.line);
    EXPECT_EQ(app.move_variations, (std::map<std::uint32_t, std::string>{{3, "2...Bxg4"}}));
  }
}

// The user's own move in Training and Course, with moves ahead, keeps them as a side line (the
// next move of the line only steps forward), as every other move does.
TEST(KeptLines, TheUsersMoveInTrainingAndCourseKeepsTheMovesAhead) {
  constexpr const char* book = "/usr/share/games/gnuchess/book.bin";
  struct Case {
    const char* name;
    AppMode mode;
    std::vector<std::string> line;
    std::string played;
  };
  const Case cases[] = {
      {"Training: a move of the database", AppMode::Training, {"e4", "c6", "d4"}, "e5"},
      {"Course: a move of the book", AppMode::Course, {"e4", "a6", "d4"}, "e5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mode == AppMode::Course && !std::filesystem::exists(book)) GTEST_SKIP() << "gnuchess-book is not installed";
    App app = quiet_app();
    app.mode = AppMode::Classroom;
    // The database: games that answer 1. e4 with 1...e5.
    update(app, GamesLoaded{parse_pgn_games("[Result \"*\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n\n[Result \"*\"]\n\n1. e4 e5 2. Bc4 *\n")});
    app.trainer_book_path = std::string(book);
    play(app, c.line);
    update(app, GoToPly{1});
    update(app, ModeSelected{c.mode});
    ASSERT_EQ(app.positions_redo.size(), 2u) << "moves ahead";
    const chess::Board before = app.game.board();
    const chess::Move move = *chess::parse_san(before, c.played);
    update(app, SquareClicked{move.from.index()});
    update(app, SquareClicked{move.to.index()});
    ASSERT_GE(app.san_moves.size(), 2u);
    EXPECT_EQ(app.san_moves[1], c.played);
    const std::vector<std::string> ahead(c.line.begin() + 1, c.line.end());
    EXPECT_TRUE(record_lines::holds(record_lines::held_by(app), line_of(c.line))) << "the line left is kept";
    EXPECT_EQ(app.move_variations.at(1), "1..." + ahead[0] + " 2. " + ahead[1]);
  }
}
