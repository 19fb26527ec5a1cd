// The program's moves (the book's in Course, on entering the mode, after a side change or a reset)
// meet the moves still ahead as the user's moves do: the next move of that line only steps forward,
// any other keeps the line as a side line; the record stays one chain of legal moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/board/board_helpers.h"
#include "app/screen_state.h"
#include "app/update.h"
#include "board_test_support.h"
#include "book_file_support.h"
#include "services/i18n/move_text.h"
#include "services/pgn/pgn.h"

using namespace msg;

namespace {

// Every shown position and every ply ahead follows the one before by a legal move, and each ply's
// English text is that move's.
void expect_one_legal_chain(const App& app) {
  expect_history_in_step(app);
  std::vector<std::string> sans = app.san_moves;
  sans.insert(sans.end(), app.san_moves_redo.rbegin(), app.san_moves_redo.rend());
  ASSERT_EQ(sans.size() + 1, line_length(app));
  for (std::size_t i = 1; i < line_length(app); ++i) {
    const std::optional<chess::Move> move = move_between(line_position(app, i - 1), line_position(app, i));
    ASSERT_TRUE(move) << "no legal move leads to position " << i;
    EXPECT_EQ(sans[i - 1], move_display_text(line_position(app, i - 1), chess::to_uci(*move), Language::English))
        << "ply " << i;
  }
  EXPECT_EQ(app.game.board(), app.positions.back());
}

// The English texts of the whole line, in play order.
std::vector<std::string> whole_line(const App& app) {
  std::vector<std::string> sans = app.san_moves;
  sans.insert(sans.end(), app.san_moves_redo.rbegin(), app.san_moves_redo.rend());
  return sans;
}

App classroom_app(const std::filesystem::path& book) {
  App app = board_test_app();
  app.explorer_online = false;
  app.trainer_book_path = book.string();
  update(app, ModeSelected{AppMode::Classroom});
  return app;
}

void send_sans(App& app, std::initializer_list<const char*> sans) {
  for (const char* san : sans) update(app, PlaySanMove{san});
}

}  // namespace

TEST(ProgramMoves, EnteringCourseMeetsTheMovesAhead) {
  // The book answers 1. e4 with c5 or e5 and 1. d4 with d5; the user plays White.
  struct Case {
    const char* name;
    const char* book_reply;          // Black's answer to 1. e4 in the book
    std::vector<std::string> shown;  // the line shown after entering Course
    std::vector<std::string> ahead;  // the plies still ahead
    bool side_line;                  // the line ahead kept as a side line
  };
  const Case cases[] = {
      {"another move", "c7c5", {"e4", "c5"}, {}, true},
      {"the next move of the line", "e7e5", {"e4", "e5"}, {"Nf3"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply(c.book_reply);
    const auto book = write_book(std::string(c.name) + ".bin",
                                 {{key_after({"e4"}), reply.substr(0, 2).c_str(), reply.substr(2, 2).c_str(), 5}});
    App app = classroom_app(book);
    update(app, PlayAsSelected{PlayAs::White});
    send_sans(app, {"e4", "e5", "Nf3"});
    update(app, StepBack{});
    update(app, StepBack{});
    update(app, ModeSelected{AppMode::Engine});
    update(app, ModeSelected{AppMode::Course});
    expect_one_legal_chain(app);
    EXPECT_EQ(app.san_moves, c.shown);
    EXPECT_EQ(std::vector<std::string>(app.san_moves_redo.rbegin(), app.san_moves_redo.rend()), c.ahead);
    EXPECT_EQ(app.saved_main_game.has_value(), c.side_line);
    if (c.side_line) {
      EXPECT_EQ(app.move_variations.at(1), "1...e5 2. Nf3");
      EXPECT_EQ(app.saved_main_game->san_moves, (std::vector<std::string>{"e4", "e5", "Nf3"}));
      // Main Line brings the line back whole.
      update(app, RestoreMainLine{});
      expect_one_legal_chain(app);
      EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5", "Nf3"}));
    }
  }
}

TEST(ProgramMoves, ALibraryGameAtItsStartThenCourseAsBlack) {
  const auto book = write_book("white.bin", {{key_after({}), "d2", "d4", 5}, {key_after({"d4"}), "d7", "d5", 5}});
  App app = classroom_app(book);
  update(app, GamesLoaded{parse_pgn_games("[White \"A\"]\n[Black \"B\"]\n\n1. e4 e6 2. d4 d5 *\n")});
  update(app, ExplorerGameSelected{0});
  ASSERT_EQ(app.positions_redo.size(), 4u);
  update(app, PlayAsSelected{PlayAs::Black});  // Classroom: nothing plays
  ASSERT_TRUE(app.san_moves.empty());
  update(app, ModeSelected{AppMode::Course});
  expect_one_legal_chain(app);
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"d4"}));
  EXPECT_TRUE(app.positions_redo.empty());
  EXPECT_EQ(app.move_variations.at(0), "1. e4  e6 2. d4  d5");  // two blanks before a Black move, as the line's text has them
  ASSERT_TRUE(app.saved_main_game);
  EXPECT_EQ(app.saved_main_game->san_moves, (std::vector<std::string>{"e4", "e6", "d4", "d5"}));
}

