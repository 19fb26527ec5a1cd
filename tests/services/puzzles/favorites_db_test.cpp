// The favourites database on real SQLite files: the template copy, look-ups, toggles and bad rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "services/files/data_folder.h"
#include "services/puzzles/favorites_db.h"
#include "services/puzzles/puzzle_search.h"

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

TEST_F(FavoritesDb, MissingTemplateLeavesFavouritesWithoutATable) {
  EXPECT_TRUE(establish_connection().has_value());  // an empty database is created
  EXPECT_FALSE(is_favorite_puzzle("p1"));
  EXPECT_EQ(toggle_favorite_row(sample("p1")), FavoriteToggle::SaveFailed);
  EXPECT_EQ(favorite_toggle_error(FavoriteToggle::SaveFailed), "Error saving new favorite");
  EXPECT_EQ(favorite_toggle_error(FavoriteToggle::RemoveFailed), "Error removing favorite");
  EXPECT_FALSE(search_favorites({}).has_value());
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
