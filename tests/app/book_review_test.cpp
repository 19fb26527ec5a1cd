// Opening-book selection and book rows, and the game review through its real task.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "app/board/board_view.h"
#include "app/dispatcher_tasks.h"
#include "app/side/trainer_view.h"
#include "book_file_support.h"
#include "engine_app_support.h"
#include "services/explorer/polyglot_book.h"
#include "services/settings/settings.h"
#include "support/test_files.h"

using namespace msg;

namespace {

// 1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6?? 4.Qxf7#
App scholars_mate_app() {
  // EXPECT_TRUE here reports a failed SAN without stopping the test that called the helper.
  App app;
  app.mode = AppMode::Classroom;
  set_position(app, start_fen);
  EXPECT_TRUE(play_sans(app, {"e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7#"}));
  return app;
}

}  // namespace

// The name is the entry's text before its first parenthesised part, with spaces trimmed, as "two
// (1) (2)" gives "two"; it becomes bin/<name>.bin and is written to the saved settings.
TEST(BookSelected, TheNameBeforeTheSizeNamesTheBookInBinAndIsSaved) {
  struct Case {
    const char* entry;
    const char* path;
  };
  const Case cases[] = {
      {"name (12 KB)", "bin/name.bin"},
      {"  Performance book  (1.2 MB)", "bin/Performance book.bin"},
      {"plain", "bin/plain.bin"},
      {"two (1) (2)", "bin/two.bin"},
  };
  for (const auto& c : cases) {
    App app;
    app.mode = AppMode::Classroom;  // the book is read in Course mode only
    // Outside Course mode, choosing a book starts no task.
    EXPECT_TRUE(update(app, BookSelected{c.entry}).empty());
    EXPECT_EQ(app.selected_book, c.entry);
    EXPECT_EQ(app.trainer_book_path, c.path);
    // Reading the settings back proves the path was stored, not only set on the App.
    EXPECT_EQ(load_settings().trainer_book_path, c.path) << c.entry;
  }
}

TEST(BookSelected, InCourseModeTheCandidatesComeFromTheChosenBook) {
  if (!std::filesystem::exists(gnuchess_book_path)) GTEST_SKIP() << "gnuchess-book is not installed";
  // BookFolder links bin/gnuchess.bin to the real book and makes the test's own folder current, so
  // the relative path resolves.
  BookFolder folder("gnuchess");
  App app;
  app.mode = AppMode::Course;
  app.play_as = PlayAs::Both;
  update(app, BookSelected{"gnuchess (2.8 MB)"});
  EXPECT_EQ(app.trainer_book_path, "bin/gnuchess.bin");
  ASSERT_FALSE(app.book_moves.empty());
  const auto has = [&](const char* uci) {
    return std::any_of(app.book_moves.begin(), app.book_moves.end(), [&](const BookCandidate& b) { return b.uci == uci; });
  };
  EXPECT_TRUE(has("e2e4"));
  EXPECT_TRUE(has("d2d4"));

  // A candidate row plays that move as the user's book move.
  const std::string pick = app.book_moves.front().uci;
  // In Course mode with play_as Both, the row's move is played at once: the line grows from one
  // position to two.
  update(app, PlayBookMove{pick});
  ASSERT_EQ(app.positions.size(), 2u);
  EXPECT_EQ(app.status_text, "Correct Book Move!");
  EXPECT_EQ(app.last_move_from, sq(pick.substr(0, 2)));
}

TEST(BookSelected, ABookWithACapitalExtensionOpensTheListedFile) {
  if (!std::filesystem::exists(gnuchess_book_path)) GTEST_SKIP() << "gnuchess-book is not installed";
  // The link ends in .BIN; list_book_files must find it, and selecting it must keep the capital
  // extension in the path.
  BookFolder folder("Openings", ".BIN");
  const std::vector<std::string> listed = list_book_files("bin");
  ASSERT_EQ(listed.size(), 1u);
  App app;
  app.mode = AppMode::Course;
  app.play_as = PlayAs::Both;
  update(app, BookSelected{listed.front()});
  EXPECT_EQ(app.trainer_book_path, "bin/Openings.BIN");
  EXPECT_EQ(load_settings().trainer_book_path, "bin/Openings.BIN");
  EXPECT_FALSE(app.book_moves.empty());
}

