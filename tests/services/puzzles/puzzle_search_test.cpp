// The puzzle search over the CSV fixture and over the favourites table, for the same filters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "services/files/data_folder.h"
#include "services/puzzles/favorites_db.h"
#include "services/puzzles/puzzle_csv.h"
#include "services/puzzles/puzzle_search.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using Ids = std::vector<std::string>;

// Collects the ids in the order the search returned them, so each comparison checks both which
// puzzles were chosen and their order.
Ids ids_of(const std::vector<Puzzle>& puzzles) {
  Ids out;
  for (const auto& p : puzzles) out.push_back(p.puzzle_id);
  return out;
}

// Starts from default-constructed filters and applies the edit, if one is given, so each case
// names only the fields it changes. The parameter is a plain function pointer, so the lambdas
// passed here must not capture anything.
SearchFilters with(void (*edit)(SearchFilters&)) {
  SearchFilters f;
  if (edit) edit(f);
  return f;
}

// One filter set with the ids expected from the CSV search and from the favourites table. The two
// lists differ only where the table finds more, as for the fork theme and the Sicilian family,
// where p13 appears only in favs.
struct SearchCase {
  const char* name;
  SearchFilters filters;
  Ids csv;
  Ids favs;  // LIKE ignores letter case and lets "_" stand for any character
};

// p04 is left out because its popularity is below zero; the case with min_popularity -20 brings it
// back in, between p03 and p05.
const Ids every_valid = {"p01", "p02", "p03", "p05", "p08", "p10", "p11", "p13", "p14"};

// Each case is run against both searches. The lambdas set several fields in one statement with the
// comma operator.
std::vector<SearchCase> search_cases() {
  return {
      {"defaults keep every readable puzzle with popularity >= 0", {}, every_valid, every_valid},
      {"rating range includes both ends",
       with([](SearchFilters& f) { f.min_rating = 1500, f.max_rating = 1800; }),
       {"p01", "p02", "p05", "p08", "p11"},
       {"p01", "p02", "p05", "p08", "p11"}},
      {"max rating below 1500", with([](SearchFilters& f) { f.max_rating = 1499; }), {"p03", "p13"}, {"p03", "p13"}},
      {"negative min popularity keeps the negative one",
       with([](SearchFilters& f) { f.min_popularity = -20; }),
       {"p01", "p02", "p03", "p04", "p05", "p08", "p10", "p11", "p13", "p14"},
       {"p01", "p02", "p03", "p04", "p05", "p08", "p10", "p11", "p13", "p14"}},
      {"min popularity 90", with([](SearchFilters& f) { f.min_popularity = 90; }), {"p01", "p02", "p10", "p14"},
       {"p01", "p02", "p10", "p14"}},
      {"theme fork", with([](SearchFilters& f) { f.theme = PuzzleTheme::Fork; }), {"p01", "p08", "p11"},
       {"p01", "p08", "p11", "p13"}},
      {"theme mate", with([](SearchFilters& f) { f.theme = PuzzleTheme::Mate; }), {"p02", "p10", "p14"},
       {"p02", "p10", "p14"}},
      {"theme opening", with([](SearchFilters& f) { f.theme = PuzzleTheme::Opening; }), {"p03"}, {"p03"}},
      {"Sicilian uses its tag name",
       with([](SearchFilters& f) { f.opening = OpeningFamily::Sicilian; }),
       {"p01", "p02", "p08", "p10"},
       {"p01", "p02", "p08", "p10", "p13"}},
      {"Sicilian, side White wants black in the game URL",
       with([](SearchFilters& f) { f.opening = OpeningFamily::Sicilian, f.side = OpeningSide::White; }),
       {"p02", "p08", "p10"},
       {"p02", "p08", "p10"}},
      {"Sicilian, side Black wants no black in the game URL",
       with([](SearchFilters& f) { f.opening = OpeningFamily::Sicilian, f.side = OpeningSide::Black; }),
       {"p01"},
       {"p01", "p13"}},
      {"a specific variation replaces the family's tag name",
       with([](SearchFilters& f) {
         // French is set but the variation belongs to the Sicilian, and the expected ids are
         // Sicilian ones: the variation's name is searched instead of the family's. p02 matches
         // the Sicilian family but not this variation.
         f.opening = OpeningFamily::French;
         f.variation = {"Sicilian_Defense_Najdorf_Variation", OpeningFamily::Sicilian};
       }),
       {"p01", "p08", "p10"},
       {"p01", "p08", "p10"}},
      {"a variation without an opening filters nothing",
       with([](SearchFilters& f) { f.variation = {"Sicilian_Defense_Najdorf_Variation", OpeningFamily::Sicilian}; }),
       every_valid, every_valid},
      {"side White without an opening filters nothing", with([](SearchFilters& f) { f.side = OpeningSide::White; }),
       every_valid, every_valid},
      {"no side with an opening tests like Any",
       with([](SearchFilters& f) { f.opening = OpeningFamily::French, f.side = std::nullopt; }),
       {"p03", "p14"},
       {"p03", "p14"}},
      {"French with mate and high rating",
       with([](SearchFilters& f) { f.opening = OpeningFamily::French, f.theme = PuzzleTheme::Mate, f.min_rating = 2000; }),
       {"p14"},
       {"p14"}},
      {"empty opening tags never match an opening",
       with([](SearchFilters& f) { f.opening = OpeningFamily::ItalianGame, f.min_popularity = -100; }),
       {"p05"},
       {"p05"}},
      {"limit keeps the first ones in file order", with([](SearchFilters& f) { f.limit = 2; }), {"p01", "p02"},
       {"p01", "p02"}},
      {"limit 0 gives nothing", with([](SearchFilters& f) { f.limit = 0; }), {}, {}},
      {"nothing in range", with([](SearchFilters& f) { f.min_rating = 4501; }), {}, {}},
  };
}

