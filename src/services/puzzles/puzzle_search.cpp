#include "services/puzzles/puzzle_search.h"

#include <algorithm>
#include <cstdio>
#include <variant>

#include <fmt/format.h>

#include "services/puzzles/favorites_db.h"
#include "services/puzzles/puzzle_csv.h"

namespace {

// How many records the scan reads between two looks at `cancelled`.
constexpr std::uint64_t cancel_check_interval = 1 << 16;

bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

// Only with an opening: White keeps games whose URL names black, Black the others.
bool side_matches(const std::optional<OpeningSide>& side, std::string_view game_url) {
  if (side == OpeningSide::White) return contains(game_url, "black");
  if (side == OpeningSide::Black) return !contains(game_url, "black");
  return true;
}

// "(a AND b)", then "((a AND b) AND c)", ...
std::string and_all(const std::vector<std::string>& parts) {
  std::string joined = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) joined = "(" + joined + " AND " + parts[i] + ")";
  return joined;
}

}  // namespace

bool is_specific_variation(std::string_view name) { return name != any_variation_name; }

std::optional<std::string> opening_needle(const SearchFilters& filters) {
  if (filters.opening == OpeningFamily::Any) return std::nullopt;
  if (is_specific_variation(filters.variation.name)) return filters.variation.name;
  return std::string(opening_tag_name(filters.opening));
}

CsvSearchResult search_puzzle_csv(const std::filesystem::path& csv, const SearchFilters& filters,
                                  const std::function<bool()>& cancelled) {
  CsvSearchResult result;
  auto reader = deserialize_puzzle_record(csv);
  if (!reader) return result;
  const PuzzleHeader& header = reader->header();
  // A bad header row makes every record an error item: nothing can match.
  if (header.error) return result;

  const auto at = [&](PuzzleColumn c) { return static_cast<std::size_t>(header.at(c)); };
  const std::size_t rating_at = at(PuzzleColumn::Rating);
  const std::size_t popularity_at = at(PuzzleColumn::Popularity);
  const std::size_t themes_at = at(PuzzleColumn::Themes);
  const std::size_t url_at = at(PuzzleColumn::GameUrl);
  const int tags_at = header.at(PuzzleColumn::OpeningTags);
  const std::optional<std::string> needle = opening_needle(filters);
  const std::string_view theme_key = puzzle_theme_key(filters.theme);

  // The first of the two integer columns is tested before the rest of the record is split; the
  // look at `cancelled` rides along, since passed-over records never come back from the reader.
  const std::size_t prefix = std::min(rating_at, popularity_at) + 1;
  std::uint64_t until_check = cancel_check_interval;
  const PrefixTest cheap = [&](const std::vector<std::string_view>& first) {
    if (cancelled && --until_check == 0) {
      until_check = cancel_check_interval;
      if (cancelled()) return PrefixVerdict::Stop;
    }
    bool pass;
    if (rating_at < prefix) {
      const auto rating = parse_puzzle_int(first[rating_at]);
      pass = rating && *rating >= filters.min_rating && *rating <= filters.max_rating;
    } else {
      const auto popularity = parse_puzzle_int(first[popularity_at]);
      pass = popularity && *popularity >= filters.min_popularity;
    }
    return pass ? PrefixVerdict::Keep : PrefixVerdict::Skip;
  };

  while (result.puzzles.size() < filters.limit) {
    const CsvRecord* record = reader->next_record(prefix, cheap);
    if (!record) break;
    const auto& f = record->fields;
    // Cheap tests first, on the raw fields; a record that fails them is dropped whether or not it
    // would have read as a puzzle.
    if (f.size() != header.field_count) continue;
    const auto rating = parse_puzzle_int(f[rating_at]);
    if (!rating || *rating < filters.min_rating || *rating > filters.max_rating) continue;
    const auto popularity = parse_puzzle_int(f[popularity_at]);
    if (!popularity || *popularity < filters.min_popularity) continue;
    if (needle) {
      const std::string_view tags = tags_at < 0 ? std::string_view() : f[static_cast<std::size_t>(tags_at)];
      if (!contains(tags, *needle) || !side_matches(filters.side, f[url_at])) continue;
    }
    if (!contains(f[themes_at], theme_key)) continue;
    PuzzleItem item = puzzle_from_record(header, *record);
    if (auto* puzzle = std::get_if<Puzzle>(&item)) result.puzzles.push_back(std::move(*puzzle));
  }
  result.records_read = reader->records_read();
  return result;
}

std::string favorites_search_sql(const SearchFilters& filters) {
  std::vector<std::string> conditions = {
      "(`favs`.`rating` BETWEEN ? AND ?)",
      "(`favs`.`popularity` >= ?)",
      "(`favs`.`themes` LIKE ?)",
  };
  if (filters.opening != OpeningFamily::Any) {
    conditions.emplace_back("(`favs`.`opening_tags` LIKE ?)");
    if (filters.side == OpeningSide::White) conditions.emplace_back("(`favs`.`game_url` LIKE ?)");
    if (filters.side == OpeningSide::Black) conditions.emplace_back("(`favs`.`game_url` NOT LIKE ?)");
  }
  return "SELECT " + favs_column_list() + " FROM `favs` WHERE " + and_all(conditions) + " LIMIT ?";
}

std::optional<std::vector<Puzzle>> search_favorites(const SearchFilters& filters) {
  auto db = establish_connection();
  if (!db) return std::nullopt;
  try {
    SQLite::Statement query(*db, favorites_search_sql(filters));
    int index = 0;
    query.bind(++index, filters.min_rating);
    query.bind(++index, filters.max_rating);
    query.bind(++index, filters.min_popularity);
    query.bind(++index, fmt::format("%{}%", puzzle_theme_key(filters.theme)));
    if (const auto needle = opening_needle(filters)) {
      query.bind(++index, fmt::format("%{}%", *needle));
      if (filters.side == OpeningSide::White || filters.side == OpeningSide::Black) query.bind(++index, "%black%");
    }
    query.bind(++index, static_cast<std::int64_t>(filters.limit));
    return read_puzzle_rows(query);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return std::nullopt;
  }
}