TEST(ProgramMoves, ASideChangeInCourseStepsAlongTheGame) {
  // The only book move is the game's own: the computer steps forward and the rest stays ahead.
  const auto book = write_book("own.bin", {{key_after({}), "e2", "e4", 5}});
  App app = classroom_app(book);
  update(app, GamesLoaded{parse_pgn_games("[White \"A\"]\n[Black \"B\"]\n\n1. e4 e6 2. d4 d5 *\n")});
  update(app, ExplorerGameSelected{0});
  update(app, ModeSelected{AppMode::Course});  // White is the user's: nothing plays
  ASSERT_TRUE(app.san_moves.empty());
  update(app, PlayAsSelected{PlayAs::Black});
  expect_one_legal_chain(app);
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4"}));
  EXPECT_EQ(whole_line(app), (std::vector<std::string>{"e4", "e6", "d4", "d5"}));
  EXPECT_FALSE(app.saved_main_game);
  EXPECT_EQ(app.white_name, "A");  // still the game loaded
}

TEST(ProgramMoves, BothSidesEnteringCoursePlaysNothing) {
  const auto book = write_book("both.bin", {{key_after({"e4"}), "c7", "c5", 5}});
  App app = classroom_app(book);
  update(app, PlayAsSelected{PlayAs::Both});
  send_sans(app, {"e4"});
  update(app, ModeSelected{AppMode::Course});
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4"}));
  ASSERT_EQ(app.book_moves.size(), 1u);  // the candidates are the user's to play
}

TEST(ProgramMoves, ResetInCourseAsBlackPlaysWhitesFirstMove) {
  const auto book = write_book("reset.bin", {{key_after({}), "e2", "e4", 5}, {key_after({"e4"}), "e7", "e5", 5}});
  App app = classroom_app(book);
  update(app, ModeSelected{AppMode::Course});
  update(app, PlayAsSelected{PlayAs::Black});
  ASSERT_EQ(app.san_moves, (std::vector<std::string>{"e4"}));
  update(app, SquareClicked{sq("e7")});
  update(app, SquareClicked{sq("e5")});
  ASSERT_EQ(app.san_moves, (std::vector<std::string>{"e4", "e5"}));
  update(app, ResetBoard{});
  expect_one_legal_chain(app);
  EXPECT_EQ(app.san_moves, (std::vector<std::string>{"e4"}));
  EXPECT_EQ(app.game.board().side_to_move(), chess::Color::Black);
  ASSERT_EQ(app.book_moves.size(), 1u);
  EXPECT_EQ(app.book_moves.front().uci, "e7e5");

  // As White, Reset waits for the user.
  update(app, PlayAsSelected{PlayAs::White});
  update(app, ResetBoard{});
  EXPECT_TRUE(app.san_moves.empty());
}
