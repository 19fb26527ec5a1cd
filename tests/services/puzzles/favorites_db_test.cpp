// The favourites database on real SQLite files: the template copy, look-ups, toggles and bad rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "services/files/data_folder.h"
#include "services/puzzles/favorites_db.h"
#include "services/puzzles/puzzle_search.h"
#include "support/special_nodes.h"

namespace {

namespace fs = std::filesystem;

Puzzle sample(std::string id) {
  return {std::move(id), "8/8/8/8/8/8/8/K6k w - - 0 1", "a1a2 h1h2", 1500, 75, 90, 12, "fork endgame",
          "https://lichess.org/abc#1", "Sicilian_Defense"};
}

int rows_with_id(const std::string& id) {
  SQLite::Database db(app_data_path("plm.db").string(), SQLite::OPEN_READONLY);
  SQLite::Statement q(db, "SELECT COUNT(*) FROM favs WHERE puzzle_id = ?");
  q.bind(1, id);
  q.executeStep();
  return q.getColumn(0).getInt();
}

int all_rows() {
  SQLite::Database db(app_data_path("plm.db").string(), SQLite::OPEN_READONLY);
  return db.execAndGet("SELECT COUNT(*) FROM favs").getInt();
}

// Runs a test in a working directory of its own, holding the template plm.db it is given.
class FavoritesDb : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove(app_data_path("plm.db"));
    old_cwd_ = fs::current_path();
    work_ = fs::temp_directory_path() / ("talvoric-favs-" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    fs::current_path(work_);
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    fs::remove_all(work_);
  }
  // The build's template, or none at all.
  void use_build_template() { fs::copy_file(fs::path(TALVORIC_RUN_DIR) / "plm.db", work_ / "plm.db"); }

  fs::path old_cwd_;
  fs::path work_;
};

TEST_F(FavoritesDb, TemplateIsCopiedOnceOnFirstUse) {
  use_build_template();
  {
    SQLite::Database tmpl("plm.db", SQLite::OPEN_READWRITE);
    SQLite::Statement insert(tmpl, "INSERT INTO favs VALUES ('t1','f','m',1,2,3,4,'t','u','o')");
    insert.exec();
  }
  ASSERT_FALSE(fs::exists(app_data_path("plm.db")));
  EXPECT_TRUE(is_favorite_puzzle("t1"));
  ASSERT_TRUE(fs::exists(app_data_path("plm.db")));

  // Later edits to the template no longer matter.
  {
    SQLite::Database tmpl("plm.db", SQLite::OPEN_READWRITE);
    tmpl.exec("DELETE FROM favs");
    tmpl.exec("INSERT INTO favs VALUES ('t2','f','m',1,2,3,4,'t','u','o')");
  }
  EXPECT_TRUE(is_favorite_puzzle("t1"));
  EXPECT_FALSE(is_favorite_puzzle("t2"));
}

TEST_F(FavoritesDb, ToggleAddsThenRemoves) {
  use_build_template();
  const Puzzle p = sample("p1");
  EXPECT_FALSE(is_favorite_puzzle("p1"));
  EXPECT_EQ(toggle_favorite_row(p), FavoriteToggle::Added);
  EXPECT_TRUE(is_favorite_puzzle("p1"));
  EXPECT_EQ(toggle_favorite_row(sample("p2")), FavoriteToggle::Added);

  auto db = establish_connection();
  ASSERT_TRUE(db);
  const FavoriteLookup found = find_favorite(*db, "p1");
  ASSERT_TRUE(found.ok);
  EXPECT_EQ(found.puzzle, p);

  EXPECT_EQ(toggle_favorite_row(p), FavoriteToggle::Removed);
  EXPECT_FALSE(is_favorite_puzzle("p1"));
  EXPECT_TRUE(is_favorite_puzzle("p2"));
  EXPECT_EQ(all_rows(), 1);
}

TEST_F(FavoritesDb, PuzzleStoredTwiceIsOneFavouriteAndOneToggleRemovesBoth) {
  use_build_template();
  auto db = establish_connection();
  ASSERT_TRUE(db);
  ASSERT_TRUE(insert_favorite(*db, sample("d1")));
  ASSERT_TRUE(insert_favorite(*db, sample("d1")));
  EXPECT_TRUE(is_favorite_puzzle("d1"));
  EXPECT_EQ(toggle_favorite_row(sample("d1")), FavoriteToggle::Removed);
  EXPECT_EQ(rows_with_id("d1"), 0);
}

