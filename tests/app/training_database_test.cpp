// Training against the PGN database of the settings: loaded at start-up, reloaded only when its
// path changes, shown as arrows, replying for its side and refusing moves it does not know.
#include <gtest/gtest.h>

#include "app/board/board_view.h"
#include "app/shell/theme.h"
#include "engine_app_support.h"
#include "services/settings/settings.h"

using namespace msg;

namespace {

const std::string database = std::string(TALVORIC_FIXTURES) + "/pgn/explorer_three.pgn";

bool loads_games(const Task& task) {
  for (const auto& effect : task.effects)
    if (const auto* async = std::get_if<Task::Async>(&effect)) {
      const auto answer = async->run();
      if (answer && std::holds_alternative<GamesLoaded>(*answer)) return true;
    }
  return false;
}

std::string status_line(const App& app) { return board_view(app, theme(app), 40).status_line; }

}  // namespace

TEST(TrainingDatabase, StartupLoadsTheConfiguredDatabaseAndTrainingPlaysFromIt) {
  App app;
  app.settings_tab.config.pgn_database_path = database;
  app.explorer_online = false;  // the local database, not the online explorer
  LoopHarness harness(app, /*with_subscriptions=*/false);
  harness.dispatch(Startup{});
  ASSERT_TRUE(harness.run_until_quiet());
  ASSERT_EQ(app.loaded_games.size(), 3u);
  EXPECT_EQ(app.reference_games.size(), 3u);

  // The user plays Black: the database opens with its most played move, 1.e4.
  harness.dispatch(ModeSelected{AppMode::Training});
  harness.dispatch(PlayAsSelected{PlayAs::Black});
  ASSERT_TRUE(harness.run_until_quiet());
  ASSERT_EQ(app.san_moves, std::vector<std::string>{"e4"});
  // Its answers to 1.e4 are drawn as arrows: e5 and Nc6.
  EXPECT_EQ(app.pgn_arrows.size(), 2u);
  EXPECT_NE(std::find(app.pgn_arrows.begin(), app.pgn_arrows.end(), arrow("e7", "e5")), app.pgn_arrows.end());

  // A move the database never played is refused, and the status line says so.
  harness.dispatch(SquareClicked{sq("d7")});
  harness.dispatch(SquareClicked{sq("d5")});
  ASSERT_TRUE(harness.run_until_quiet());
  EXPECT_EQ(app.san_moves.size(), 1u);
  EXPECT_EQ(status_line(app), "Move not in PGN database!");

  // A database move is accepted and answered.
  harness.dispatch(SquareClicked{sq("e7")});
  harness.dispatch(SquareClicked{sq("e5")});
  ASSERT_TRUE(harness.run_until_quiet());
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5", "Nf3"}));
  EXPECT_EQ(status_line(app), "Correct!");
}

TEST(TrainingDatabase, SettingsReloadTheDatabaseOnlyWhenItsPathChanges) {
  save_settings(default_settings());
  App app;
  app.settings_tab.config = load_settings();
  PellumarConfig with_database = app.settings_tab.config;
  with_database.pgn_database_path = database;

  EXPECT_TRUE(loads_games(update(app, SettingsLoaded{with_database}))) << "a new database";
  with_database.play_sound = !with_database.play_sound;
  EXPECT_FALSE(loads_games(update(app, SettingsLoaded{with_database}))) << "a toggle";
  EXPECT_FALSE(loads_games(update(app, SettingsPage{settings_msg::EnginePathChanged{"/usr/games/st"}})));
  with_database.pgn_database_path = std::string(TALVORIC_FIXTURES) + "/pgn/collection.pgn";
  EXPECT_TRUE(loads_games(update(app, SettingsLoaded{with_database}))) << "another database";
  with_database.pgn_database_path.reset();
  EXPECT_FALSE(loads_games(update(app, SettingsLoaded{with_database}))) << "no database";
}

TEST(RefusedMoves, EveryModeShowsWhyOnTheStatusLine) {
  struct Case {
    const char* name;
    AppMode mode;
    const char* from;
    const char* to;
    const char* status;
  };
  const Case cases[] = {
      {"Training, not in the database", AppMode::Training, "a2", "a4", "Move not in PGN database!"},
      {"Course, not in the book", AppMode::Course, "a2", "a4", "Not in Book!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    app.mode = c.mode;
    app.play_as = PlayAs::Both;
    set_position(app, start_fen);
    app.pgn_arrows = {arrow("e2", "e4")};
    app.book_moves = {{"e2e4", 10}};
    update(app, SquareClicked{sq(c.from)});
    update(app, SquareClicked{sq(c.to)});
    EXPECT_EQ(app.positions.size(), 1u);
    EXPECT_EQ(status_line(app), c.status);
  }
}

// Entering Classroom or Training with the local database, from any mode, the database's moves of
// the position are its arrows at once, and in Training the user may play them.
TEST(TrainingDatabase, EnteringAModeShowsTheDatabaseMovesAtOnce) {
  struct Case {
    const char* name;
    AppMode before;
    AppMode mode;
  };
  const Case cases[] = {
      {"Training from Puzzle", AppMode::Puzzle, AppMode::Training},
      {"Training from Classroom", AppMode::Classroom, AppMode::Training},
      {"Training from Engine", AppMode::Engine, AppMode::Training},
      {"Classroom from Training", AppMode::Training, AppMode::Classroom},
      {"Classroom from Course", AppMode::Course, AppMode::Classroom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    app.settings_tab.config.pgn_database_path = database;
    app.explorer_online = false;
    LoopHarness harness(app, /*with_subscriptions=*/false);
    harness.dispatch(Startup{});
    ASSERT_TRUE(harness.run_until_quiet());  // the database loaded
    harness.dispatch(PlayAsSelected{PlayAs::Both});
    harness.dispatch(ModeSelected{c.before});
    harness.dispatch(ModeSelected{c.mode});
    ASSERT_TRUE(harness.run_until_quiet());
    // The start position: 1.e4 and 1.d4, listed and drawn.
    EXPECT_EQ(app.explorer_rows.size(), 2u);
    EXPECT_EQ(app.pgn_arrows.size(), 2u);
    EXPECT_NE(std::find(app.pgn_arrows.begin(), app.pgn_arrows.end(), arrow("e2", "e4")), app.pgn_arrows.end());
    if (c.mode != AppMode::Training) continue;
    harness.dispatch(SquareClicked{sq("e2")});
    harness.dispatch(SquareClicked{sq("e4")});
    ASSERT_TRUE(harness.run_until_quiet());
    EXPECT_EQ(app.san_moves, std::vector<std::string>{"e4"});
    EXPECT_EQ(status_line(app), "Correct!");
  }
}