// Removes plm.db from the app data folder before each test, so no test sees a database file left
// by an earlier one.
class PuzzleSearch : public testing::Test {
 protected:
  void SetUp() override { fs::remove(app_data_path("plm.db")); }
};

// SCOPED_TRACE adds the case name to any failure, so a mismatch points to its filter set.
TEST_F(PuzzleSearch, CsvFiltersSelectInFileOrder) {
  for (const auto& c : search_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ids_of(search_puzzle_csv(puzzles_fixture, c.filters).puzzles), c.csv);
  }
}

// The reader yields items of more than one kind; only the Puzzle ones are inserted. ASSERT_TRUE
// inside the loop ends the test at the first insert that fails.
TEST_F(PuzzleSearch, FavoritesFiltersSelectTheSameRows) {
  // The favourites table holds every readable puzzle of the fixture, in file order.
  auto db = establish_connection();
  ASSERT_TRUE(db);
  auto reader = deserialize_puzzle_record(puzzles_fixture);
  ASSERT_TRUE(reader);
  while (auto item = reader->next())
    if (auto* p = std::get_if<Puzzle>(&*item)) { ASSERT_TRUE(insert_favorite(*db, *p)); }

  for (const auto& c : search_cases()) {
    SCOPED_TRACE(c.name);
    // An empty optional means the query failed. This is kept apart from an empty list, which is a
    // valid answer for "limit 0 gives nothing".
    const auto found = search_favorites(c.filters);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(ids_of(*found), c.favs);
  }
  // The rows come back whole.
  const auto all = search_favorites({});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->at(4).themes, "fork \"quoted\" middlegame");
  EXPECT_EQ(all->at(3).rating, 1500);
}

// Every tenth line is rated 1500 and the rest 900, so min_rating 1000 matches l10, l20, l30 and
// l40. With limit 3 the scan must stop just after the record that fills the limit.
TEST_F(PuzzleSearch, CsvSearchStopsReadingAtTheLimit) {
  // Matches on lines 10, 20, 30 and 40 (the header row is line 1).
  std::string text = "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl,OpeningTags\n";
  for (int line = 2; line <= 45; ++line)
    text += "l" + std::to_string(line) + ",f,m," + (line % 10 == 0 ? "1500" : "900") + ",1,1,1,fork,u,\n";
  const fs::path path = app_data_path("limit.csv");
  // Binary mode keeps the "\n" line ends as written on every platform.
  std::ofstream(path, std::ios::binary) << text;

  SearchFilters filters;
  filters.min_rating = 1000;
  filters.limit = 3;
  const auto result = search_puzzle_csv(path, filters);
  EXPECT_EQ(ids_of(result.puzzles), (Ids{"l10", "l20", "l30"}));
  EXPECT_EQ(result.records_read, 29u);  // lines 2 to 30

  filters.limit = 10;
  const auto all = search_puzzle_csv(path, filters);
  EXPECT_EQ(ids_of(all.puzzles), (Ids{"l10", "l20", "l30", "l40"}));
  EXPECT_EQ(all.records_read, 44u);
}