TEST_F(FavoritesDb, TextsAreBoundNotSpliced) {
  use_build_template();
  Puzzle p = sample("x'); DROP TABLE favs; --");
  p.themes = "it's \"quoted\" %_";
  EXPECT_EQ(toggle_favorite_row(p), FavoriteToggle::Added);
  EXPECT_TRUE(is_favorite_puzzle(p.puzzle_id));
  EXPECT_FALSE(is_favorite_puzzle("x"));
  auto db = establish_connection();
  ASSERT_TRUE(db);
  EXPECT_EQ(find_favorite(*db, p.puzzle_id).puzzle, p);
  EXPECT_EQ(all_rows(), 1);
}

TEST_F(FavoritesDb, RowWithNullIsUnreadableAndNotDuplicated) {
  use_build_template();
  {
    // The template has NOT NULL columns; a database made elsewhere may not.
    fs::remove("plm.db");
    SQLite::Database loose(app_data_path("plm.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    loose.exec(
        "CREATE TABLE favs (puzzle_id TEXT, fen TEXT, moves TEXT, rating INTEGER, rd INTEGER, popularity INTEGER, "
        "nb_plays INTEGER, themes TEXT, game_url TEXT, opening_tags TEXT)");
    loose.exec("INSERT INTO favs VALUES ('n1','f','m',1500,NULL,90,4,'fork','u','o')");
  }
  EXPECT_FALSE(is_favorite_puzzle("n1"));
  EXPECT_FALSE(search_favorites({}).has_value());
  // A failed look-up must not store the puzzle a second time.
  EXPECT_EQ(toggle_favorite_row(sample("n1")), FavoriteToggle::SaveFailed);
  EXPECT_EQ(rows_with_id("n1"), 1);
  // A search whose conditions skip that row still works.
  SearchFilters f;
  f.min_rating = 2000;
  EXPECT_EQ(search_favorites(f), std::vector<Puzzle>{});
}

// An empty database (no template to copy, a file emptied or cut to nothing) holds nothing of the
// user's: it gets the table, and favourites work.
TEST_F(FavoritesDb, AnEmptyDatabaseGetsTheTable) {
  const auto empty_file = [] { std::ofstream(app_data_path("plm.db"), std::ios::trunc); };
  const std::function<void()> starts[] = {[] {}, empty_file};
  for (const auto& start : starts) {
    fs::remove(app_data_path("plm.db"));
    start();
    EXPECT_EQ(favorites_db_problem(), std::nullopt);
    EXPECT_FALSE(is_favorite_puzzle("p1"));
    EXPECT_EQ(toggle_favorite_row(sample("p1")), FavoriteToggle::Added);
    EXPECT_TRUE(is_favorite_puzzle("p1"));
    EXPECT_EQ(search_favorites({}), std::vector<Puzzle>{sample("p1")});
  }
  EXPECT_EQ(favorite_toggle_error(FavoriteToggle::SaveFailed), "Error saving new favorite");
  EXPECT_EQ(favorite_toggle_error(FavoriteToggle::RemoveFailed), "Error removing favorite");
}

// A plm.db that cannot hold the favourites is said at start, a Fav says why, and the file is
// never changed: it may be the user's, cut short or another program's.
TEST_F(FavoritesDb, WhatCannotHoldTheFavouritesSaysWhyAndStaysAsItIs) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string why;
  };
  const Case cases[] = {
      {"text", [](const fs::path& p) { std::ofstream(p) << std::string(8192, 'x'); }, "file is not a database"},
      {"another program's database",
       [](const fs::path& p) {
         SQLite::Database db(p.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
         db.exec("CREATE TABLE notes (body TEXT)");
       },
       "the database has no table favs"},
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "Is a directory"},
  };
  const fs::path path = app_data_path("plm.db");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path);
    c.make(path);
    const auto before = fs::is_regular_file(path) ? fs::file_size(path) : 0;
    EXPECT_EQ(favorites_db_problem(), c.why);
    testing::internal::CaptureStderr();
    const FavoriteToggleResult toggled = toggle_favorite_checked(sample("p1"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(toggled.outcome, FavoriteToggle::SaveFailed);
    EXPECT_FALSE(toggled.reason.empty());
    EXPECT_EQ(favorite_toggle_error(toggled), "Error saving new favorite: " + toggled.reason);
    if (fs::is_regular_file(path)) EXPECT_EQ(fs::file_size(path), before);
  }
  fs::remove_all(path);
}

