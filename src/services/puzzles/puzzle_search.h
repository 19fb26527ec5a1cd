#pragma once
// The puzzle search: the filters a search starts with, the scan of the puzzle CSV and the query
// of the favourites table. Both keep a puzzle when
//   (opening set only) its opening tags contain the opening needle, and the side test holds
//     (White: the game URL contains "black"; Black: it does not; Any: no test),
//   min_rating <= rating <= max_rating, popularity >= min_popularity,
//   its themes contain the theme key (All has the empty key),
// and stop once `limit` puzzles are found. The CSV tests are exact substring tests; the favourites
// use SQLite's LIKE (letters in either case, "_" matches any character).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/settings/enums.h"
#include "services/puzzles/puzzle.h"
#include "services/puzzles/puzzle_file_check.h"
#include "services/puzzles/puzzle_list.h"

struct SearchFilters {
  Variation variation;
  std::int32_t min_rating = 0;
  std::int32_t max_rating = 4500;
  std::int32_t min_popularity = 0;
  std::uint32_t limit = 5000;
  std::optional<OpeningSide> side = OpeningSide::Any;  // none tests like Any
  OpeningFamily opening = OpeningFamily::Any;
  PuzzleTheme theme = PuzzleTheme::All;
};

// False exactly for "Any_Variation".
bool is_specific_variation(std::string_view name);

// The text the opening tags must contain: the variation name when one is chosen, else the
// family's tag name; none when the opening is Any (no opening and no side test).
std::optional<std::string> opening_needle(const SearchFilters& filters);

struct CsvSearchResult {
  PuzzleList puzzles;  // in file order
  std::uint64_t records_read = 0;
  // Why nothing could be searched: no regular file at the path, one that cannot be opened, or one
  // whose header row is not the puzzle file's.
  std::optional<PuzzleFileFailure> failure;
};

// Scans the CSV once, in file order. A path that is no readable puzzle file gives an empty result
// with the failure, at once (a FIFO or a device is never opened); unreadable records are skipped. `cancelled` is asked now and then; when it answers true the scan ends with what it
// has found so far.
CsvSearchResult search_puzzle_csv(const std::filesystem::path& csv, const SearchFilters& filters,
                                  const std::function<bool()>& cancelled = {});

// The SELECT over `favs` for these filters, one of four shapes by opening and side; its parameters
// are min and max rating, min popularity, theme pattern, [opening pattern, ["%black%"]], limit.
std::string favorites_search_sql(const SearchFilters& filters);

// Queries `favs` on a connection of its own; none when the connection, the statement or the
// reading of a row fails.
std::optional<std::vector<Puzzle>> search_favorites(const SearchFilters& filters);