TEST_F(PuzzleSearch, PassedOverRecordsKeepTheirQuotedLineEnds) {
  // Low-rated records are passed over after the rating; their quoted fields still hold line ends
  // and commas that must not start or split records.
  const std::string text =
      "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl,OpeningTags\n"
      "s1,f,m,900,1,1,1,\"fork\nl2,f,m,1500,1,1,1,fork,u,\n\",u,\n"
      "s2,f,m,900,1,1,1,\"a,\"\"b\"\"\r\n\",\"u\n\",\n"
      "s3,f,m,1500,1,1,1,\"fork\nx\",u,\n"
      "s4,f,m,900,1,1,1,fork,\"unclosed\n"
      "s5,f,m,1500,1,1,1,fork,u,\n";
  const fs::path path = app_data_path("quoted.csv");
  std::ofstream(path, std::ios::binary) << text;
  SearchFilters filters;
  filters.min_rating = 1000;
  // s1's quoted themes hold a line that looks like a matching record (l2), and s2 holds escaped
  // quotes, a CRLF and a quoted game URL with a line end. s3 is the only real match. s4's open
  // quote swallows the s5 line, so s5 is never seen and only four records are counted.
  const auto result = search_puzzle_csv(path, filters);
  EXPECT_EQ(ids_of(result.puzzles), (Ids{"s3"}));
  ASSERT_EQ(result.puzzles.size(), 1u);
  EXPECT_EQ(result.puzzles[0].themes, "fork\nx");
  EXPECT_EQ(result.records_read, 4u);  // s4's open quote runs to the end
}

// Every record is rated 1, so min_rating 2 matches nothing, and only the cancel callback can end
// the scan early.
TEST_F(PuzzleSearch, CancelledScanEndsEarly) {
  std::string text = "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl,OpeningTags\n";
  for (int i = 0; i < 200000; ++i) text += "c,f,m,1,1,1,1,t,u,\n";
  const fs::path path = app_data_path("cancel.csv");
  std::ofstream(path, std::ios::binary) << text;
  SearchFilters filters;
  filters.min_rating = 2;
  int asked = 0;
  // The callback returns true on its second call. asked staying at 2 shows the scan is not asked
  // again after it is cancelled.
  const auto result = search_puzzle_csv(path, filters, [&] { return ++asked == 2; });
  EXPECT_EQ(asked, 2);
  EXPECT_LT(result.records_read, 200000u);
  // With a callback that always returns false, all 200000 records are read.
  EXPECT_EQ(search_puzzle_csv(path, filters, [] { return false; }).records_read, 200000u);
}

// What one plain pass of the record reader finds: the ids, the records read when each was found,
// and the records in the file.
struct ReadingPass {
  Ids ids;
  // For the k-th match (from 0), the number of records read up to and including it. This is the
  // records_read a search with limit k+1 must report.
  std::vector<std::uint64_t> records_at;
  std::uint64_t records = 0;
};

// Reads the whole file with the record reader and applies only the rating, popularity and theme
// filters, in file order and with no limit. The tests compare the search against this pass. Every
// item the reader yields counts as a record, readable or not.
ReadingPass found_by_reading(const fs::path& path, const SearchFilters& f) {
  auto reader = deserialize_puzzle_record(path);
  ReadingPass pass;
  while (reader) {
    const auto item = reader->next();
    if (!item) break;
    ++pass.records;
    const auto* p = std::get_if<Puzzle>(&*item);
    // The theme test is a plain substring search for the theme's key in the themes field.
    if (p && p->rating >= f.min_rating && p->rating <= f.max_rating && p->popularity >= f.min_popularity &&
        p->themes.find(puzzle_theme_key(f.theme)) != std::string::npos) {
      pass.ids.push_back(p->puzzle_id);
      pass.records_at.push_back(pass.records);
    }
  }
  return pass;
}