// update returns a single platform effect holding the file dialog; the dialog's answer function
// turns the user's choice, or nullopt, into the message fed back to update.
TEST(LoadBookFile, TheDialogIsThePlatformsAndItsAnswerLoadsTheBook) {
  if (!std::filesystem::exists(gnuchess_book_path)) GTEST_SKIP() << "gnuchess-book is not installed";
  App app;
  app.mode = AppMode::Course;
  app.play_as = PlayAs::Both;
  const Task task = update(app, LoadBookFile{});
  ASSERT_EQ(task.effects.size(), 1u);
  const auto* op = std::get_if<Task::Platform>(&task.effects[0]);
  ASSERT_TRUE(op) << "update must not wait in a dialog";
  const auto& dialog = std::get<platform::FileDialog>(op->op);
  EXPECT_EQ(dialog.kind, platform::DialogKind::Open);
  ASSERT_EQ(dialog.filters.size(), 1u);
  EXPECT_EQ(dialog.filters[0].first, "Opening Book");
  EXPECT_EQ(dialog.filters[0].second, (std::vector<std::string>{"bin", "pgn"}));
  EXPECT_FALSE(app.trainer_book_path) << "nothing changes before the answer";

  // A cancelled dialog produces a message that starts no task and sets no book.
  Message cancelled = dialog.answer(std::nullopt);
  EXPECT_TRUE(update(app, std::move(cancelled)).empty());
  EXPECT_FALSE(app.trainer_book_path);

  // A chosen file sets the book path, the settings input field and the saved settings, and reads
  // the candidates.
  Message chosen = dialog.answer(std::string(gnuchess_book_path));
  update(app, std::move(chosen));
  EXPECT_EQ(app.trainer_book_path, gnuchess_book_path);
  EXPECT_EQ(app.settings_tab.book_path_input, gnuchess_book_path);
  EXPECT_EQ(load_settings().trainer_book_path, gnuchess_book_path);
  EXPECT_FALSE(app.book_moves.empty());
}

// A book outside bin is not in the pick list, so the list selects index -1 and shows the chosen
// file's name instead.
TEST(LoadBookFile, ThePickListNamesTheChosenBook) {
  if (!std::filesystem::exists(gnuchess_book_path)) GTEST_SKIP() << "gnuchess-book is not installed";
  App app;
  app.mode = AppMode::Course;
  update(app, BookFileChosen{std::string(gnuchess_book_path)});
  const TrainerView v = trainer_view(app);
  EXPECT_EQ(v.selected_book, -1) << "not one of the listed books";
  EXPECT_EQ(v.unlisted_book, "book.bin");
}

// The book is chosen before Course mode is entered, so entering the mode reads candidates for the
// start position.
TEST(BookArrows, OnlyForThePositionTheCandidatesWereReadFor) {
  if (!std::filesystem::exists(gnuchess_book_path)) GTEST_SKIP() << "gnuchess-book is not installed";
  App app;
  app.explorer_online = false;
  app.play_as = PlayAs::Both;
  update(app, BookFileChosen{std::string(gnuchess_book_path)});
  update(app, ModeSelected{AppMode::Course});
  ASSERT_FALSE(app.book_moves.empty());
  EXPECT_FALSE(board_overlay(app, 40).book_arrows.empty()) << "the start position's candidates";

  // Classroom reads no book after a move: the start's candidates say nothing about this position,
  // where White is to move again and the e2 pawn still stands.
  update(app, ModeSelected{AppMode::Classroom});
  // After a3 and a6, White is to move again and the e2 pawn still stands, so the old candidates
  // would draw arrows that look valid.
  update(app, PlaySanMove{"a3"});
  update(app, PlaySanMove{"a6"});
  EXPECT_TRUE(board_overlay(app, 40).book_arrows.empty());

  // They went with the position they were read for: back at the start Classroom reads no book, so
  // none come back that were not read again.
  update(app, GoToPly{0});
  // Stepping through history drops the candidates rather than restoring them.
  EXPECT_TRUE(app.book_moves.empty());
  EXPECT_TRUE(board_overlay(app, 40).book_arrows.empty());
}

