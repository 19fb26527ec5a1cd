// Takeback against the program: the user gets their own move back, not only the program's reply.
#include <gtest/gtest.h>

#include "engine_app_support.h"

using namespace msg;

TEST(Takeback, AgainstTheProgramStepsBackUntilTheUserIsToMove) {
  struct Case {
    const char* name;
    AppMode mode;
    PlayAs play_as;
    std::vector<std::string> line;
    std::size_t plies_left;
  };
  const Case cases[] = {
      {"Engine, user White, after the engine's reply", AppMode::Engine, PlayAs::White, {"e4", "e5"}, 0},
      {"Engine, user Black, after the engine's reply", AppMode::Engine, PlayAs::Black, {"e4", "e5", "Nf3"}, 1},
      {"Engine, user White, the reply not played yet", AppMode::Engine, PlayAs::White, {"e4"}, 0},
      {"Engine, user Black, the engine's first move", AppMode::Engine, PlayAs::Black, {"e4"}, 0},
      {"Training, user White, after the database reply", AppMode::Training, PlayAs::White, {"e4", "e5"}, 0},
      {"Training, user Black, after the database reply", AppMode::Training, PlayAs::Black, {"d4", "d5", "c4"}, 1},
      {"Engine, playing both sides", AppMode::Engine, PlayAs::Both, {"e4", "e5"}, 1},
      {"Classroom", AppMode::Classroom, PlayAs::White, {"e4", "e5"}, 1},
      {"Course, user White, after the book's reply", AppMode::Course, PlayAs::White, {"e4", "e5"}, 0},
      {"Course, user Black, after the book's reply", AppMode::Course, PlayAs::Black, {"e4", "e5", "Nf3"}, 1},
      {"Course, playing both sides", AppMode::Course, PlayAs::Both, {"e4", "e5"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    app.mode = c.mode;
    app.explorer_online = false;
    app.play_as = c.play_as;
    app.user_side = c.play_as == PlayAs::Black ? chess::Color::Black : chess::Color::White;
    set_position(app, start_fen);
    for (const std::string& san : c.line) ASSERT_TRUE(play_san(app, san));
    update(app, Toolbar{toolbar_msg::TakebackPressed{}});
    EXPECT_EQ(app.san_moves.size(), c.plies_left);
    EXPECT_EQ(app.positions.size(), c.plies_left + 1);
    EXPECT_EQ(app.san_moves_redo.size(), c.line.size() - c.plies_left);
    EXPECT_EQ(app.game.board(), app.positions.back());
  }
}
