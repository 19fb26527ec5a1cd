// Walking the history through update: Main Line back from a side line, and the last-move highlight
// after takebacks, steps and jumps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/board/board_helpers.h"
#include "app/board/board_view.h"
#include "app/update.h"
#include "board_test_support.h"
#include "runtime/bounded_channel.h"

using namespace msg;

namespace {

// A line with an en-passant capture (3. exd6), whose display text reads "exd6 e.p.".
constexpr const char* en_passant_line = "1. e4 Nf6 2. e5 d5 3. exd6 exd6 4. Nf3 Nc6 *";

// The typed line goes through PgnLineChanged and then AnalyzePgnLine; the explorer is switched off
// first, so analysing the line looks nothing up. The line's plies then wait ahead in
// positions_redo.
App classroom_with_line(const char* line) {
  App app = board_test_app();
  app.explorer_online = false;
  update(app, PgnLineChanged{line});
  update(app, AnalyzePgnLine{});
  return app;
}

}  // namespace

TEST(MainLine, BackFromASideLineTheBoardEngineAndNotationStandOnTheLinesLastPosition) {
  App app = classroom_with_line(en_passant_line);
  // The line has four full moves, so eight plies wait ahead of the start position.
  ASSERT_EQ(app.positions_redo.size(), 8u);
  update(app, GoToPly{8});
  const chess::Board last = app.positions.back();
  ASSERT_EQ(app.move_texts[4], "exd6 e.p.");
  // From ply 2, playing 2. d4 in place of 2. e5 leaves the analysed line. saved_main_game tells
  // that the main line was kept to come back to.
  update(app, GoToPly{2});
  update(app, PlaySanMove{"d4"});  // leaves the line; the main line is kept
  ASSERT_TRUE(app.saved_main_game);

  // A running engine with a fresh channel lets the test see which position Main Line sends to the
  // engine (engine_sent_fen).
  app.engine_stopped = false;
  app.engine_channel = std::make_shared<runtime::BoundedChannel<std::string>>(8);
  update(app, Toolbar{toolbar_msg::MainLinePressed{}});
  EXPECT_EQ(app.positions.size(), 9u);
  EXPECT_EQ(app.positions.back(), last);
  EXPECT_EQ(app.game.board(), last);
  EXPECT_EQ(app.game.ply_count(), 8u);
  EXPECT_EQ(shown_position(app), last);
  EXPECT_EQ(app.move_texts.size(), 8u);
  EXPECT_EQ(app.engine_sent_fen, fix_fen_en_passant(last.fen()));
  // The line's last move is 4...Nc6, played from b8 to c6, so that is the highlight wanted after
  // the return.
  EXPECT_EQ(app.last_move_from, sq("b8"));
  EXPECT_EQ(app.last_move_to, sq("c6"));
}

// Each case plays its moves from the start as White, then runs one action. The highlight must be
// the move that led to the position now shown. In the takeback case, TakebackPressed goes from
// four plies back to two, so 1...c5 is the last move left.
TEST(LastMoveHighlight, IsAlwaysTheMoveThatLedToTheShownPosition) {
  struct Case {
    const char* name;
    AppMode mode;
    std::vector<const char*> sans;
    std::function<void(App&)> act;
    const char* from;  // nullptr: no highlight
    const char* to;
  };
  // Wraps a single message as an action, so the simpler cases need no lambda of their own.
  const auto message = [](Message m) { return [m](App& app) { update(app, m); }; };
  const Case cases[] = {
      {"takeback against the engine: two plies back to c7-c5", AppMode::Engine, {"e4", "c5", "Nf3", "Nc6"},
       message(Toolbar{toolbar_msg::TakebackPressed{}}), "c7", "c5"},
      {"one step back in Classroom", AppMode::Classroom, {"e4", "e5", "Nf3"}, message(StepBack{}), "e7", "e5"},
      {"one step back to a castling", AppMode::Classroom, {"e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5", "O-O", "Nf6"},
       message(StepBack{}), "e1", "g1"},
      {"back and forward again", AppMode::Classroom, {"e4", "e5", "Nf3"},
       [](App& app) {
         // From ply 3, two steps back reach ply 1 and one step forward reaches ply 2, the position
         // after 1...e5, so e7-e5 is wanted.
         update(app, StepBack{});
         update(app, StepBack{});
         update(app, StepForward{});
       },
       "e7", "e5"},
      {"a jump to the first move", AppMode::Classroom, {"e4", "e5", "Nf3"}, message(GoToPly{1}), "e2", "e4"},
      {"a jump to the start", AppMode::Classroom, {"e4", "e5", "Nf3"}, message(GoToPly{0}), nullptr, nullptr},
  };
  // Each case starts from a fresh app, so no highlight carries over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = board_test_app();
    app.explorer_online = false;
    app.mode = c.mode;
    app.play_as = PlayAs::White;
    app.user_side = chess::Color::White;
    for (const char* san : c.sans) update(app, PlaySanMove{san});
    ASSERT_EQ(app.move_texts.size(), c.sans.size());
    c.act(app);
    // A null square in the table means no highlight: at ply 0 no move led to the shown position,
    // so both squares must be nullopt.
    EXPECT_EQ(app.last_move_from, c.from ? std::optional<SquareIndex>(sq(c.from)) : std::nullopt);
    EXPECT_EQ(app.last_move_to, c.to ? std::optional<SquareIndex>(sq(c.to)) : std::nullopt);
  }
}