TEST(PlayBookMove, TheRowGoesThroughTheBoardAndItsFollowUpWorkIsKept) {
  // Classroom: the row names the next move of the loaded line, which the board answers by
  // stepping forward on the next turn of the loop.
  App app;
  // After e4 and e5 and two steps back, one position is shown and two plies wait on the redo
  // stack.
  app.mode = AppMode::Classroom;
  app.explorer_online = false;
  set_position(app, start_fen);
  ASSERT_TRUE(play_sans(app, {"e4", "e5"}));
  history_step_back(app);
  history_step_back(app);
  // engine_stopped false with a channel of capacity 100 stands in for a running engine, so sent
  // FENs can be read back.
  auto channel = std::make_shared<runtime::BoundedChannel<std::string>>(100);
  app.engine_stopped = false;
  app.engine_channel = channel;

  LoopHarness harness(app, /*with_subscriptions=*/false);  // the channel stands for the engine
  // The row first selects the from-square, as a click would; the move itself lands on a later turn
  // of the loop.
  harness.loop().run(update(app, PlayBookMove{"e2e4"}));
  EXPECT_EQ(app.selected_square, sq("e2"));
  ASSERT_TRUE(harness.run_until([&] { return app.positions.size() == 2; }));
  EXPECT_EQ(app.san_moves, std::vector<std::string>{"e4"});
  // e4 was the next ply of the line, so the e5 ply waiting on the redo stack survives.
  EXPECT_EQ(app.positions_redo.size(), 1u) << "the line is kept: the move was the next one";

  // A move off the line reaches the running engine.
  harness.loop().run(update(app, PlayBookMove{"g8f6"}));
  ASSERT_TRUE(harness.run_until_quiet());
  EXPECT_EQ(app.positions.size(), 3u);
  std::vector<std::string> sent;
  while (auto s = channel->try_receive()) sent.push_back(*s);
  ASSERT_FALSE(sent.empty());
  // The last text sent is the current board's FEN after fix_fen_en_passant.
  EXPECT_EQ(sent.back(), fix_fen_en_passant(app.game.board().fen()));
}

TEST(PlayBookMove, TextsThatNameNoSquaresDoNothing) {
  // Empty text, a lone square, a cut-off second square, a bad file and a bad rank each start no
  // task, select nothing and play nothing.
  for (const char* uci : {"", "e2", "e2e", "z2e4", "e2e9"}) {
    App app;
    app.mode = AppMode::Classroom;
    EXPECT_TRUE(update(app, PlayBookMove{uci}).empty()) << uci;
    EXPECT_FALSE(app.selection_active) << uci;
    EXPECT_EQ(app.positions.size(), 1u);
  }
}

// A fresh App has a single position and nothing to redo, so the review is refused with a status
// text.
TEST(ReviewGame, NeedsTwoPositionsOnTheLine) {
  App app;
  EXPECT_TRUE(update(app, ReviewGame{}).empty());
  EXPECT_EQ(app.status_text, "Not enough moves to review!");
  EXPECT_FALSE(app.review_running);

  // One shown position with one ply waiting on the redo stack is enough.
  set_position(app, start_fen);
  play_sans(app, {"e4"});
  history_step_back(app);
  const Task task = update(app, ReviewGame{});
  EXPECT_TRUE(app.review_running);
  EXPECT_EQ(app.status_text, "Analyzing full game... Please wait.");
  ASSERT_EQ(task.effects.size(), 1u);
  // The review runs as a single asynchronous effect, so update returns without waiting for the
  // engine.
  EXPECT_TRUE(std::holds_alternative<Task::Async>(task.effects[0]));
}

TEST(ReviewGame, StockfishReviewsTheWholeLineAndFindsTheBlunder) {
  if (stockfish_missing()) GTEST_SKIP() << "stockfish is not installed";
  App app = scholars_mate_app();
  app.settings_tab.engine_path_input = stockfish_path;
  // The last two plies wait on the redo stack; the review still covers them.
  history_step_back(app);
  history_step_back(app);
  app.saved_main_game = GameSnapshot{};  // an earlier snapshot is replaced

  LoopHarness harness(app);
  harness.dispatch(ReviewGame{});
  ASSERT_TRUE(app.review_running);
  ASSERT_TRUE(harness.run_until([&] { return !app.review_running; }));

  // All seven plies get a label, keys 0 to 6; key 5 is Black's Nf6 and key 6 the mating Qxf7#.
  ASSERT_EQ(app.move_annotations.size(), 7u);
  EXPECT_EQ(app.move_annotations.at(5), "Blunder");  // 3...Nf6??
  EXPECT_EQ(app.move_annotations.at(6), "Best Move");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(app.status_text, m,
                               std::regex(R"(Review Complete! White: (\d+\.\d)% \| Black: (\d+\.\d)%)")))
      << app.status_text;
  // White, who mated, must score a higher accuracy than Black.
  EXPECT_GT(std::stof(m[1]), std::stof(m[2]));

  // The snapshot holds the whole line including the redo plies: eight positions, seven SANs,
  // ending after Qxf7#.
  ASSERT_TRUE(app.saved_main_game);
  EXPECT_EQ(app.saved_main_game->positions.size(), 8u);
  EXPECT_EQ(app.saved_main_game->positions.back(), board_of("r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4"));
  EXPECT_EQ(app.saved_main_game->san_moves.size(), 7u);
  EXPECT_EQ(app.saved_main_game->san_moves.back(), "Qxf7#");
  EXPECT_EQ(app.saved_main_game->move_annotations, app.move_annotations);
  // The board stays where it was: after 3.Bc4, highlighted f1 -> c4.
  EXPECT_EQ(app.positions.size(), 6u);
  EXPECT_EQ(app.last_move_from, sq("f1"));
  EXPECT_EQ(app.last_move_to, sq("c4"));
}

