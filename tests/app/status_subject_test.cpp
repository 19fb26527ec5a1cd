// Status texts that speak of a move or a line go when that move or line is no longer shown: the
// praise of a move taken back, a review's result once the line changed.
#include <gtest/gtest.h>

#include "app/update.h"
#include "board_test_support.h"
#include "book_file_support.h"
#include "engine_app_support.h"

using namespace msg;

namespace {

const std::string three_game_database = std::string(TALVORIC_FIXTURES) + "/pgn/explorer_three.pgn";

void drag(LoopHarness& harness, const char* from, const char* to) {
  harness.dispatch(SquareClicked{sq(from)});
  harness.dispatch(SquareClicked{sq(to)});
  ASSERT_TRUE(harness.run_until_quiet());
}

}  // namespace

TEST(StatusSubject, TrainingsPraiseGoesWithTheMoveTakenBack) {
  App app;
  app.settings_tab.config.pgn_database_path = three_game_database;
  app.explorer_online = false;
  LoopHarness harness(app, /*with_subscriptions=*/false);
  harness.dispatch(Startup{});
  ASSERT_TRUE(harness.run_until_quiet());
  harness.dispatch(ModeSelected{AppMode::Training});
  harness.dispatch(PlayAsSelected{PlayAs::Black});
  ASSERT_TRUE(harness.run_until_quiet());
  drag(harness, "e7", "e5");
  ASSERT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5", "Nf3"}));
  ASSERT_EQ(app.status_text, "Correct!");  // the database's reply does not take it away

  harness.dispatch(StepBack{});  // the reply and the praised move, back to the user's turn
  ASSERT_TRUE(harness.run_until_quiet());
  ASSERT_EQ(app.san_moves, std::vector<std::string>{"e4"});
  EXPECT_EQ(app.status_text, "");
}

TEST(StatusSubject, CoursesPraiseStaysWhileItsMoveIsShown) {
  const auto book = write_book("praise.bin", {{key_after({}), "e2", "e4", 5},
                                              {key_after({"e4"}), "e7", "e5", 5},
                                              {key_after({"e4", "e5"}), "g1", "f3", 5},
                                              {key_after({"e4", "e5", "Nf3"}), "b8", "c6", 5},
                                              {key_after({"e4", "e5", "Nf3", "Nc6"}), "f1", "b5", 5}});
  App app = board_test_app();
  app.explorer_online = false;
  app.trainer_book_path = book.string();
  update(app, ModeSelected{AppMode::Course});
  update(app, PlayAsSelected{PlayAs::Black});
  ASSERT_EQ(app.san_moves, std::vector<std::string>{"e4"});
  update(app, SquareClicked{sq("e7")});
  update(app, SquareClicked{sq("e5")});
  ASSERT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5", "Nf3"}));
  ASSERT_EQ(app.status_text, "Correct Book Move!");

  update(app, GoToPly{2});  // the book's reply
  EXPECT_EQ(app.status_text, "Correct Book Move!") << "the praised move is still shown";
  update(app, GoToPly{1});  // the praised move
  EXPECT_EQ(app.status_text, "");
  update(app, GoToPly{2});
  EXPECT_EQ(app.status_text, "") << "a text gone does not come back";

  update(app, GoToPly{3});
  update(app, SquareClicked{sq("b8")});
  update(app, SquareClicked{sq("c6")});
  ASSERT_EQ(app.status_text, "Correct Book Move!");
  update(app, StepBack{});  // a takeback: the praised move goes with the book's reply
  EXPECT_EQ(app.move_texts.size(), 3u);
  EXPECT_EQ(app.status_text, "");
}

TEST(StatusSubject, AReviewsResultGoesWhenTheLineChanges) {
  struct Case {
    const char* name;
    std::function<void(App&)> act;
    bool stays;
  };
  const Case cases[] = {
      {"a step back", [](App& app) { update(app, StepBack{}); }, true},
      {"back and forward again", [](App& app) {
         update(app, StepBack{});
         update(app, PlaySanMove{"Nc6"});  // the next move of the line: only a step forward
       }, true},
      {"another move in its place", [](App& app) {
         update(app, StepBack{});
         update(app, PlaySanMove{"Nf6"});
       }, false},
      {"a move added", [](App& app) { update(app, PlaySanMove{"Bb5"}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = board_test_app();
    app.explorer_online = false;
    update(app, ModeSelected{AppMode::Classroom});
    for (const char* san : {"e4", "e5", "Nf3", "Nc6"}) update(app, PlaySanMove{san});
    ReviewResult result;
    for (std::uint32_t i = 0; i < 4; ++i) result.labels[i] = "Best Move";
    result.accuracy = {89.0f, 79.0f};
    review_shown_line(app, result);
    ASSERT_EQ(app.status_text, "Review Complete! White: 89.0% | Black: 79.0%");
    c.act(app);
    EXPECT_EQ(app.status_text.empty(), !c.stays) << app.status_text;
  }
}

// A refused move speaks of the position it was tried in: the text goes when the board shows
// another one, back or forward, and stays while that position is shown.
TEST(StatusSubject, ARefusalGoesWithThePositionItWasTriedIn) {
  const auto book = write_book("refusal.bin", {{key_after({}), "e2", "e4", 5},
                                               {key_after({"e4"}), "e7", "e5", 5},
                                               {key_after({"e4", "e5"}), "g1", "f3", 5}});
  struct Case {
    const char* name;
    AppMode mode;
    const char* refusal;
    Message act;
    bool stays;
  };
  const Case cases[] = {
      {"Course, a step back", AppMode::Course, "Not in Book!", StepBack{}, false},
      {"Course, a step forward", AppMode::Course, "Not in Book!", StepForward{}, false},
      {"Course, a click on an empty square", AppMode::Course, "Not in Book!", SquareClicked{sq("a4")}, true},
      {"Training, a step back", AppMode::Training, "Move not in PGN database!", StepBack{}, false},
      {"Training, a step forward", AppMode::Training, "Move not in PGN database!", StepForward{}, false},
      {"Training, a click on an empty square", AppMode::Training, "Move not in PGN database!", SquareClicked{sq("a4")},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = board_test_app();
    app.explorer_online = false;
    app.trainer_book_path = book.string();
    app.settings_tab.config.pgn_database_path = three_game_database;
    LoopHarness harness(app, /*with_subscriptions=*/false);
    harness.dispatch(Startup{});
    ASSERT_TRUE(harness.run_until_quiet());
    harness.dispatch(ModeSelected{c.mode});
    harness.dispatch(PlayAsSelected{PlayAs::Both});
    ASSERT_TRUE(harness.run_until_quiet());
    // 1. e4 e5, then back one ply: a move on each side of the position the refusal is made in.
    drag(harness, "e2", "e4");
    drag(harness, "e7", "e5");
    ASSERT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5"})) << app.status_text;
    harness.dispatch(StepBack{});
    ASSERT_TRUE(harness.run_until_quiet());
    ASSERT_EQ(app.san_moves, std::vector<std::string>{"e4"});
    drag(harness, "h7", "h6");  // in neither the book nor the database
    ASSERT_EQ(app.status_text, c.refusal);
    harness.dispatch(Message{c.act});
    ASSERT_TRUE(harness.run_until_quiet());
    EXPECT_EQ(app.status_text.empty(), !c.stays) << app.status_text;
  }
}
