// The puzzle CSV reader: columns by header name, quoting, line ends, error items and large files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "services/puzzles/puzzle_csv.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// The file name joins the process id with the caller's name, so separate test processes and
// separate cases never share a file. The binary stream keeps the text's CR LF and other bytes
// exactly as written.
fs::path write_temp(const std::string& name, const std::string& text) {
  const fs::path path = fs::temp_directory_path() / ("talvoric-csv-" + std::to_string(::getpid()) + "-" + name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Each item as the puzzle id, or "!" for an error item.
std::vector<std::string> item_ids(const fs::path& path) {
  std::vector<std::string> out;
  auto reader = deserialize_puzzle_record(path);
  // A reader that cannot be made gives a text no case expects, so the failure shows up in the
  // comparison. An empty file gives an empty list instead, which keeps the two results apart.
  if (!reader) return {"<unopenable>"};
  // next() yields items until it returns an empty optional. Anything that is not a Puzzle counts
  // as an error item and is recorded as "!" in its place, so the order of good and bad records is
  // checked too.
  while (auto item = reader->next()) {
    const auto* p = std::get_if<Puzzle>(&*item);
    out.push_back(p ? p->puzzle_id : "!");
  }
  return out;
}

// Error items are dropped here, so indexes count only good records. In the fixture p06 and p07
// fail, so index 5 is p08, index 7 is p11 and index 9 is p14.
std::vector<Puzzle> puzzles_of(const fs::path& path) {
  std::vector<Puzzle> out;
  auto reader = deserialize_puzzle_record(path);
  if (!reader) return out;
  while (auto item = reader->next())
    if (auto* p = std::get_if<Puzzle>(&*item)) out.push_back(*p);
  return out;
}

TEST(PuzzleCsv, FixtureGivesPuzzlesAndErrorItemsInFileOrder) {
  // p06 rating "15x0", p07 empty NbPlays, p09 one field short, p12 not UTF-8.
  const std::vector<std::string> expected = {"p01", "p02", "p03", "p04", "p05", "!",   "!",
                                             "p08", "!",   "p10", "p11", "!",   "p13", "p14"};
  // Fourteen records with four error items leave ten puzzles, which is the count the next test
  // asserts.
  EXPECT_EQ(item_ids(puzzles_fixture), expected);
}

TEST(PuzzleCsv, FieldsAreReadAsTheyStand) {
  const auto puzzles = puzzles_of(puzzles_fixture);
  ASSERT_EQ(puzzles.size(), 10u);
  const Puzzle first{"p01",
                     "r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
                     "f1b5 g7g6",
                     1500,
                     75,
                     90,
                     1200,
                     "fork middlegame short",
                     "https://lichess.org/g01#10",
                     "Sicilian_Defense Sicilian_Defense_Najdorf_Variation"};
  EXPECT_EQ(puzzles[0], first);
  // Index 3 is p04, since p01 to p05 take indexes 0 to 4.
  EXPECT_EQ(puzzles[3].popularity, -10);             // minus sign
  EXPECT_EQ(puzzles[3].opening_tags, "");            // empty field
  // 0x5DC is 5×256 + 13×16 + 12 = 1500.
  EXPECT_EQ(puzzles[4].rating, 1500);                // 0x5DC
  EXPECT_EQ(puzzles[5].moves, "g8f6, f3e5");          // quoted comma
  EXPECT_EQ(puzzles[5].themes, "fork \"quoted\" middlegame");
  EXPECT_EQ(puzzles[5].game_url, "https://lichess.org/g08/black#7");
  EXPECT_EQ(puzzles[7].opening_tags, "Caro-Kann_Defense Caro-Kann_Defense_Advance_Variation");  // CR LF
  EXPECT_EQ(puzzles[9].puzzle_id, "p14");            // last line without line end
  EXPECT_EQ(puzzles[9].rating, 4500);
}

// One whole file text and the items expected from it in order, "!" standing for an error item.
struct HeaderCase {
  const char* name;
  std::string text;
  std::vector<std::string> ids;
};

// std_head names all ten columns in the usual order, and row fills them.
TEST(PuzzleCsv, HeaderRowsAndRecordShapes) {
  const std::string std_head = "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl,OpeningTags\n";
  const std::string row = "a1,8/8/8/8/8/8/8/K6k w - - 0 1,a1a2 h1h2,1500,70,90,10,fork,u,Tag\n";
  // From these cases: columns are found by exact header name, and extra columns are ignored.
  // OpeningTags may be absent, but a missing required column or a duplicated name turns every
  // record into an error. A record that fails does not stop the rows after it, except for an
  // unclosed quote, which swallows the rest of the file into one error item. A quoted line end
  // keeps its record whole.
  const HeaderCase cases[] = {
      {"standard header", std_head + row, {"a1"}},
      {"other column order and extra columns",
       "Extra,Themes,GameUrl,OpeningTags,NbPlays,Popularity,RatingDeviation,Rating,Moves,FEN,PuzzleId\n"
       "x,fork,u,Tag,10,90,70,1500,a1a2 h1h2,8/8/8/8/8/8/8/K6k w - - 0 1,b2\n",
       {"b2"}},
      {"no OpeningTags column", "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl\n"
                                "c3,f,m,1,2,3,4,t,u\n",
       {"c3"}},
      {"Themes named twice makes every record an error",
       "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl,Themes\nd4,f,m,1,2,3,4,t,u,t\n"
       "d5,f,m,1,2,3,4,t,u,t\n",
       {"!", "!"}},
      {"a required column missing", "PuzzleId,FEN,Moves,RatingDeviation,Popularity,NbPlays,Themes,GameUrl\ne5,f,m,2,3,4,t,u\n",
       {"!"}},
      {"header names are case-sensitive", "puzzleid,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl\n"
                                          "e6,f,m,1,2,3,4,t,u\n",
       {"!"}},
      {"byte order mark before the header", "\xEF\xBB\xBF" + std_head + row, {"a1"}},
      {"quoted field with a line end inside",
       std_head + "f6,\"line one\nline two\",m,1,2,3,4,t,u,\n" + row, {"f6", "a1"}},
      {"empty lines carry no record", std_head + "\n" + row + "\r\n\n" + row, {"a1", "a1"}},
      {"rating with a letter after the digits", std_head + "g7,f,m,1500a,2,3,4,t,u,\n" + row, {"!", "a1"}},
      {"rating beyond 32 bits", std_head + "h8,f,m,2147483648,2,3,4,t,u,\n" + row, {"!", "a1"}},
      {"field with spaces around the number", std_head + "i9,f,m, 1500,2,3,4,t,u,\n" + row, {"!", "a1"}},
      {"too many fields", std_head + "j1,f,m,1,2,3,4,t,u,o,extra\n" + row, {"!", "a1"}},
      {"unclosed quote runs to the end of the file", std_head + row + "k2,\"f,m,1,2,3,4,t,u,\n" + row, {"a1", "!"}},
      {"header row only", std_head, {}},
      {"empty file", "", {}},
  };
  // The counter gives each case its own file name.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = write_temp("case" + std::to_string(n++) + ".csv", c.text);
    // The file is removed only after the comparison, so a case that fails still cleans up.
    EXPECT_EQ(item_ids(path), c.ids);
    fs::remove(path);
  }
}

TEST(PuzzleCsv, IntegerFields) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // The cases show the accepted forms: an optional sign before decimal digits, or 0x followed by
  // hex digits in either case, with no sign. The value must fit a signed 32-bit integer:
  // "0x80000000" is refused although it fits 32 unsigned bits. Blanks, fractions and trailing
  // letters are all refused.
  const Case cases[] = {
      {"1500", 1500},       {"+7", 7},           {"-12", -12},          {"0", 0},
      {"0x5DC", 1500},      {"0x5dc", 1500},     {"0x7FFFFFFF", 2147483647},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"0x80000000", std::nullopt},
      {"", std::nullopt},   {"+", std::nullopt}, {"-", std::nullopt},   {"0x", std::nullopt},
      {"0xG1", std::nullopt}, {"-0x10", std::nullopt}, {"15x0", std::nullopt}, {"1 ", std::nullopt},
      {"1.5", std::nullopt},
  };
  // The text is printed between quotes so an empty text or a trailing blank shows up in a failure.
  for (const auto& c : cases) { EXPECT_EQ(parse_puzzle_int(c.text), c.value) << '"' << c.text << '"'; }
}

