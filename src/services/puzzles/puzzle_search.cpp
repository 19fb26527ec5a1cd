#include "services/puzzles/puzzle_search.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <variant>

#include <fmt/format.h>

#include "services/puzzles/favorites_db.h"
#include "services/puzzles/puzzle_csv.h"

namespace {

// How many records the scan reads between two looks at `cancelled`.
constexpr std::uint64_t cancel_check_interval = 1 << 16;
// How often the readers ahead of the calling thread look whether they may stop.
constexpr std::uint64_t worker_stop_check_interval = 1 << 10;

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

namespace {

// What one reader found: the matches in file order and, when asked, how many records had been
// read when each match was taken.
struct RangeScan {
  PuzzleList puzzles;
  std::vector<std::uint32_t> records_at_match;
  std::uint64_t records = 0;
  std::uint64_t start = 0;       // where the reader began
  std::uint64_t next = 0;        // where the record after the last one read starts
  bool ended_at_range = false;   // false: the file ended, a record ran over the cap, or the scan stopped
};

// The filters, with the columns they look at, as the scan applies them to raw records.
class RecordFilter {
 public:
  RecordFilter(const PuzzleHeader& header, const SearchFilters& filters)
      : header_(header),
        filters_(filters),
        rating_at_(column(PuzzleColumn::Rating)),
        popularity_at_(column(PuzzleColumn::Popularity)),
        themes_at_(column(PuzzleColumn::Themes)),
        url_at_(column(PuzzleColumn::GameUrl)),
        tags_at_(header.at(PuzzleColumn::OpeningTags)),
        needle_(opening_needle(filters)),
        theme_key_(puzzle_theme_key(filters.theme)),
        prefix_(std::min(rating_at_, popularity_at_) + 1) {}

  // Reads records until `limit` matches, the end of the reader, or `stop` answering true (asked
  // every few thousand records).
  RangeScan scan(PuzzleCsvReader& reader, std::uint64_t limit, const std::function<bool()>& stop, bool note_records,
                 std::uint64_t check_every = cancel_check_interval) const {
    RangeScan out;
    out.start = reader.next_offset();
    std::uint64_t until_check = check_every;
    // The first of the two integer columns is tested before the rest of the record is split; the
    // look at `stop` rides along, since passed-over records never come back from the reader.
    const PrefixTest cheap = [&](const std::vector<std::string_view>& first) {
      if (stop && --until_check == 0) {
        until_check = check_every;
        if (stop()) return PrefixVerdict::Stop;
      }
      bool pass;
      if (rating_at_ < prefix_) {
        const auto rating = parse_puzzle_int(first[rating_at_]);
        pass = rating && *rating >= filters_.min_rating && *rating <= filters_.max_rating;
      } else {
        const auto popularity = parse_puzzle_int(first[popularity_at_]);
        pass = popularity && *popularity >= filters_.min_popularity;
      }
      return pass ? PrefixVerdict::Keep : PrefixVerdict::Skip;
    };
    while (out.puzzles.size() < limit) {
      const CsvRecord* record = reader.next_record(prefix_, cheap);
      if (!record) break;
      if (!matches(record->fields)) continue;
      const auto item = puzzle_fields_from_record(header_, *record);
      if (const auto* puzzle = std::get_if<PuzzleFields>(&item)) {
        out.puzzles.push_back(*puzzle);
        if (note_records) out.records_at_match.push_back(static_cast<std::uint32_t>(reader.records_read()));
      }
    }
    out.records = reader.records_read();
    out.next = reader.next_offset();
    out.ended_at_range = reader.ended_at_range();
    return out;
  }

 private:
  std::size_t column(PuzzleColumn c) const { return static_cast<std::size_t>(header_.at(c)); }