// plm.db that is a device node, a FIFO or a socket, itself or at a link's end: SQLite would write
// its pages into it and its journal beside it. It is never opened: the start says so, a Fav says
// favourites cannot be saved, and nothing is made beside it.
TEST_F(FavoritesDb, WhatIsNoRegularFileIsNeverOpened) {
  use_build_template();
  const fs::path nodes = work_ / "nodes";
  fs::create_directories(nodes);
  const fs::path path = app_data_path("plm.db");
  const fs::path data = path.parent_path();
  int n = 0;
  for (const SpecialNodeKind& c : special_node_kinds()) {
    const fs::path node = nodes / ("node" + std::to_string(++n));
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (linked ? " at a link's end" : " at plm.db"));
      fs::remove_all(path);
      const fs::path at = linked ? node : path;
      if (!made_here(c, at)) continue;
      if (linked) fs::create_symlink(node, path);
      const SpecialNodeState before = special_node_state(at);
      const std::size_t in_nodes = entries_under(nodes), in_data = entries_under(data);

      EXPECT_EQ(favorites_db_problem(), "not a regular file");
      testing::internal::CaptureStderr();
      EXPECT_FALSE(establish_connection().has_value());
      EXPECT_FALSE(is_favorite_puzzle("p1"));
      const FavoriteToggleResult toggled = toggle_favorite_checked(sample("p1"), false);
      EXPECT_FALSE(search_favorites({}).has_value());
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(favorite_toggle_error(toggled), "Error saving new favorite: not a regular file");

      EXPECT_EQ(special_node_state(at), before) << "the node is what it was";
      EXPECT_EQ(entries_under(nodes), in_nodes) << "no journal beside the node";
      EXPECT_EQ(entries_under(data), in_data) << "no journal beside plm.db, no copy of the template";
    }
  }
  fs::remove_all(path);
}

// Two windows press Fav on the same puzzle at once: the look-up and the change of each are one
// write, so the second waits for the first, finds its row and stores none. What each window showed
// decides, so both end showing what the table holds. A third connection holds the database while
// both start, so that they meet.
TEST_F(FavoritesDb, TwoConnectionsFavouritingAtOnceAgreeOnOneRow) {
  use_build_template();
  ASSERT_TRUE(establish_connection());
  struct Case {
    const char* name;
    std::optional<bool> shown;  // what both windows showed: none for the table's word
    FavoriteToggle first, second;  // the outcomes, in either order
    int rows;
  };
  const Case cases[] = {
      {"both showed it as no favourite", false, FavoriteToggle::Added, FavoriteToggle::Added, 1},
      {"both showed it as a favourite", true, FavoriteToggle::Removed, FavoriteToggle::Removed, 0},
      {"the table decides: one adds, the other removes", std::nullopt, FavoriteToggle::Added, FavoriteToggle::Removed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.shown == true) {
      auto db = establish_connection();
      ASSERT_TRUE(db && insert_favorite(*db, sample("p1")));
    }
    SQLite::Database holder(app_data_path("plm.db").string(), SQLite::OPEN_READWRITE);
    holder.exec("BEGIN IMMEDIATE");
    FavoriteToggleResult results[2];
    std::thread windows[2];
    for (int w = 0; w < 2; ++w)
      windows[w] = std::thread([&, w] { results[w] = toggle_favorite_checked(sample("p1"), c.shown); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    holder.exec("COMMIT");
    for (std::thread& t : windows) t.join();
    std::multiset<FavoriteToggle> outcomes{results[0].outcome, results[1].outcome};
    EXPECT_EQ(outcomes, (std::multiset<FavoriteToggle>{c.first, c.second})) << results[0].reason << results[1].reason;
    EXPECT_EQ(rows_with_id("p1"), c.rows);
    EXPECT_EQ(is_favorite_puzzle("p1"), c.rows == 1);
    auto db = establish_connection();
    ASSERT_TRUE(db);
    delete_favorite(*db, "p1");
  }
}

TEST_F(FavoritesDb, UnopenableDatabaseReportsTheConnectionError) {
  // A folder where the database file should be.
  fs::create_directories(app_data_path("plm.db"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(establish_connection().has_value());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Error connecting to database: ", 0), 0u) << err;
  EXPECT_FALSE(is_favorite_puzzle("p1"));
  EXPECT_FALSE(search_favorites({}).has_value());
  fs::remove_all(app_data_path("plm.db"));
}

}  // namespace
