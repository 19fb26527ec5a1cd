// Back in Puzzle mode after another mode, the puzzle stands where the player left it: its moves,
// its status and its status line, with the board and the notation on that position.
#include <gtest/gtest.h>

#include <functional>

#include "app/side/notation_view.h"
#include "app/update.h"
#include "board_test_support.h"
#include "services/i18n/lang.h"

using namespace msg;

namespace {

// Starts from the board test app with the explorer off and auto_load_next set as asked, then hands
// it the opening puzzle and the scholar's mate puzzle as found puzzles, in that order.
App solving_app(bool auto_load) {
  App app = board_test_app();
  app.explorer_online = false;
  app.settings_tab.config.auto_load_next = auto_load;
  update(app, PuzzlesFound{std::vector<Puzzle>{opening_puzzle(), scholars_mate_puzzle()}});
  return app;
}

// Plays one move as a player does on the board: a click on the from square, then one on the to
// square.
void click_move(App& app, const char* from, const char* to) {
  update(app, SquareClicked{sq(from)});
  update(app, SquareClicked{sq(to)});
}

// What makes up where a puzzle stands, held by value so later updates to the app cannot change it.
struct Stand {
  std::vector<chess::Board> positions;
  std::vector<std::string> move_texts;
  std::uint32_t move_index;
  std::uint8_t status;
  std::string status_text;
};

Stand stand_of(const App& app) {
  return {app.positions, app.move_texts, app.puzzle_move_index, app.puzzle_status, app.status_text};
}

void expect_stands_as(const App& app, const Stand& before) {
  EXPECT_EQ(app.mode, AppMode::Puzzle);
  EXPECT_EQ(app.positions, before.positions);
  EXPECT_EQ(app.move_texts, before.move_texts);
  EXPECT_EQ(app.puzzle_move_index, before.move_index);
  EXPECT_EQ(app.puzzle_status, before.status);
  EXPECT_EQ(app.status_text, before.status_text);
  // The drawn board and the game's board must both be back on the last kept position, not on
  // whatever the other mode left.
  EXPECT_EQ(app.puzzle_board, app.positions.back());
  EXPECT_EQ(app.game.board(), app.positions.back());
  EXPECT_EQ(NotationInputs::of(app).move_texts, before.move_texts);
  expect_history_in_step(app);
}

}  // namespace

TEST(PuzzleProgress, BackInPuzzleModeThePuzzleStandsWhereItWasLeft) {
  struct Case {
    const char* name;
    bool auto_load;
    std::function<void(App&)> solve;
  };
  // Auto-load is off in the solved case, so solving does not move on to the second puzzle and the
  // solved one is what is left.
  const Case cases[] = {
      {"half solved", true, [](App& app) { click_move(app, "e7", "e5"); }},
      {"solved, the next one not loaded", false, [](App& app) {
         click_move(app, "e7", "e5");
         click_move(app, "b8", "c6");
       }},
      {"a wrong move", true, [](App& app) {
         click_move(app, "e7", "e5");
         click_move(app, "a7", "a6");
       }},
  };
  const std::function<void(App&)> elsewhere[] = {
      [](App& app) { update(app, ModeSelected{AppMode::Classroom}); update(app, PlaySanMove{"d4"}); },
      [](App& app) { update(app, ModeSelected{AppMode::Engine}); update(app, ResetBoard{}); },
      [](App& app) { update(app, ModeSelected{AppMode::Training}); },
      [](App& app) { update(app, ModeSelected{AppMode::Course}); },
  };
  for (const Case& c : cases) {
    for (const auto& away : elsewhere) {
      SCOPED_TRACE(c.name);
      App app = solving_app(c.auto_load);
      c.solve(app);
      const Stand before = stand_of(app);
      // Guards that each case has put more than one move in the notation, so there is progress
      // that could be lost.
      ASSERT_GT(before.move_texts.size(), 1u);
      away(app);
      // Proves the other mode really changed the line, so a match after coming back can only come
      // from the kept stand.
      ASSERT_NE(app.positions, before.positions);
      update(app, ModeSelected{AppMode::Puzzle});
      expect_stands_as(app, before);
    }
  }
}

TEST(PuzzleProgress, TheLeftPuzzleGoesOnFromWhereItStood) {
  App app = solving_app(false);
  click_move(app, "e7", "e5");
  update(app, ModeSelected{AppMode::Classroom});
  update(app, ModeSelected{AppMode::Puzzle});
  // One correct move of the two leaves the status at 0; the second correct move, played after
  // returning, must still finish the puzzle with status 1.
  ASSERT_EQ(app.puzzle_status, 0);
  click_move(app, "b8", "c6");
  EXPECT_EQ(app.puzzle_status, 1);
  EXPECT_EQ(app.status_text, tr(Language::English, "correct_puzzle"));
}

// Only the language changes while away, through a loaded settings record; the status line must
// come back in the new language, not as the stored English text.
TEST(PuzzleProgress, TheStatusLineComesBackInTheLanguageNowChosen) {
  App app = solving_app(true);
  click_move(app, "e7", "e5");
  ASSERT_EQ(app.status_text, tr(Language::English, "correct_move"));
  update(app, ModeSelected{AppMode::Classroom});
  PellumarConfig record = app.settings_tab.config;
  record.lang = Language::Chinese;
  update(app, SettingsLoaded{record, 0});
  update(app, ModeSelected{AppMode::Puzzle});
  EXPECT_EQ(app.status_text, tr(Language::Chinese, "correct_move"));
}

// Loading the next puzzle while away replaces the half-solved one: coming back shows the second
// puzzle at move index 1, starting from its own FEN.
TEST(PuzzleProgress, AnotherPuzzleIsNotTheOneLeft) {
  App app = solving_app(true);
  click_move(app, "e7", "e5");
  update(app, ModeSelected{AppMode::Classroom});
  update(app, NextPuzzle{});  // loads the next puzzle, in Puzzle mode
  ASSERT_EQ(app.puzzle_index, 1u);
  update(app, ModeSelected{AppMode::Classroom});
  update(app, ModeSelected{AppMode::Puzzle});
  EXPECT_EQ(app.puzzle_index, 1u);
  EXPECT_EQ(app.puzzle_move_index, 1u);
  EXPECT_EQ(app.positions.front(), *chess::Board::from_fen(scholars_mate_puzzle().fen).board);
}
