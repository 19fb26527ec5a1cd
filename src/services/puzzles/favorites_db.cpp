/*
 * Stores favourite puzzles in an SQLite table named favs in the app data folder. connect_favorites
 * follows links, refuses anything but a regular file, copies a template or creates the table, and
 * opens the database. The statement helpers read, add and delete rows by puzzle id, and
 * toggle_favorite_checked runs a look-up and one change inside one transaction.
 * favorites_db_problem inspects the file read-only to say why favourites cannot work. SQLite
 * exceptions are caught and come back as text or an empty result.
 */
#include "services/puzzles/favorites_db.h"

#include <sys/stat.h>

#include <SQLiteCpp/Transaction.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "services/files/atomic_file.h"
#include "services/files/data_folder.h"
#include "services/files/regular_file.h"

namespace {

namespace fs = std::filesystem;

// Long enough to wait out another connection's write, short enough for the view's look-up.
constexpr int busy_timeout_ms = 1000;

// The column order every SELECT and INSERT here uses: puzzle_from_row reads columns by these
// positions, and insert_favorite binds in it.
constexpr std::string_view column_names[] = {
    "puzzle_id", "fen", "moves", "rating", "rd", "popularity", "nb_plays", "themes", "game_url", "opening_tags",
};

std::optional<std::int32_t> int32_column(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  const std::int64_t value = column.getInt64();
  // A value outside 32 bits counts as unreadable, like a null, rather than being narrowed.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::string> text_column(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getString();
}

// The template's table (assets/db/favs.sql).
constexpr const char* favs_schema =
    "CREATE TABLE IF NOT EXISTS favs (puzzle_id TEXT NOT NULL, fen TEXT NOT NULL, moves TEXT NOT NULL, "
    "rating INTEGER NOT NULL, rd INTEGER NOT NULL, popularity INTEGER NOT NULL, nb_plays INTEGER NOT NULL, "
    "themes TEXT NOT NULL, game_url TEXT NOT NULL, opening_tags TEXT NOT NULL)";

// What stands at the path, looked at without reading it: the system's words for a file that
// cannot be opened or is no regular file. `nothing_yet`: the path is missing or an empty file.
std::optional<std::string> file_problem(const fs::path& path, bool& nothing_yet) {
  nothing_yet = false;
  // Opens the path through open_regular_file and takes the size from the open descriptor, so the
  // check and the size concern the same file.
  const FdCloser file{open_regular_file(path)};
  if (file.fd < 0) {
    const int err = errno;
    // Only a missing path counts as nothing yet; any other open failure becomes a message through
    // regular_file_error.
    nothing_yet = err == ENOENT;
    return nothing_yet ? std::nullopt : std::optional<std::string>(regular_file_error(err));
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return std::string(std::strerror(errno));
  // An empty file is no problem: the first connection gives it its table.
  nothing_yet = st.st_size == 0;
  return std::nullopt;
}

}  // namespace

FavoritesConnection connect_favorites() {
  FavoritesConnection out;
  // Keeps the reason, logs it to stderr and hands back the connection with no database.
  const auto fail = [&](std::string why) {
    out.error = std::move(why);
    std::fprintf(stderr, "%s\n", fmt::format("Error connecting to database: {}", out.error).c_str());
    return std::move(out);
  };
  // SQLite would write its pages and leave its journal wherever the path leads: only a regular file
  // (or nothing yet) is opened, also at a link's end.
  const LinkEnd end = follow_links(app_data_path("plm.db"));
  // When the links lead to no path, end.error holds the reason.
  if (!end.path) return fail(end.error);
  const fs::path& path = *end.path;
  if (const int err = not_regular_error(path)) return fail(regular_file_error(err));
  std::error_code ec;
  // Copies the template "plm.db", a relative path and so taken from the working directory, only
  // when nothing stands at the path; the error code keeps a failed check or copy from throwing.
  if (!fs::exists(path, ec)) fs::copy_file("plm.db", path, ec);  // a failed copy leaves an empty database
  try {
    // OPEN_CREATE makes the file when the copy failed; the busy timeout waits out another
    // connection's write.
    SQLite::Database db(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, busy_timeout_ms);
    // An empty database holds nothing of the user's: it gets the table the template would have had.
    if (db.execAndGet("SELECT count(*) FROM sqlite_master").getInt() == 0) db.exec(favs_schema);
    // Set only after the schema step, so out.db holds only a database that opened and was checked.
    out.db.emplace(std::move(db));
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return out;
}

// Drops the error text; a caller that needs the reason uses connect_favorites.
std::optional<SQLite::Database> establish_connection() { return std::move(connect_favorites().db); }

std::optional<std::string> favorites_db_problem() {
  const fs::path path = app_data_path("plm.db");
  bool nothing_yet = false;
  // Read-only: unlike connect_favorites it never creates, copies or changes the file.
  if (auto problem = file_problem(path, nothing_yet)) return problem;
  if (nothing_yet) return std::nullopt;  // the first use makes its table
  try {
    SQLite::Database db(path.string(), SQLite::OPEN_READONLY, busy_timeout_ms);
    const int tables = db.execAndGet("SELECT count(*) FROM sqlite_master").getInt();
    // A database with tables but none named favs is reported rather than used for favourites.
    if (tables > 0 && !db.tableExists("favs")) return std::string("the database has no table favs");
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

std::string favs_column_list() {
  std::string list;
  for (std::string_view name : column_names) {
    if (!list.empty()) list += ", ";
    // Each name is quoted in backticks and qualified by its table: `favs`.`puzzle_id`, and so on.
    list += fmt::format("`favs`.`{}`", name);
  }
  return list;
}

std::optional<Puzzle> puzzle_from_row(const SQLite::Statement& row) {
  // A row of any other shape gives none instead of reading columns that are not there.
  if (row.getColumnCount() != 10) return std::nullopt;
  auto puzzle_id = text_column(row.getColumn(0));
  auto fen = text_column(row.getColumn(1));
  auto moves = text_column(row.getColumn(2));
  const auto rating = int32_column(row.getColumn(3));
  const auto rd = int32_column(row.getColumn(4));
  const auto popularity = int32_column(row.getColumn(5));
  const auto nb_plays = int32_column(row.getColumn(6));
  auto themes = text_column(row.getColumn(7));
  auto game_url = text_column(row.getColumn(8));
  auto opening_tags = text_column(row.getColumn(9));
  // A single null or out-of-range column makes the whole row unreadable.
  if (!puzzle_id || !fen || !moves || !rating || !rd || !popularity || !nb_plays || !themes || !game_url ||
      !opening_tags)
    return std::nullopt;
  return Puzzle{std::move(*puzzle_id), std::move(*fen), std::move(*moves), *rating, *rd, *popularity, *nb_plays,
                std::move(*themes), std::move(*game_url), std::move(*opening_tags)};
}

// One unreadable row discards the whole result, rows already read included; a thrown SQLite error
// does the same after it is printed.
std::optional<std::vector<Puzzle>> read_puzzle_rows(SQLite::Statement& query) {
  try {
    std::vector<Puzzle> rows;
    while (query.executeStep()) {
      auto puzzle = puzzle_from_row(query);
      if (!puzzle) {
        std::fprintf(stderr, "Unexpected null for non-null column\n");
        return std::nullopt;
      }
      rows.push_back(std::move(*puzzle));
    }
    return rows;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return std::nullopt;
  }
}

FavoriteLookup find_favorite(SQLite::Database& db, std::string_view puzzle_id) {
  try {
    // The limit is bound as 1, so the look-up stops at the first row even when several share the
    // id.
    SQLite::Statement query(db, "SELECT " + favs_column_list() + " FROM `favs` WHERE (`favs`.`puzzle_id` = ?) LIMIT ?");
    query.bind(1, std::string(puzzle_id));
    query.bind(2, 1);
    // No row is a successful look-up with no puzzle; ok stays false only for errors, so callers
    // can tell "not a favourite" from "cannot tell".
    if (!query.executeStep()) return {true, std::nullopt};
    auto puzzle = puzzle_from_row(query);
    if (!puzzle) return {false, std::nullopt, "a stored favourite cannot be read"};
    return {true, std::move(puzzle)};
  } catch (const std::exception& e) {
    return {false, std::nullopt, e.what()};
  }
}

bool delete_favorite(SQLite::Database& db, std::string_view puzzle_id, std::string* error) {
  try {
    SQLite::Statement statement(db, "DELETE FROM `favs` WHERE (`favs`.`puzzle_id` = ?)");
    statement.bind(1, std::string(puzzle_id));
    // Deletes every row with this id; an id with no row still succeeds, since the count of changes
    // is not checked.
    statement.exec();
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

bool insert_favorite(SQLite::Database& db, const Puzzle& p, std::string* error) {
  std::string names;
  std::string marks;
  // Builds the column list and as many "?" marks from column_names, so the bind positions below
  // follow that order.
  for (std::string_view name : column_names) {
    if (!names.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += fmt::format("`{}`", name);
    marks += "?";
  }
  try {
    SQLite::Statement statement(db, "INSERT INTO `favs` (" + names + ") VALUES (" + marks + ")");
    statement.bind(1, p.puzzle_id);
    statement.bind(2, p.fen);
    statement.bind(3, p.moves);
    statement.bind(4, p.rating);
    statement.bind(5, p.rd);
    statement.bind(6, p.popularity);
    statement.bind(7, p.nb_plays);
    statement.bind(8, p.themes);
    statement.bind(9, p.game_url);
    statement.bind(10, p.opening_tags);
    // Success means exactly one row went in.
    return statement.exec() == 1;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

bool is_favorite_puzzle(std::string_view puzzle_id) {
  // A failed connection or look-up reads as no favourite.
  auto db = establish_connection();
  if (!db) return false;
  const FavoriteLookup found = find_favorite(*db, puzzle_id);
  return found.ok && found.puzzle.has_value();
}

FavoriteToggleResult toggle_favorite_checked(const Puzzle& puzzle, std::optional<bool> shown_as_favorite) {
  FavoritesConnection connection = connect_favorites();
  if (!connection.db) return {FavoriteToggle::SaveFailed, std::move(connection.error)};
  SQLite::Database& db = *connection.db;
  try {
    // The look-up and the change are one write: another window's Fav waits for it (the busy
    // timeout) instead of finding no row too and storing a second one.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    FavoriteLookup found = find_favorite(db, puzzle.puzzle_id);
    if (!found.ok) return {FavoriteToggle::SaveFailed, std::move(found.error)};
    // shown_as_favorite, when given, sets the direction by what the user saw; without it the
    // stored state does, so the call flips it.
    const bool remove = shown_as_favorite.value_or(found.puzzle.has_value());
    std::string error;
    // Set before the change, so the outcome follows the direction even when no row needs to
    // change.
    FavoriteToggleResult result{remove ? FavoriteToggle::Removed : FavoriteToggle::Added, {}};
    // Shown as no favourite but made one meanwhile (by another window): it stays as it is.
    if (!remove && !found.puzzle && !insert_favorite(db, puzzle, &error)) return {FavoriteToggle::SaveFailed, error};
    // A row already gone, removed meanwhile by another window, changes nothing and still reports
    // Removed.
    if (remove && found.puzzle && !delete_favorite(db, puzzle.puzzle_id, &error)) return {FavoriteToggle::RemoveFailed, error};
    // Each return before this point leaves the transaction uncommitted, and SQLiteCpp rolls it
    // back as it is destroyed.
    transaction.commit();
    return result;
  } catch (const std::exception& e) {
    // The transaction could not begin or end: nothing changed.
    const bool removing = shown_as_favorite.value_or(false);
    return {removing ? FavoriteToggle::RemoveFailed : FavoriteToggle::SaveFailed, e.what()};
  }
}

// Called with the puzzle alone; the reason text is dropped.
FavoriteToggle toggle_favorite_row(const Puzzle& puzzle) { return toggle_favorite_checked(puzzle).outcome; }

std::string favorite_toggle_error(const FavoriteToggleResult& result) {
  // The outcome's message, with the reason after a colon; Added and Removed have empty text and
  // stay empty even with a reason.
  std::string text(favorite_toggle_error(result.outcome));
  if (!text.empty() && !result.reason.empty()) text += ": " + result.reason;
  return text;
}

std::string_view favorite_toggle_error(FavoriteToggle outcome) {
  switch (outcome) {
    case FavoriteToggle::SaveFailed: return "Error saving new favorite";
    case FavoriteToggle::RemoveFailed: return "Error removing favorite";
    // Outcomes other than the two failures have no message.
    default: return "";
  }
}