TEST_F(PuzzleSearch, BigFileGivesWhatOnePassGivesWithLineEndsInQuotesAtEveryChunkEdge) {
  // Over 48 MB, read in pieces after the first 32 MB; every 8 MB a quoted field full of line ends
  // that look like matching records spans the place where a piece begins (each one wider than the
  // one before, as the pieces start a little later each time).
  std::string text = "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl,OpeningTags\n";
  const std::size_t mib = std::size_t{1} << 20;
  // The first edge is at 8 MiB; each later one is 8 MiB further on.
  std::size_t next_edge = 8 * mib;
  // Half the span of the quoted field around each edge. It grows by 6000 bytes per edge.
  std::size_t half_width = 6000;
  for (int i = 0; text.size() < 50 * mib; ++i) {
    // Once the next record would come within half_width of the edge, a quoted record is written in
    // its place. Its themes field is padded with fake records until it ends half_width past the
    // edge. The q record itself is rated 1500 with a fork theme, so it matches the forks filter.
    if (text.size() + half_width > next_edge) {
      text += "q" + std::to_string(i) + ",f,m,1500,1,1,1,\"fork";
      while (text.size() < next_edge + half_width) text += "\nfake" + std::to_string(i) + ",f,m,1500,1,1,1,fork,u,";
      text += "\",u,\n";
      next_edge += 8 * mib;
      half_width += 6000;
      continue;
    }
    // The third theme is quoted and holds a comma, which the parser must unquote (checked at the
    // end).
    const char* themes[] = {"fork short", "mate mateIn2", "\"pin, skewer\"", "endgame"};
    // Ratings run from 800 to 2299 and popularity from -100 to 99. Every 7th record ends in CRLF,
    // and every 501st that is not a 7th is followed by an empty line.
    text += "r" + std::to_string(i) + ",8/8/8/8/8/8/8/K6k w - - 0 1,e2e4 e7e5," + std::to_string(800 + i % 1500) +
            ",75," + std::to_string(i % 200 - 100) + ",10," + themes[i % 4] + ",https://lichess.org/x#1," +
            (i % 7 == 0 ? "\r\n" : i % 501 == 0 ? "\n\n" : "\n");
  }
  const fs::path path = app_data_path("big.csv");
  std::ofstream(path, std::ios::binary) << text;

  SearchFilters forks;
  forks.limit = std::numeric_limits<std::uint32_t>::max();
  forks.theme = PuzzleTheme::Fork;
  forks.min_popularity = -50;
  // min_rating 2290 keeps only ratings 2290 to 2299, ten in each run of 1500 records. This
  // excludes the 1500-rated q records, so matches are far apart.
  SearchFilters rare = forks;
  rare.theme = PuzzleTheme::All;
  rare.min_rating = 2290;
  for (const SearchFilters& base : {forks, rare}) {
    const ReadingPass all = found_by_reading(path, base);
    ASSERT_GT(all.ids.size(), 10u);
    // One limit above the match count is never reached, so the whole file is read. The others are
    // reached at the last match, halfway, and at a third plus 7.
    for (std::size_t limit : {all.ids.size() + 1, all.ids.size(), all.ids.size() / 2, all.ids.size() / 3 + 7}) {
      SearchFilters f = base;
      f.limit = static_cast<std::uint32_t>(limit);
      SCOPED_TRACE(testing::Message() << "limit " << limit << " min rating " << f.min_rating);
      const CsvSearchResult result = search_puzzle_csv(path, f);
      const bool all_found = limit > all.ids.size();
      // Once the limit is reached, the scan must stop at exactly the record of the limit-th match,
      // as the single pass counted it.
      EXPECT_EQ(result.records_read, all_found ? all.records : all.records_at[limit - 1]);
      const std::vector<Puzzle> found = result.puzzles;
      EXPECT_EQ(ids_of(found), Ids(all.ids.begin(), all.ids.begin() + static_cast<std::ptrdiff_t>(std::min(limit, all.ids.size()))));
    }
  }
  // Whole records come back, quoted fields unquoted.
  SearchFilters pins;
  pins.theme = PuzzleTheme::Pin;
  pins.limit = 3;
  // The records with i % 4 == 2 carry the quoted "pin, skewer". The third of them must come back
  // unquoted, with the FEN before it intact.
  const auto result = search_puzzle_csv(path, pins);
  ASSERT_EQ(result.puzzles.size(), 3u);
  EXPECT_EQ(result.puzzles[2].themes, "pin, skewer");
  EXPECT_EQ(result.puzzles[2].fen, "8/8/8/8/8/8/8/K6k w - - 0 1");
}

