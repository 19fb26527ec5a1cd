// Texts and badges that described an earlier state go when their cause changes: the status line
// after a language change, a mode change or a finished download, and review badges after the
// reviewed game has left the board.
#include <gtest/gtest.h>

#include <functional>

#include "app/board/board_view.h"
#include "app/explorer/explorer_game_index.h"
#include "app/setup/setup_editor.h"
#include "app/side/notation_view.h"
#include "app/update.h"
#include "board_test_support.h"
#include "services/i18n/lang.h"
#include "services/pgn/pgn.h"
#include "support/positions.h"

using namespace msg;

namespace {

// Puzzle mode with the solver playing Black after 1. e4: "Black to move".
App black_to_solve() {
  // Loading the opening puzzle sets the prompt for Black to move. The helper checks this so each
  // test starts from that status.
  App app = board_test_app();
  app.explorer_online = false;
  update(app, PuzzlesFound{std::vector<Puzzle>{opening_puzzle()}});
  EXPECT_EQ(app.status_text, tr(Language::English, "black_to_move"));
  return app;
}

}  // namespace

// The status line holds a translated text. A settings load with a new language must translate the
// current message again, both the prompt and a wrong-move reply.
TEST(StatusLine, PuzzleTextsFollowALanguageChange) {
  struct Case {
    const char* name;
    std::function<void(App&)> act;
    const char* key;
  };
  const Case cases[] = {
      {"the prompt", [](App&) {}, "black_to_move"},
      {"a wrong move",
       [](App& app) {
         // a7 to a6 is not the puzzle's answer, so the status becomes the wrong-move text for
         // Black.
         update(app, SquareClicked{sq("a7")});
         update(app, SquareClicked{sq("a6")});
       },
       "wrong_move_black_play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = black_to_solve();
    c.act(app);
    ASSERT_EQ(app.status_text, tr(Language::English, c.key));
    // A copy of the current config with only the language changed is fed back in as loaded
    // settings.
    PellumarConfig record = app.settings_tab.config;
    record.lang = Language::Spanish;
    update(app, SettingsLoaded{record, 0});
    // Identical texts in both languages would make this test pass without proving anything.
    EXPECT_NE(tr(Language::Spanish, c.key), tr(Language::English, c.key)) << "the fixture needs a translated text";
    EXPECT_EQ(app.status_text, tr(Language::Spanish, c.key));
  }
}

// Each case leaves the puzzle for a Classroom game with White to move. The Black-to-move prompt
// must be cleared rather than left describing the old puzzle.
TEST(StatusLine, ASideToMovePromptGoesWithThePuzzleItDescribed) {
  struct Case {
    const char* name;
    std::function<void(App&)> leave;
  };
  const Case cases[] = {
      {"a pasted line", [](App& app) {
         update(app, PgnLineChanged{"1. d4 d5 *"});
         update(app, AnalyzePgnLine{});
       }},
      {"a library game", [](App& app) {
         update(app, GamesLoaded{parse_pgn_games("[White \"A\"]\n[Black \"B\"]\n\n1. d4 d5 *\n")});
         update(app, ExplorerGameSelected{0});
       }},
      {"a set-up", [](App& app) {
         update(app, OpenSetup{});
         load_editor_fen(app.setup_editor, start_fen);
         update(app, SetupPage{setup_msg::ApplySetup{}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = black_to_solve();
    c.leave(app);
    ASSERT_EQ(app.mode, AppMode::Classroom);
    ASSERT_EQ(app.game.board().side_to_move(), chess::Color::White);
    EXPECT_EQ(app.status_text, "");
  }
}

// A cached explorer answer for the current FEN supplies a top game. Selecting index
// master_game_base returns a fetch command and shows the download text. Once the PGN arrives, its
// three plies wait on the redo stack and the text is cleared.
TEST(StatusLine, TheMasterGameDownloadTextGoesWhenTheGameHasLoaded) {
  App app = board_test_app();
  app.explorer_online = false;
  app.mode = AppMode::Classroom;
  LichessBookResponse answer;
  answer.top_games.push_back(LichessTopGame{"abcd1234", LichessPlayer{"Tal", 2700}, LichessPlayer{"Botvinnik", 2700},
                                            std::string("white"), 1960});
  app.explorer_cache[app.game.board().fen()] = answer;
  EXPECT_FALSE(update(app, ExplorerGameSelected{master_game_base}).empty()) << "the fetch";
  EXPECT_EQ(app.status_text, "Downloading Master Game...");
  update(app, MasterGameFetched{std::string("[White \"Tal\"]\n[Black \"Botvinnik\"]\n\n1. e4 e5 2. Nf3 *\n")});
  EXPECT_EQ(app.positions_redo.size(), 3u);
  EXPECT_EQ(app.status_text, "");
}

// After Reset, the report title shows "(*)" again instead of the loaded game's "1-0".
TEST(ReviewPanel, ResetDropsTheLoadedGamesResult) {
  App app = board_test_app();
  app.explorer_online = false;
  update(app, GamesLoaded{parse_pgn_games("[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n1. d4 d5 1-0\n")});
  update(app, ExplorerGameSelected{0});
  ASSERT_EQ(notation_view(app).summary->title, "📊 Pro Game Analysis Report (1-0)");
  update(app, Toolbar{toolbar_msg::ResetPressed{}});
  ASSERT_TRUE(notation_view(app).summary);
  EXPECT_EQ(notation_view(app).summary->title, "📊 Pro Game Analysis Report (*)");
}

// Review labels are attached by ply. GoToPly{1} shows the position after e4 with the Blunder
// badge. Every case ends with e4 as the last move again, so the badge can only disappear because a
// different game replaced the reviewed one.
TEST(ReviewBadges, GoWithTheReviewedGame) {
  struct Case {
    const char* name;
    std::function<void(App&)> next_game;  // ends with White's first move e4 on the board
  };
  const Case cases[] = {
      {"Reset", [](App& app) {
         update(app, Toolbar{toolbar_msg::ResetPressed{}});
         update(app, PlaySanMove{"e4"});
       }},
      {"a pasted line", [](App& app) {
         update(app, PgnLineChanged{"1. e4 c5 *"});
         update(app, AnalyzePgnLine{});
         // GoToPly{1} steps back so that White's e4 is the last move on the board, matching the
         // other cases.
         update(app, GoToPly{1});
       }},
      {"a set-up", [](App& app) {
         update(app, OpenSetup{});
         load_editor_fen(app.setup_editor, start_fen);
         update(app, SetupPage{setup_msg::ApplySetup{}});
         update(app, PlaySanMove{"e4"});
       }},
      {"a puzzle", [](App& app) { update(app, PuzzlesFound{std::vector<Puzzle>{opening_puzzle()}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = board_test_app();
    app.explorer_online = false;
    app.mode = AppMode::Classroom;
    update(app, PlaySanMove{"e4"});
    update(app, PlaySanMove{"e5"});
    ReviewResult review;
    review.labels = {{0, "Blunder"}, {1, "Best Move"}};
    review_shown_line(app, review);
    update(app, GoToPly{1});
    ASSERT_EQ(board_overlay(app, 40).badge.class_text, "Blunder") << "the reviewed game's badge";

    c.next_game(app);
    ASSERT_EQ(app.last_move_to, sq("e4"));
    EXPECT_EQ(board_overlay(app, 40).badge.class_text, std::nullopt);
  }
}
