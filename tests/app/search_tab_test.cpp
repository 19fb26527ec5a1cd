// The search page's handler: filter edits, the stored last filters, the two search tasks and
// overlapping searches.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "app/puzzles/search_tab.h"
#include "services/files/data_folder.h"
#include "services/puzzles/favorites_db.h"
#include "services/settings/settings.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
namespace sm = search_msg;
using Ids = std::vector<std::string>;

// Runs the one async effect of a search task.
std::optional<Message> run_search(const Task& task) {
  // A search task must carry exactly one effect, an async one. run() is called directly here, so
  // it executes on the test's thread and returns its message, if any.
  EXPECT_EQ(task.effects.size(), 1u);
  return std::get<Task::Async>(task.effects.at(0)).run();
}

// Turns a PuzzlesFound answer into ids in result order. It gives nullopt when the answer has no
// list, which is how a failed query shows up; a missing message also fails the EXPECT.
std::optional<Ids> found_ids(const std::optional<Message>& message) {
  EXPECT_TRUE(message.has_value());
  if (!message) return std::nullopt;
  // std::get throws if the message is of another kind, which fails the test.
  const auto& found = std::get<msg::PuzzlesFound>(*message);
  if (!found.puzzles) return std::nullopt;
  Ids ids;
  for (const auto& p : *found.puzzles) ids.push_back(p.puzzle_id);
  return ids;
}

// The puzzle file sits where the process-wide settings say it is.
class SearchTabTest : public testing::Test {
 protected:
  // Each test starts without a settings file or plm.db in the data folder, so state from an
  // earlier test cannot leak in. The puzzle fixture is copied to wherever the global settings
  // place the puzzle file.
  void SetUp() override {
    fs::remove(settings_path());
    fs::remove(app_data_path("plm.db"));
    csv_ = GLOBAL_SETTINGS.puzzle_db_location;
    fs::create_directories(csv_.parent_path());
    fs::copy_file(puzzles_fixture, csv_, fs::copy_options::overwrite_existing);
  }
  // Removes only the copied puzzle file; the next SetUp removes any settings a test wrote.
  void TearDown() override { fs::remove(csv_); }
  fs::path csv_;
};

TEST_F(SearchTabTest, FilterMessagesSetTheirFields) {
  SearchTab tab;
  // The tab is set to French so the handler's stored items can be checked against the tab's
  // language.
  tab.lang = Language::French;
  const VariationItem najdorf{{"Sicilian_Defense_Najdorf_Variation", OpeningFamily::Sicilian}, Language::French};
  const SearchMessage edits[] = {
      sm::MinRatingChanged{1200}, sm::MaxRatingChanged{2100}, sm::MinPopularityChanged{-5},
      sm::ThemeSelected{{Language::French, PuzzleTheme::Pin}}, sm::VariationSelected{najdorf},
      sm::SideSelected{OpeningSide::Black}, sm::PromotionPieceSelected{PromotionPiece::Knight},
      sm::SourceSelected{DatabaseSource::Favorites},
  };
  // Filter edits return an empty task: they only change fields and never start a search.
  for (const auto& m : edits) { EXPECT_TRUE(search_filter_update(tab, m).empty()); }
  EXPECT_EQ(tab.min_rating, 1200);
  EXPECT_EQ(tab.max_rating, 2100);
  EXPECT_EQ(tab.min_popularity, -5);
  EXPECT_EQ(tab.theme.theme, PuzzleTheme::Pin);
  EXPECT_EQ(tab.variation, najdorf);
  EXPECT_EQ(tab.side, OpeningSide::Black);
  EXPECT_EQ(tab.promotion_piece, PromotionPiece::Knight);
  EXPECT_EQ(tab.source, DatabaseSource::Favorites);
  EXPECT_FALSE(tab.searching);

  // Choosing an opening after a variation resets the variation.
  EXPECT_TRUE(search_filter_update(tab, sm::OpeningSelected{{Language::French, OpeningFamily::French}}).empty());
  EXPECT_EQ(tab.opening.family, OpeningFamily::French);
  // The reset variation is the Any entry with family Any, in the tab's language.
  EXPECT_EQ(tab.variation, (VariationItem{{"Any_Variation", OpeningFamily::Any}, Language::French}));
}