TEST_F(PuzzleSearch, LimitReachedInTheFirstPiecesWhileTheRestIsReadAhead) {
  // Matches are rare at the start and common from 4 MB on: the first pieces look as if they will
  // not reach the limit, so the rest of the file is read ahead, and then they reach it after all.
  std::string text = "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl,OpeningTags\n";
  const std::size_t mib = std::size_t{1} << 20;
  for (int i = 0; text.size() < 60 * mib; ++i) {
    // The first 4 MiB has one fork in every 5000 records; after that, one in every 3.
    const bool fork = text.size() < 4 * mib ? i % 5000 == 0 : i % 3 == 0;
    text += "r" + std::to_string(i) + ",8/8/8/8/8/8/8/K6k w - - 0 1,e2e4 e7e5,1500,75,10,10," +
            (fork ? "fork" : "endgame") + ",https://lichess.org/x#1,\n";
  }
  const fs::path path = app_data_path("ahead.csv");
  std::ofstream(path, std::ios::binary) << text;
  SearchFilters f;
  f.theme = PuzzleTheme::Fork;
  f.limit = std::numeric_limits<std::uint32_t>::max();
  const ReadingPass all = found_by_reading(path, f);
  // all.ids.size() - 1 keeps the last match out of reach, so the limit is reached close to the end
  // of the file.
  for (std::size_t limit : {std::size_t{2000}, std::size_t{30000}, all.ids.size() - 1}) {
    SCOPED_TRACE(testing::Message() << "limit " << limit);
    f.limit = static_cast<std::uint32_t>(limit);
    const CsvSearchResult result = search_puzzle_csv(path, f);
    // Even though the rest of the file is read ahead, the count reported is the one at the
    // limit-th match.
    EXPECT_EQ(result.records_read, all.records_at[limit - 1]);
    EXPECT_EQ(ids_of(result.puzzles), Ids(all.ids.begin(), all.ids.begin() + static_cast<std::ptrdiff_t>(limit)));
  }
}

// A path that cannot be opened and a header naming Themes twice with no OpeningTags column both
// give no puzzles.
TEST_F(PuzzleSearch, UnreadableFilesGiveEmptyResults) {
  EXPECT_TRUE(search_puzzle_csv("/nonexistent/puzzles.csv", {}).puzzles.empty());
  const fs::path twice = app_data_path("twice.csv");
  std::ofstream(twice, std::ios::binary)
      << "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl,Themes\nd4,f,m,1,2,3,4,t,u,t\n";
  EXPECT_TRUE(search_puzzle_csv(twice, {}).puzzles.empty());
}

TEST(PuzzleSearchText, VariationAndNeedle) {
  // Only the exact, case-sensitive text "Any_Variation" is not specific. A trailing space, lower
  // case, or an empty string all count as specific.
  EXPECT_FALSE(is_specific_variation("Any_Variation"));
  EXPECT_TRUE(is_specific_variation("Any_Variation "));
  EXPECT_TRUE(is_specific_variation("any_variation"));
  EXPECT_TRUE(is_specific_variation(""));
  SearchFilters f;
  // With no opening there is no needle. The family gives its tag name, and a specific variation's
  // name replaces it.
  EXPECT_EQ(opening_needle(f), std::nullopt);
  f.opening = OpeningFamily::Sicilian;
  EXPECT_EQ(opening_needle(f), "Sicilian_Defense");
  f.variation = {"Sicilian_Defense_Dragon_Variation", OpeningFamily::Sicilian};
  EXPECT_EQ(opening_needle(f), "Sicilian_Defense_Dragon_Variation");
}

TEST(PuzzleSearchText, FavoritesStatementShapes) {
  const std::string cols =
      "`favs`.`puzzle_id`, `favs`.`fen`, `favs`.`moves`, `favs`.`rating`, `favs`.`rd`, `favs`.`popularity`, "
      "`favs`.`nb_plays`, `favs`.`themes`, `favs`.`game_url`, `favs`.`opening_tags`";
  // Every statement has the rating, popularity and theme tests, with each value bound as a
  // placeholder. Each further test wraps the condition so far in another pair of parentheses, and
  // the text must match exactly.
  const std::string base = "(((`favs`.`rating` BETWEEN ? AND ?) AND (`favs`.`popularity` >= ?)) AND (`favs`.`themes` LIKE ?))";
  const std::string opening = "(" + base + " AND (`favs`.`opening_tags` LIKE ?))";
  struct Case {
    OpeningFamily opening;
    OpeningSide side;
    std::string condition;
  };
  // A side adds nothing while the opening is Any, and side Any adds nothing. White adds a game_url
  // LIKE test and Black adds NOT LIKE.
  const Case shapes[] = {
      {OpeningFamily::Any, OpeningSide::Black, base},
      {OpeningFamily::Dutch, OpeningSide::Any, opening},
      {OpeningFamily::Dutch, OpeningSide::White, "(" + opening + " AND (`favs`.`game_url` LIKE ?))"},
      {OpeningFamily::Dutch, OpeningSide::Black, "(" + opening + " AND (`favs`.`game_url` NOT LIKE ?))"},
  };
  for (const auto& s : shapes) {
    SearchFilters f;
    f.opening = s.opening;
    f.side = s.side;
    EXPECT_EQ(favorites_search_sql(f), "SELECT " + cols + " FROM `favs` WHERE " + s.condition + " LIMIT ?");
  }
}

}  // namespace
