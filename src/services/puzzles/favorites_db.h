#pragma once
// The favourites database: plm.db in the per-user folder with the table `favs`, one row per
// puzzle in Puzzle column order. Every use opens its own connection and closes it when done; all
// statements take their values as bound parameters (the puzzle texts come from a downloaded file).
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/puzzles/puzzle.h"

// Opens app_data_path("plm.db"), first copying the template plm.db of the working directory there
// when the per-user file does not exist. What is no regular file (a device, a FIFO, a socket, a
// folder, also at a link's end) is not opened: SQLite would write into it and beside it. An empty
// database (an emptied file, a copy that failed) gets the table `favs`; a database with tables of
// its own is never changed. On failure prints "Error connecting to database: {}" on stderr and
// gives none.
std::optional<SQLite::Database> establish_connection();

// The same with the database's words when it gives none.
struct FavoritesConnection {
  std::optional<SQLite::Database> db;
  std::string error;
};
FavoritesConnection connect_favorites();

// At start: why the plm.db that exists cannot serve as the favourites (a folder, no permission, a
// file that is not a database, one without `favs`), without changing it; none when it can or is
// missing.
std::optional<std::string> favorites_db_problem();

// True when `favs` holds a row with this id; every failure reads as false.
bool is_favorite_puzzle(std::string_view puzzle_id);

// "`favs`.`puzzle_id`, `favs`.`fen`, ...": the ten columns in table order.
std::string favs_column_list();

// The current row as a Puzzle; none when a column is NULL or an integer leaves the 32-bit range.
std::optional<Puzzle> puzzle_from_row(const SQLite::Statement& row);

// Every row a prepared SELECT gives, in the order the database gives them; none on any failure.
std::optional<std::vector<Puzzle>> read_puzzle_rows(SQLite::Statement& query);

// The first row with this id: ok is false when the look-up failed (error says why).
struct FavoriteLookup {
  bool ok = false;
  std::optional<Puzzle> puzzle;
  std::string error;
};
FavoriteLookup find_favorite(SQLite::Database& db, std::string_view puzzle_id);

// Delete every row with this id / insert the puzzle as a new row. False on failure, with the
// database's words in `error` when given.
bool delete_favorite(SQLite::Database& db, std::string_view puzzle_id, std::string* error = nullptr);
bool insert_favorite(SQLite::Database& db, const Puzzle& puzzle, std::string* error = nullptr);

// Adds the puzzle to the favourites, or removes it when it is one already. A failed look-up
// changes nothing (inserting then could store a second row) and reports a failed save.
enum class FavoriteToggle { Added, Removed, SaveFailed, RemoveFailed };
FavoriteToggle toggle_favorite_row(const Puzzle& puzzle);

// The same with why a toggle failed, in the database's or the system's words. The look-up and
// the change are one transaction, so two windows toggling at once take turns. With
// `shown_as_favorite` (what the window showed when Fav was pressed) the window's word decides: a
// puzzle shown as no favourite is added, or left as it is when another window added it meanwhile;
// one shown as a favourite is removed. Without it the table decides.
struct FavoriteToggleResult {
  FavoriteToggle outcome = FavoriteToggle::SaveFailed;
  std::string reason;
};
FavoriteToggleResult toggle_favorite_checked(const Puzzle& puzzle, std::optional<bool> shown_as_favorite = std::nullopt);

// "Error saving new favorite", "Error removing favorite", or "" for the successes.
std::string_view favorite_toggle_error(FavoriteToggle outcome);
// The same followed by ": " and the reason when there is one.
std::string favorite_toggle_error(const FavoriteToggleResult& result);