  // Cheap tests first, on the raw fields; a record that fails them is dropped whether or not it
  // would have read as a puzzle. The theme goes before the numbers: it turns most records away,
  // and a look for a word costs less than reading two numbers.
  bool matches(const std::vector<std::string_view>& f) const {
    if (f.size() != header_.field_count) return false;
    if (!contains(f[themes_at_], theme_key_)) return false;
    if (needle_) {
      const std::string_view tags = tags_at_ < 0 ? std::string_view() : f[static_cast<std::size_t>(tags_at_)];
      if (!contains(tags, *needle_) || !side_matches(filters_.side, f[url_at_])) return false;
    }
    const auto rating = parse_puzzle_int(f[rating_at_]);
    if (!rating || *rating < filters_.min_rating || *rating > filters_.max_rating) return false;
    const auto popularity = parse_puzzle_int(f[popularity_at_]);
    return popularity && *popularity >= filters_.min_popularity;
  }

  const PuzzleHeader& header_;
  const SearchFilters& filters_;
  std::size_t rating_at_, popularity_at_, themes_at_, url_at_;
  int tags_at_;
  std::optional<std::string> needle_;
  std::string_view theme_key_;
  std::size_t prefix_;
};

// Big files are read in chunks of this size, several at once, beside a first stretch that the
// calling thread reads (a search with a small limit usually ends within it); smaller files in one pass.
constexpr std::uint64_t chunk_bytes = std::uint64_t{8} << 20;
constexpr std::uint64_t first_stretch_bytes = 4 * chunk_bytes;
// The calling thread reads this much of the stretch before the other readers may start: its
// matches tell whether the stretch is likely to reach the limit on its own.
constexpr std::uint64_t lead_bytes = chunk_bytes / 4;
// One reader a core, up to eight: on an idle eight-core machine eight read a 1 GB file in 0.27 s where
// four took 0.38 s; on a busy machine the extra readers only wait.
constexpr unsigned max_threads = 8;

// The chunks are read speculatively: each one starts after a line feed, as if no quoted field
// held one there. A chunk's reader goes on past the chunk's end to the end of the record it is in,
// so the chunks join up where the previous one stopped; where they do not (a quoted line end at
// the boundary), that chunk is read again from the right place.
// `own` reads the stretch's lead. When the lead's matches show the stretch will not reach the
// limit, the chunks after the stretch are read while the calling thread reads the rest of it;
// otherwise they wait for the stretch, as a search that ends within it needs none of them.
CsvSearchResult scan_in_chunks(PuzzleCsvReader& own, std::uint64_t first, const std::filesystem::path& csv,
                               const PuzzleHeader& header, const RecordFilter& filter, std::uint64_t file_bytes,
                               std::uint64_t limit, const std::function<bool()>& cancelled, unsigned threads) {
  CsvSearchResult result;
  // Reads on the calling thread; false once the search is over.
  const auto read_own = [&](std::uint64_t wanted) {
    RangeScan scan = filter.scan(own, wanted, cancelled, false);
    result.records_read += scan.records;
    result.puzzles.append(std::move(scan.puzzles));
    return scan.ended_at_range && result.puzzles.size() < limit && !(cancelled && cancelled());
  };
  if (!read_own(limit)) return result;

  // The chunks are found when the readers start: a search that ends in the stretch needs none.
  const std::uint64_t stretch_end = first + first_stretch_bytes;
  std::vector<std::uint64_t> starts;
  std::size_t chunks = 0;
  const auto end_of = [&](std::size_t i) {
    return i + 1 < chunks ? starts[i + 1] : std::numeric_limits<std::uint64_t>::max();
  };

  std::atomic<bool> stop{false};
  std::atomic<std::size_t> next_chunk{0};
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<std::optional<RangeScan>> done;
  const std::function<bool()> stopped = [&] { return stop.load(std::memory_order_relaxed); };
  // Each thread keeps its reader and buffer from one chunk to the next.
  const auto read_range = [&](std::optional<PuzzleCsvReader>& reader, std::uint64_t begin, std::uint64_t end) {
    if (reader) reader->restart_range(begin, end);
    else reader = open_puzzle_csv_range(csv, header, begin, end);
    if (!reader) return RangeScan{.start = begin, .next = begin};
    // A stop can come while the calling thread still reads the stretch: they look at it often.
    return filter.scan(*reader, limit, stopped, true, worker_stop_check_interval);
  };

  std::vector<std::jthread> workers;
  const auto start_workers = [&] {
    starts.push_back(next_line_start(csv, stretch_end - 1));
    for (std::uint64_t at = stretch_end + chunk_bytes; at < file_bytes; at += chunk_bytes)
      starts.push_back(std::max(starts.back(), next_line_start(csv, at - 1)));
    chunks = starts.size();
    done.resize(chunks);
    for (unsigned t = 0; t < threads; ++t)
      workers.emplace_back([&] {
        std::optional<PuzzleCsvReader> reader;
        for (std::size_t i; (i = next_chunk.fetch_add(1)) < chunks && !stopped();) {
          RangeScan scan = read_range(reader, starts[i], end_of(i));
          const std::lock_guard lock(mutex);
          done[i] = std::move(scan);
          ready.notify_all();
        }
      });
  };
  // The rest of the stretch: at the lead's rate, does it fill the limit?
  const std::uint64_t lead_end = own.next_offset();
  const double stretch_share = static_cast<double>(first_stretch_bytes) / static_cast<double>(std::max(lead_end - first, std::uint64_t{1}));
  if (static_cast<double>(result.puzzles.size()) * stretch_share < static_cast<double>(limit)) start_workers();
  own.restart_range(lead_end, stretch_end);
  const bool go_on = read_own(limit - result.puzzles.size());
  if (go_on && workers.empty()) start_workers();

  // The stretch's reader ends at a record start, so the chunks begin where it stopped.
  std::uint64_t expected = own.next_offset();
  for (std::size_t i = 0; i < chunks && go_on; ++i) {
    std::optional<RangeScan> scan;
    {
      std::unique_lock lock(mutex);
      while (!done[i]) {
        ready.wait_for(lock, std::chrono::milliseconds(20));
        if (!done[i] && cancelled && cancelled()) break;
      }
      if (!done[i]) break;
      scan = std::move(done[i]);
    }
    if (scan->start != expected) {
      std::optional<PuzzleCsvReader> reader;
      scan = read_range(reader, expected, end_of(i));
    }
    const std::uint64_t need = limit - result.puzzles.size();
    if (scan->puzzles.size() >= need) {
      if (need > 0) result.records_read += scan->records_at_match[need - 1];
      scan->puzzles.resize(need);
      result.puzzles.append(std::move(scan->puzzles));
      break;
    }
    result.puzzles.append(std::move(scan->puzzles));
    result.records_read += scan->records;
    if (!scan->ended_at_range) break;
    expected = scan->next;
  }
  stop = true;
  workers.clear();
  return result;
}

}  // namespace

CsvSearchResult search_puzzle_csv(const std::filesystem::path& csv, const SearchFilters& filters,
                                  const std::function<bool()>& cancelled) {
  CsvSearchResult result;
  if ((result.failure = puzzle_file_type_failure(csv))) return result;
  auto reader = deserialize_puzzle_record(csv);
  if (!reader) {
    const int error_number = errno;
    // The path may have changed since it was looked at.
    result.failure = puzzle_file_type_failure(csv);
    if (!result.failure) result.failure = PuzzleFileFailure{PuzzleFileProblem::Unreadable, csv.string(), std::strerror(error_number)};
    return result;
  }
  const PuzzleHeader& header = reader->header();
  // A bad header row makes every record an error item: nothing can match.
  if (header.error) {
    result.failure = PuzzleFileFailure{PuzzleFileProblem::NotPuzzleFile, csv.string(), *header.error};
    return result;
  }
  const RecordFilter filter(header, filters);

  std::error_code ec;
  const auto file_bytes = std::filesystem::is_regular_file(csv, ec) ? std::filesystem::file_size(csv, ec) : 0;
  const unsigned threads = std::min(max_threads, std::thread::hardware_concurrency());
  const bool in_chunks = !ec && threads > 1 && file_bytes >= first_stretch_bytes + 2 * chunk_bytes;
  if (in_chunks) {
    const std::uint64_t first = reader->next_offset();
    if (auto lead = open_puzzle_csv_range(csv, header, first, first + lead_bytes))
      return scan_in_chunks(*lead, first, csv, header, filter, file_bytes, filters.limit, cancelled, threads);
  }
  RangeScan scan = filter.scan(*reader, filters.limit, cancelled, false);
  result.puzzles = std::move(scan.puzzles);
  result.records_read = scan.records;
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