TEST(PuzzleCsv, UnopenablePathsGiveNoReader) {
  // A missing path and a folder both give no reader, rather than a reader that yields nothing.
  EXPECT_FALSE(deserialize_puzzle_record("/nonexistent/lichess_db_puzzle.csv").has_value());
  EXPECT_FALSE(deserialize_puzzle_record(fs::temp_directory_path()).has_value());
}

// Records that straddle the read blocks, and one record longer than a block.
TEST(PuzzleCsv, LargeFileReadsAcrossBlocks) {
  std::string text = "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl,OpeningTags\n";
  // With the quoted FEN, quoted themes and long game address, 40000 rows make a file many times
  // larger than any single read block.
  const int rows = 40000;
  for (int i = 0; i < rows; ++i) {
    text += "id" + std::to_string(i) + ",\"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\",e2e4 e7e5 g1f3," +
            std::to_string(i % 3000) + ",75,90,1200,\"fork, middlegame\",https://lichess.org/abcdefgh#" + std::to_string(i) +
            ",Sicilian_Defense\n";
    // After row id20000 comes a record whose themes field alone is 5 << 20 = 5,242,880 bytes,
    // longer than one block.
    if (i == 20000) text += "big,f,m,1,2,3,4,\"" + std::string(5 << 20, 'x') + "\",u,\n";
  }
  const auto path = write_temp("large.csv", text);
  auto reader = deserialize_puzzle_record(path);
  ASSERT_TRUE(reader);
  int count = 0;
  int errors = 0;
  std::string last;
  std::size_t big_themes = 0;
  while (auto item = reader->next()) {
    if (auto* p = std::get_if<Puzzle>(&*item)) {
      if (p->puzzle_id == "big") big_themes = p->themes.size();
      else if (p->puzzle_id != "id" + std::to_string(count) || p->themes != "fork, middlegame" || p->rating != count % 3000)
        ++errors;
      else
        ++count;
      // "big" sits mid-file, so the last id must still be id39999.
      last = p->puzzle_id;
    } else {
      ++errors;
    }
  }
  fs::remove(path);
  EXPECT_EQ(count, rows);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(big_themes, std::size_t{5} << 20);
  EXPECT_EQ(last, "id" + std::to_string(rows - 1));
  // The 40000 numbered rows plus the big record make 40001, so the header row is not counted.
  EXPECT_EQ(reader->records_read(), static_cast<std::uint64_t>(rows + 1));
}

}  // namespace
