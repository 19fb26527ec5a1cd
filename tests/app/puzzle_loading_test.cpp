#include "app/puzzles/puzzle_loading.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/board/board_helpers.h"
#include "app/board/board_view.h"
#include "app/pages/current_puzzle_view.h"
#include "app/shell/contrast.h"
#include "app/shell/theme.h"
#include "app/puzzles/puzzle_status_line.h"
#include "app/screen_state.h"
#include "app/update.h"
#include "board_test_support.h"
#include "services/files/data_folder.h"
#include "services/puzzles/favorites_db.h"
#include "services/i18n/lang.h"

using namespace msg;

TEST(LoadPuzzle, PlaysTheSetUpMoveAndPromptsTheSolverForBothSides) {
  struct Case {
    const char* name;
    Puzzle puzzle;
    std::vector<std::string> texts;
    std::size_t positions;
    const char* prompt;
    chess::Color side;
    const char* last_from;
    const char* last_to;
  };
  const Case cases[] = {
      {"white begins: one text, two positions", opening_puzzle(), {"e4"}, 2, "black_to_move", chess::Color::Black, "e2",
       "e4"},
      {"black begins: a placeholder ply first", scholars_mate_puzzle(), {"...", "Nf6"}, 3, "white_to_move",
       chess::Color::White, "g8", "f6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App app = board_test_app();
    app.explorer_online = false;
    app.mode = AppMode::Classroom;
    update(app, PlaySanMove{"d4"});
    app.move_annotations[0] = "old";
    stamp_annotations(app);
    app.move_variations[0] = "1. e4";
    stamp_variations(app);
    update(app, ArrowStarted{sq("a1")});
    update(app, ArrowFinished{sq("a2")});
    ASSERT_EQ(app.user_arrows.size(), 1u);
    app.engine_output_fen = shown_fen(app);  // a reading of the game's position
    app.engine_eval_text = "+0.3";
    app.engine_line_arrows[1] = Arrow{sq("g1"), sq("f3")};

    update(app, PuzzlesFound{std::vector<Puzzle>{c.puzzle}});
    EXPECT_EQ(app.move_texts, c.texts);
    EXPECT_EQ(app.san_moves, c.texts);
    ASSERT_EQ(app.positions.size(), c.positions);
    const chess::Board start = *chess::Board::from_fen(c.puzzle.fen).board;
    EXPECT_EQ(app.positions.front(), start);
    if (c.positions == 3) { EXPECT_EQ(app.positions[1], start); }
    EXPECT_EQ(app.positions.back(), app.puzzle_board);
    EXPECT_EQ(app.status_text, tr(Language::English, c.prompt));
    EXPECT_EQ(app.puzzle_side, c.side);
    EXPECT_EQ(app.puzzle_board.side_to_move(), c.side);
    EXPECT_EQ(app.puzzle_fen, fix_fen_en_passant(app.puzzle_board.fen()));
    EXPECT_EQ(app.last_move_from, sq(c.last_from));
    EXPECT_EQ(app.last_move_to, sq(c.last_to));
    EXPECT_EQ(app.puzzle_move_index, 1u);
    EXPECT_EQ(app.puzzle_status, 0);
    EXPECT_EQ(app.mode, AppMode::Puzzle);
    EXPECT_TRUE(app.move_annotations.empty());
    EXPECT_TRUE(app.move_variations.empty());
    EXPECT_TRUE(app.user_arrows.empty());
    EXPECT_TRUE(app.engine_eval_text.empty());
    EXPECT_FALSE(app.engine_line_arrows[1].has_value());
    // The game follows the puzzle, so that the board, the notation and the engine show one position.
    EXPECT_EQ(app.game.board(), app.puzzle_board);
    expect_history_in_step(app);
  }
}

TEST(LoadPuzzle, SendsTheNormalisedPositionToARunningEngine) {
  App app = board_test_app();
  app.puzzle_list = {opening_puzzle()};
  auto channel = std::make_shared<runtime::BoundedChannel<std::string>>(100);
  app.engine_channel = channel;
  app.engine_stopped = true;
  ASSERT_TRUE(load_puzzle(app, false));
  EXPECT_FALSE(channel->try_receive().has_value());  // engine off: nothing sent

  app.engine_stopped = false;
  ASSERT_TRUE(load_puzzle(app, false));
  EXPECT_EQ(channel->try_receive(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
}

// A puzzle that cannot be played is said in the error colour over a board that shows no puzzle: the
// one shown before is not this one, on the board or on the page.
TEST(LoadPuzzle, RefusesPuzzlesThatCannotBePlayedAsAFailureAndShowsNoOtherPuzzle) {
  struct Case {
    const char* name;
    Puzzle puzzle;
    const char* says;
  };
  const Case cases[] = {
      {"fen does not read", make_puzzle("bad1", "not a fen", "e2e4 e7e5"), "position does not read"},
      {"fen of nine ranks", make_puzzle("bad9", "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4 e7e5"),
       "position does not read"},
      {"no moves", make_puzzle("bad2", opening_puzzle().fen, "  "), "no moves"},
      {"illegal set-up move", make_puzzle("bad3", opening_puzzle().fen, "e2e5 e7e5"), "move 1 (e2e5)"},
      {"unreadable set-up move", make_puzzle("bad4", opening_puzzle().fen, "zz e7e5"), "move 1 (zz)"},
      {"illegal reply later in the line", make_puzzle("bad5", opening_puzzle().fen, "e2e4 e7e5 g1g3 b8c6"),
       "move 3 (g1g3)"},
      {"moves past a mate", back_rank_puzzle("b7b6 e1e8 h8h7"), "move 3 (h8h7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App app = board_test_app();
    app.puzzle_list = {opening_puzzle(), c.puzzle};
    ASSERT_TRUE(load_puzzle(app, false));
    const App before = app;

    EXPECT_FALSE(load_puzzle(app, true));
    EXPECT_EQ(app.puzzle_index, 1u);
    EXPECT_EQ(app.puzzle_number_text, "2");
    EXPECT_EQ(app.puzzle_status, 2);  // no moves on a puzzle that is not on the board
    EXPECT_NE(app.status_text.find(c.puzzle.puzzle_id), std::string::npos) << app.status_text;
    EXPECT_NE(app.status_text.find(c.says), std::string::npos) << app.status_text;
    EXPECT_TRUE(status_line_says_failure(app)) << "said in the error colour";
    EXPECT_EQ(app.puzzle_board, chess::Board::start());
    EXPECT_EQ(app.positions, std::vector<chess::Board>{chess::Board::start()});
    EXPECT_TRUE(app.move_texts.empty());
    EXPECT_NE(app.game_id, before.game_id) << "what described the puzzle before goes with it";
    EXPECT_EQ(app.puzzle_fen, c.puzzle.fen) << "the page shows this puzzle's own position text";
  }
}

TEST(LoadPuzzle, AnIndexOutsideTheListIsRefused) {
  App app = board_test_app();
  EXPECT_FALSE(load_puzzle(app, false));
  EXPECT_EQ(app.status_text, tr(Language::English, "no_puzzle"));
  EXPECT_EQ(app.puzzle_status, 2);
  EXPECT_EQ(app.positions.size(), 1u);
}

TEST(BumpPuzzleCounter, AdvancesTheIndexAndTheOneBasedNumber) {
  App app;
  app.puzzle_index = 4;
  bump_puzzle_counter(app);
  EXPECT_EQ(app.puzzle_index, 5u);
  EXPECT_EQ(app.puzzle_number_text, "6");
}

// The favourites live in plm.db of the per-user folder, copied from the template in the run folder.
TEST(ToggleFavorite, AddsThenRemovesInARealDatabaseAndRemovesEveryCopy) {
  App app = board_test_app();
  Puzzle puzzle = opening_puzzle();
  puzzle.puzzle_id = "fav-toggle-1";
  app.puzzle_list = {puzzle};

  ASSERT_FALSE(is_favorite_puzzle(puzzle.puzzle_id));
  toggle_favorite(app);
  EXPECT_TRUE(is_favorite_puzzle(puzzle.puzzle_id));
  toggle_favorite(app);
  EXPECT_FALSE(is_favorite_puzzle(puzzle.puzzle_id));
  EXPECT_TRUE(app.status_text.empty());

  {
    auto db = establish_connection();
    ASSERT_TRUE(db.has_value());
    ASSERT_TRUE(insert_favorite(*db, puzzle));
    ASSERT_TRUE(insert_favorite(*db, puzzle));
  }
  // Loaded again, the puzzle shows as a favourite: Unfav removes every copy.
  ASSERT_TRUE(load_puzzle(app, false));
  EXPECT_TRUE(app.puzzle_is_favorite);
  toggle_favorite(app);
  EXPECT_FALSE(is_favorite_puzzle(puzzle.puzzle_id));
  auto db = establish_connection();
  ASSERT_TRUE(db.has_value());
  const FavoriteLookup left = find_favorite(*db, puzzle.puzzle_id);
  EXPECT_TRUE(left.ok);
  EXPECT_FALSE(left.puzzle.has_value());
}

TEST(ToggleFavorite, ADatabaseThatCannotBeOpenedIsReportedAndNothingIsStored) {
  namespace fs = std::filesystem;
  const fs::path db_path = app_data_path("plm.db");
  std::error_code ec;
  fs::remove(db_path, ec);
  fs::create_directories(db_path);  // a folder where the database file should be
  App app = board_test_app();
  app.puzzle_list = {opening_puzzle()};
  toggle_favorite(app);
  // The database's words follow the fixed text, and the line is drawn in the error colour.
  EXPECT_EQ(app.status_text.rfind("Error saving new favorite: ", 0), 0u) << app.status_text;
  EXPECT_TRUE(status_line_says_failure(app));
  fs::remove_all(db_path, ec);
  EXPECT_FALSE(is_favorite_puzzle(opening_puzzle().puzzle_id));
}

// Through the messages: Next onto a puzzle whose position has nine ranks says so in the error colour,
// in a light and a dark theme, over a board that shows no puzzle; the current puzzle page shows that
// puzzle's own position text; no piece can be picked up; Next goes on to the next sound puzzle.
TEST(LoadPuzzle, NextOntoAPositionThatDoesNotReadSaysItAsAFailureOverNoOtherPuzzle) {
  const Puzzle nine_ranks =
      make_puzzle("nine", "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4 e7e5");
  for (const BoardTheme board_theme : {BoardTheme::Blue, BoardTheme::GreyDark}) {
    SCOPED_TRACE(static_cast<int>(board_theme));
    App app = board_test_app();
    app.settings_tab.board_theme = board_theme;
    update(app, PuzzlesFound{std::vector<Puzzle>{opening_puzzle(), nine_ranks, scholars_mate_puzzle()}});
    ASSERT_EQ(app.puzzle_status, 0);
    update(app, Toolbar{toolbar_msg::NextPressed{}});

    const AppTheme shown_theme = theme(app);
    const BoardView v = board_view(app, shown_theme, 40);
    for (const SquareView& s : v.squares)
      EXPECT_EQ(s.piece, chess::Board::start().piece_at(chess::Square(s.square))) << "square " << int(s.square);
    EXPECT_TRUE(v.overlay.best_move_arrow == std::nullopt);
    EXPECT_NE(v.status_line.find("Puzzle nine cannot be played"), std::string::npos) << v.status_line;
    EXPECT_EQ(v.status_colour, error_text_on(shown_theme, shown_theme.background));
    EXPECT_EQ(app.puzzle_number_text, "2");
    EXPECT_EQ(current_puzzle_view(app).fen, nine_ranks.fen);
    EXPECT_FALSE(app.last_move_from) << "no move of the puzzle before is lit";

    update(app, SquareClicked{sq("e2")});
    EXPECT_FALSE(app.selection_active) << "nothing to solve";

    update(app, Toolbar{toolbar_msg::NextPressed{}});
    EXPECT_EQ(app.puzzle_status, 0);
    EXPECT_EQ(app.puzzle_list[app.puzzle_index].puzzle_id, "mate1");
    EXPECT_FALSE(board_view(app, theme(app), 40).status_colour) << "the failure goes with the puzzle";
  }
}
