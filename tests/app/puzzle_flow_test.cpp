// The whole road through the message loop: a search over a small puzzle file, the puzzles it finds,
// the first one on the board, and both solved by clicks.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/puzzles/search_tab.h"
#include "app/update.h"
#include "board_test_support.h"
#include "runtime/loop.h"
#include "services/files/data_folder.h"
#include "services/i18n/lang.h"
#include "services/settings/settings.h"

using namespace msg;

TEST(PuzzleFlow, SearchFindsPuzzlesTheFirstIsLoadedAndBothAreSolvedByClicks) {
  namespace fs = std::filesystem;
  // A new user's puzzle file lives in the per-user folder, which is this test's own.
  const fs::path csv = GLOBAL_SETTINGS.puzzle_db_location;
  if (csv.parent_path() != app_data_path("").parent_path()) GTEST_SKIP() << "settings point elsewhere: " << csv;
  fs::copy_file(fs::path(TALVORIC_FIXTURES) / "board_moves" / "puzzles.csv", csv, fs::copy_options::overwrite_existing);

  std::shared_ptr<RecordingAudio> audio;
  App app = board_test_app(&audio);
  app.search_tab.min_rating = 1000;
  app.search_tab.max_rating = 2000;  // leaves out the 2600 puzzle between the two
  for (int i = 0; i < 64; ++i) app.square_zones[std::to_string(i)] = static_cast<SquareIndex>(i);

  runtime::ThreadPool pool(2);
  runtime::Loop<Message, PlatformOp> loop(pool, {.update = [&](Message m) { return update(app, std::move(m)); },
                                                 .subscriptions = nullptr,
                                                 .platform = nullptr,
                                                 .after_update = nullptr,
                                                 .wake = nullptr});
  const auto click = [&](const char* square) {
    loop.dispatch(SquareClicked{sq(square)});
    ASSERT_TRUE(loop.run_until_quiet());
  };

  // The search page's button: the search runs on the pool and answers with PuzzlesFound.
  loop.run(search_filter_update(app.search_tab, search_msg::SearchPressed{}));
  EXPECT_TRUE(app.search_tab.searching);
  ASSERT_TRUE(loop.run_until_quiet());
  EXPECT_FALSE(app.search_tab.searching);
  ASSERT_EQ(app.puzzle_list.size(), 2u);
  EXPECT_EQ(app.puzzle_list[0].puzzle_id, "open1");
  EXPECT_EQ(app.puzzle_list[1].puzzle_id, "mate1");

  // Loaded with the opponent's first move played.
  EXPECT_EQ(app.mode, AppMode::Puzzle);
  EXPECT_EQ(app.puzzle_status, 0);
  EXPECT_EQ(app.move_texts, std::vector<std::string>{"e4"});
  EXPECT_EQ(app.status_text, tr(Language::English, "black_to_move"));

  click("d7");
  click("d5");
  EXPECT_EQ(app.status_text, tr(Language::English, "wrong_move_black_play"));
  click("e7");
  click("e5");
  EXPECT_EQ(app.status_text, tr(Language::English, "correct_move"));
  EXPECT_EQ(app.move_texts, (std::vector<std::string>{"e4", "e5", "Nf3"}));
  click("b8");
  click("c6");

  // Auto-load brought the second puzzle.
  EXPECT_EQ(app.puzzle_index, 1u);
  EXPECT_EQ(app.puzzle_number_text, "2");
  EXPECT_EQ(app.move_texts, (std::vector<std::string>{"...", "Nf6"}));
  EXPECT_EQ(app.status_text, tr(Language::English, "white_to_move"));
  click("h5");
  click("f7");
  EXPECT_EQ(app.puzzle_status, 2);
  EXPECT_EQ(app.status_text, tr(Language::English, "all_puzzles_done"));
  EXPECT_EQ(app.puzzle_board.status(), chess::Status::Checkmate);

  // Clicks on a finished list select nothing.
  click("e1");
  EXPECT_FALSE(app.selection_active);
  EXPECT_EQ(audio->played,
            (std::vector<SoundKind>{SoundKind::Illegal, SoundKind::OnePiece, SoundKind::OnePiece, SoundKind::OnePiece,
                                    SoundKind::Checkmate}));
}