TEST_F(SearchTabTest, SearchStoresTheFiltersAndScansThePuzzleFile) {
  // The saved limit of 2 and the unrelated engine limit let the test check that storing the
  // filters keeps other fields.
  PellumarConfig stored = default_settings();
  stored.search_results_limit = 2;
  stored.engine_limit = "depth 12";
  save_settings(stored);

  SearchTab tab;
  // The counters start nonzero so that the reset on search is visible.
  tab.scanned = tab.total = tab.matched = 7;
  search_filter_update(tab, sm::MinRatingChanged{1500});
  search_filter_update(tab, sm::OpeningSelected{{Language::English, OpeningFamily::Sicilian}});
  search_filter_update(tab, sm::SideSelected{OpeningSide::White});
  search_filter_update(tab, sm::ThemeSelected{{Language::English, PuzzleTheme::Middlegame}});
  const Task task = search_filter_update(tab, sm::SearchPressed{});
  EXPECT_TRUE(tab.searching);
  // Pressing search sets searching and zeroes all three counters before the task runs.
  EXPECT_EQ(tab.scanned + tab.total + tab.matched, 0u);

  const PellumarConfig after = load_settings();
  EXPECT_EQ(after.last_min_rating, 1500);
  // 4500 is stored even though the max rating was never edited in this test.
  EXPECT_EQ(after.last_max_rating, 4500);
  EXPECT_EQ(after.last_opening, OpeningFamily::Sicilian);
  EXPECT_EQ(after.last_opening_side, OpeningSide::White);
  EXPECT_EQ(after.last_theme, PuzzleTheme::Middlegame);
  // The stored variation is the Any value that the opening pick left behind.
  EXPECT_EQ(after.last_variation, Variation{});
  EXPECT_EQ(after.engine_limit, "depth 12");  // the rest as it was

  // Sicilian, White, middlegame, 1500+: only p08 matches.
  EXPECT_EQ(found_ids(run_search(task)), (Ids{"p08"}));

  // The limit comes from the settings file.
  search_filter_update(tab, sm::OpeningSelected{{Language::English, OpeningFamily::Any}});
  // p08 also matches these wider filters, since it matched the narrower search above. Getting only
  // p01 and p02 therefore shows the limit of 2 cutting the list in file order.
  search_filter_update(tab, sm::ThemeSelected{{Language::English, PuzzleTheme::All}});
  EXPECT_EQ(found_ids(run_search(search_filter_update(tab, sm::SearchPressed{}))), (Ids{"p01", "p02"}));
}

TEST_F(SearchTabTest, UnreadableSettingsAreLeftAloneAndTheDefaultLimitApplies) {
  // Settings text that does not parse stays byte for byte as written, so the search does not
  // overwrite it. The default limit still lets all nine puzzles rated 1000 or more through.
  const std::string garbage = "{ not settings";
  std::ofstream(settings_path(), std::ios::binary) << garbage;
  SearchTab tab;
  search_filter_update(tab, sm::MinRatingChanged{1000});
  const Task task = search_filter_update(tab, sm::SearchPressed{});
  EXPECT_EQ(read_text(settings_path()), garbage);
  EXPECT_EQ(found_ids(run_search(task)),
            (Ids{"p01", "p02", "p03", "p05", "p08", "p10", "p11", "p13", "p14"}));
}

TEST_F(SearchTabTest, MissingPuzzleFileGivesAnEmptyList) {
  // A missing puzzle file is not a failure: the answer carries an empty list.
  fs::remove(csv_);
  SearchTab tab;
  EXPECT_EQ(found_ids(run_search(search_filter_update(tab, sm::SearchPressed{}))), Ids{});
}

TEST_F(SearchTabTest, AFifoAFolderOrAnotherFileEndsTheSearchWithWhy) {
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    PuzzleFileProblem problem;
  };
  // Each case puts something other than a puzzle file at the puzzle path. The answer then carries
  // a failure that names the problem and the path, plus an empty list.
  const Case cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, PuzzleFileProblem::Fifo},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, PuzzleFileProblem::Folder},
      {"another file", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "\x89PNG\r\n\x1a\n"; },
       PuzzleFileProblem::NotPuzzleFile},
  };
  for (const Case& c : cases) {
    // remove_all clears whatever the previous case left, a folder included.
    fs::remove_all(csv_);
    c.make(csv_);
    SearchTab tab;
    const std::optional<Message> answer = run_search(search_filter_update(tab, sm::SearchPressed{}));
    ASSERT_TRUE(answer) << c.name;
    const auto& found = std::get<msg::PuzzlesFound>(*answer);
    ASSERT_TRUE(found.failure) << c.name;
    EXPECT_EQ(found.failure->problem, c.problem) << c.name;
    EXPECT_EQ(found.failure->path, csv_.string()) << c.name;
    ASSERT_TRUE(found.puzzles) << c.name;
    EXPECT_TRUE(found.puzzles->empty()) << c.name;
  }
  // Clears the last case's entry, so TearDown's remove then finds nothing at the path.
  fs::remove_all(csv_);
}