// An engine path that cannot start ends the review with its own text and leaves no labels and no
// snapshot.
TEST(ReviewGame, AnEngineThatCannotStartEndsTheReviewWithItsText) {
  App app = scholars_mate_app();
  app.settings_tab.engine_path_input = "/nonexistent/engine";
  LoopHarness harness(app);
  harness.dispatch(ReviewGame{});
  ASSERT_TRUE(harness.run_until([&] { return !app.review_running; }));
  EXPECT_EQ(app.status_text, "Game review failed to start engine.");
  EXPECT_TRUE(app.move_annotations.empty());
  EXPECT_FALSE(app.saved_main_game);
}

// A fake engine that exits during its search gives a different text, also with no labels and no
// snapshot.
TEST(ReviewGame, AnEngineThatDiesMidReviewSaysSo) {
  App app = scholars_mate_app();
  app.settings_tab.engine_path_input = fake_engine("dies_mid_search.sh");
  LoopHarness harness(app);
  harness.dispatch(ReviewGame{});
  ASSERT_TRUE(harness.run_until([&] { return !app.review_running; }));
  EXPECT_EQ(app.status_text, "The engine stopped during the game review.");
  EXPECT_TRUE(app.move_annotations.empty());
  EXPECT_FALSE(app.saved_main_game);
}

// The task is built and run directly with depth 4; two positions hold one move, so one label comes
// back.
TEST(ReviewGame, TheTaskTakesItsDepth) {
  if (stockfish_missing()) GTEST_SKIP() << "stockfish is not installed";
  const std::vector<std::string> fens = {start_fen, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"};
  Task task = review_game_task(stockfish_path, fens, 4);
  ASSERT_EQ(task.effects.size(), 1u);
  std::optional<Message> answer = std::get<Task::Async>(task.effects[0]).run();
  ASSERT_TRUE(answer && std::holds_alternative<ReviewFinished>(*answer));
  const auto& result = std::get<ReviewFinished>(*answer).result;
  ASSERT_TRUE(result);
  EXPECT_EQ(result->labels.size(), 1u);
}

// The highlight comes from the last two positions, not the SAN: castling gives the king's e1 to
// g1, en passant e5 to d6, and promotion b7 to b8.
TEST(ReviewFinished, TheLastMoveIsHighlightedFromTheLastTwoPositions) {
  struct Case {
    const char* name;
    const char* fen;
    const char* san;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"castling: the king, not its rook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", "e1", "g1"},
      {"en passant: the pawn that took", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5", "d6"},
      {"promotion", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=Q+", "b7", "b8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    app.mode = AppMode::Classroom;
    set_position(app, c.fen);
    ASSERT_TRUE(play_sans(app, {c.san}));
    // Clearing the highlight first means any squares seen afterwards must come from
    // ReviewFinished.
    app.last_move_from.reset();
    app.last_move_to.reset();
    ReviewResult result;
    result.labels = {{0, "Best Move"}};
    // 87.26 is shown with one decimal as 87.3 in the status text checked below.
    result.accuracy = {100.0f, 87.26f};
    update(app, ReviewGame{});
    // line_fens(app) passes the line the review was asked for; handling the result starts no
    // further task.
    EXPECT_TRUE(update(app, ReviewFinished{result, false, line_fens(app)}).empty());
    EXPECT_EQ(app.status_text, "Review Complete! White: 100.0% | Black: 87.3%");
    EXPECT_EQ(app.last_move_from, sq(c.from));
    EXPECT_EQ(app.last_move_to, sq(c.to));
  }
}
