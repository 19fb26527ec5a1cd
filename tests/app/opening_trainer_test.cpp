/*
 * Tests the opening trainer's use of a Polyglot book. `refresh_trainer_moves` fills
 * `app.book_moves` with the book's candidates for the current position, and
 * `make_computer_book_move` plays one of them for the computer in Course mode. Each test writes a
 * small book through `write_book`, keying entries by `key_after`, the position reached after the
 * given SAN moves. It builds the App with `course_app`, then checks both the app's state and the
 * exact text written to the log stream.
 */
#include "app/explorer/opening_trainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "chess/polyglot.h"
#include "chess/square.h"
#include "book_file_support.h"
#include "played_line.h"

namespace fs = std::filesystem;

namespace {

// Course mode, the user plays Black, White (the computer) to move.
App course_app(const fs::path& book) {
  App app;
  app.mode = AppMode::Course;
  app.play_as = PlayAs::Black;
  // `play_as` and `user_side` are both set here because the turn tests override each one
  // separately.
  app.user_side = chess::Color::Black;
  app.trainer_book_path = book.string();
  return app;
}

}  // namespace

TEST(OpeningTrainer, CandidatesOfThePositionHighestWeightFirst) {
  const fs::path book = write_book("order.bin", {{key_after({}), "e2", "e4", 10},
                                                 {key_after({}), "d2", "d4", 30},
                                                 {key_after({}), "c2", "c4", 10},
                                                 {key_after({"e4"}), "e7", "e5", 5}});
  App app = course_app(book);
  std::ostringstream log;
  refresh_trainer_moves(app, log);
  // Only the three start-position entries match; the one keyed after e4 is left out. d2d4 (30)
  // comes first, and the two weight-10 moves keep the order they were written in the book: e2e4
  // before c2c4.
  EXPECT_EQ(app.book_moves, (std::vector<BookCandidate>{{"d2d4", 30}, {"e2e4", 10}, {"c2c4", 10}}));
  EXPECT_NE(log.str().find("USING BIN BOOK: " + book.string()), std::string::npos);
  EXPECT_NE(log.str().find("Trainer moves loaded = 3"), std::string::npos);

  // Outside Course mode the candidates keep what the last refresh left.
  app.mode = AppMode::Classroom;
  // After e4 the book would offer only e7e5, so a size of 3 shows that this refresh changed
  // nothing.
  ASSERT_TRUE(play_line(app, {"e4"}));
  refresh_trainer_moves(app, log);
  EXPECT_EQ(app.book_moves.size(), 3u);
}

TEST(OpeningTrainer, MissingBookClearsThePathThenNoBookKeepsTheCandidates) {
  const fs::path book = write_book("gone.bin", {{key_after({}), "e2", "e4", 1}});
  App app = course_app(book);
  std::ostringstream log;
  refresh_trainer_moves(app, log);
  ASSERT_EQ(app.book_moves.size(), 1u);
  // The path still points at the deleted file, so the next refresh takes the "not found" branch.
  fs::remove(book);

  refresh_trainer_moves(app, log);
  EXPECT_NE(log.str().find("Book file not found, resetting path."), std::string::npos);
  EXPECT_FALSE(app.trainer_book_path);
  EXPECT_TRUE(app.book_moves.empty());

  // Candidates set by hand check that the no-book branch neither clears nor reloads them.
  app.book_moves = {BookCandidate{"g1f3", 2}};
  std::ostringstream later;
  refresh_trainer_moves(app, later);
  // The whole log is compared, so the no-book path writes exactly these three lines and nothing
  // else.
  EXPECT_EQ(later.str(), "update_trainer_book_moves CALLED\nTRAINER PATH = None\nNo BIN Book, loading Encrypted DB...\n");
  EXPECT_EQ(app.book_moves, (std::vector<BookCandidate>{BookCandidate{"g1f3", 2}}));
}

TEST(MakeComputerBookMove, OnlyOnTheComputersTurnInCourse) {
  const fs::path book = write_book("turn.bin", {{key_after({}), "e2", "e4", 1}, {key_after({"e4"}), "e7", "e5", 1}});
  struct Case { const char* name; AppMode mode; PlayAs play_as; chess::Color user; };
  const Case cases[] = {
      {"both sides are the user's", AppMode::Course, PlayAs::Both, chess::Color::Black},
      {"user to move", AppMode::Course, PlayAs::White, chess::Color::White},
      {"not Course", AppMode::Classroom, PlayAs::Black, chess::Color::Black},
  };
  // In each case the computer must not move: the log holds only the turn-check line and the
  // positions stay at the start position alone.
  for (const auto& c : cases) {
    App app = course_app(book);
    app.mode = c.mode;
    app.play_as = c.play_as;
    app.user_side = c.user;
    std::mt19937 rng(1);
    std::ostringstream log;
    make_computer_book_move(app, rng, log);
    const std::string lines = log.str();
    // side is White because every case starts from the initial position, with White to move.
    EXPECT_EQ(lines.rfind("COMPUTER TURN CHECK: side=White, human=", 0), 0u) << c.name;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << c.name;
    EXPECT_EQ(app.positions.size(), 1u) << c.name;
  }
}