TEST_F(SearchTabTest, FavouritesSourceQueriesTheTable) {
  auto db = establish_connection();
  ASSERT_TRUE(db);
  Puzzle fav{"f1", "8/8/8/8/8/8/8/K6k w - - 0 1", "a1a2 h1h2", 1700, 70, 80, 5, "fork", "u", "French_Defense"};
  ASSERT_TRUE(insert_favorite(*db, fav));
  // The two favourites differ only in id and rating, so the minimum of 1000 keeps f1 (1700) and
  // drops f2 (900).
  fav.puzzle_id = "f2";
  fav.rating = 900;
  ASSERT_TRUE(insert_favorite(*db, fav));

  SearchTab tab;
  search_filter_update(tab, sm::SourceSelected{DatabaseSource::Favorites});
  search_filter_update(tab, sm::MinRatingChanged{1000});
  EXPECT_EQ(found_ids(run_search(search_filter_update(tab, sm::SearchPressed{}))), (Ids{"f1"}));

  // A failing query answers with no list (a table without the columns: a database left with no
  // table at all would get the table again).
  db->exec("DROP TABLE favs");
  // The replacement table lacks the puzzle columns, so the query fails. The answer then has no
  // list at all, unlike the empty list for a missing puzzle file.
  db->exec("CREATE TABLE favs (note TEXT)");
  EXPECT_EQ(found_ids(run_search(search_filter_update(tab, sm::SearchPressed{}))), std::nullopt);
}

TEST_F(SearchTabTest, OnlyTheLatestSearchAnswers) {
  SearchTab tab;
  search_filter_update(tab, sm::MinRatingChanged{2500});
  // Both searches are started before either task runs.
  const Task first = search_filter_update(tab, sm::SearchPressed{});
  search_filter_update(tab, sm::MinRatingChanged{4000});
  const Task second = search_filter_update(tab, sm::SearchPressed{});

  // The first finishes after the second started: it ends without a message.
  EXPECT_FALSE(std::get<Task::Async>(first.effects.at(0)).run().has_value());
  EXPECT_EQ(found_ids(run_search(second)), (Ids{"p14"}));

  // The same holds for a copy of the page state.
  SearchTab copy = tab;
  // Starting a search from a copy of the tab also silences the earlier task, so the latest-search
  // rule holds across copies of the tab state.
  const Task third = search_filter_update(copy, sm::SearchPressed{});
  EXPECT_FALSE(std::get<Task::Async>(second.effects.at(0)).run().has_value());
  EXPECT_EQ(found_ids(run_search(third)), (Ids{"p14"}));
}

TEST(SearchPieceImages, DefaultPawnThenTheChosenSet) {
  struct Case {
    PieceTheme theme;
    std::string folder;
  };
  const Case cases[] = {{PieceTheme::Brenwick, "brenwick"}, {PieceTheme::Merida, "merida"},
                        {PieceTheme::FontAlpha, "Paper - chess alpha"}};
  for (const auto& c : cases) {
    const std::string set = "pieces/" + c.folder;
    // The first image is always the brenwick white pawn, whatever the theme. It is followed by
    // knight, bishop, rook and queen from the chosen set's folder, with folder names used as they
    // stand, spaces included.
    const std::vector<ImageHandle> expected = {{"pieces/brenwick/wP.svg"}, {set + "/wN.svg"}, {set + "/wB.svg"},
                                               {set + "/wR.svg"}, {set + "/wQ.svg"}};
    EXPECT_EQ(search_piece_images(c.theme), expected);
    // The files exist in the run folder.
    for (const auto& image : expected) { EXPECT_TRUE(fs::exists(fs::path(TALVORIC_RUN_DIR) / image.path)) << image.path; }
  }
}

}  // namespace