TEST(MakeComputerBookMove, PlaysAUniformlyChosenCandidateAndRefreshes) {
  // Weights play no part in the computer's choice: the light move is chosen about as often.
  const fs::path book = write_book("reply.bin", {{key_after({}), "e2", "e4", 1000},
                                                 {key_after({}), "d2", "d4", 1},
                                                 {key_after({"e4"}), "e7", "e5", 7},
                                                 {key_after({"d4"}), "d7", "d5", 3}});
  // With two candidates and 200 draws, each move is expected about 100 times; the bound of 60
  // would fail a choice weighted 1000 to 1.
  std::map<std::string, int> chosen;
  std::mt19937 rng(2024);
  for (int i = 0; i < 200; ++i) {
    App app = course_app(book);
    // The stored score is appended to evals after the start's 0.0, as the next assertion shows.
    app.eval_score = 0.5f;
    std::ostringstream log;
    make_computer_book_move(app, rng, log);
    ASSERT_EQ(app.san_moves.size(), 1u);
    ASSERT_EQ(app.move_texts.size(), 1u);
    ASSERT_EQ(app.positions.size(), 2u);
    ASSERT_EQ(app.evals, (std::vector<float>{0.0f, 0.5f}));
    const std::string& san = app.san_moves.front();
    chosen[san] += 1;
    // The candidates are now the user's answers in the new position.
    ASSERT_EQ(app.book_moves.size(), 1u);
    // The refresh after the move loads the reply keyed to the position it reached: e7e5 after e4,
    // d7d5 after d4.
    EXPECT_EQ(app.book_moves.front().uci, san == "e4" ? "e7e5" : "d7d5");
    // A pawn push's SAN is its target square, so parsing "e4" or "d4" gives the index of the
    // square the move landed on.
    EXPECT_EQ(app.last_move_to, chess::Square::parse(san)->index());
    EXPECT_NE(log.str().find("COMPUTER PLAYED: "), std::string::npos);
    EXPECT_NE(log.str().find("AFTER COMPUTER MOVE FEN=" + app.game.board().fen()), std::string::npos);
  }
  EXPECT_GT(chosen["e4"], 60);
  EXPECT_GT(chosen["d4"], 60);
}

TEST(MakeComputerBookMove, PositionOutsideTheBook) {
  // The book has no entry for the start position, so the computer has no move to play.
  const fs::path book = write_book("short.bin", {{key_after({"e4"}), "e7", "e5", 1}});
  App app = course_app(book);
  std::mt19937 rng(3);
  std::ostringstream log;
  make_computer_book_move(app, rng, log);
  EXPECT_NE(log.str().find("NO BOOK MOVE FOUND"), std::string::npos);
  EXPECT_EQ(log.str().find("AFTER COMPUTER MOVE"), std::string::npos);
  EXPECT_EQ(app.positions.size(), 1u);
}

TEST(MakeComputerBookMove, GnuchessBookAnswersLikeAnOpeningBook) {
  const fs::path book = "/usr/share/games/gnuchess/book.bin";
  // The test depends on a system book and is skipped when that book is absent.
  if (!fs::exists(book)) GTEST_SKIP() << "gnuchess-book is not installed";
  App app = course_app(book);
  std::mt19937 rng(7);
  std::ostringstream log;
  make_computer_book_move(app, rng, log);
  ASSERT_EQ(app.positions.size(), 2u);
  EXPECT_EQ(app.game.ply_count(), 1u);
  EXPECT_EQ(app.game.board().side_to_move(), chess::Color::Black);
  EXPECT_FALSE(app.book_moves.empty());  // the book knows Black's answers to its own first moves
  // Every candidate must read as a legal UCI move in the position after the computer's move.
  for (const BookCandidate& c : app.book_moves)
    EXPECT_TRUE(chess::parse_uci(app.game.board(), c.uci)) << c.uci;
}
