// A large collection is parsed on several threads; the games, their order and the game limit must be
// exactly those of the serial parse, whatever the number of threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "services/pgn/pgn.h"
#include "support/test_files.h"

namespace {

// Every PGN fixture (broken, CRLF and Latin-1 ones too), many times over: a few thousand chunks,
// some of which give no game.
std::string collection() {
  std::string one;
  for (const char* name : {"annotated.pgn", "broken.pgn", "collection.pgn", "crlf.pgn", "explorer_three.pgn",
                           "fen_tag.pgn", "latin1.pgn", "old_collection.pgn"})
    one += read_text(std::filesystem::path(TALVORIC_FIXTURES) / "pgn" / name) + "\n";
  std::string all;
  for (int i = 0; i < 300; ++i) all += one;
  return all;
}

TEST(PgnParallel, SameGamesInTheSameOrderAsTheSerialParse) {
  const std::string text = collection();
  const auto serial = parse_pgn_games(text, pgn_no_game_limit, 1);
  ASSERT_GT(serial.size(), 2000u);
  struct Case {
    std::size_t limit;
    unsigned threads;
  };
  // More than 16 threads too: their batches are larger than the most a batch of fewer threads takes.
  const Case cases[] = {{pgn_no_game_limit, 2}, {pgn_no_game_limit, 8}, {pgn_parse_game_limit, 3},
                        {1, 8}, {777, 5}, {serial.size() - 1, 4}, {0, 4}, {pgn_no_game_limit, 32}, {777, 32}};
  for (const auto& c : cases) {
    EXPECT_EQ(parse_pgn_collection(text, c.limit, c.threads).left_out, parse_pgn_collection(text, c.limit, 1).left_out)
        << c.limit << " games on " << c.threads << " threads";
    const auto parallel = parse_pgn_games(text, c.limit, c.threads);
    const std::size_t expected = std::min(c.limit, serial.size());
    ASSERT_EQ(parallel.size(), expected) << c.limit << " games on " << c.threads << " threads";
    EXPECT_TRUE(std::equal(parallel.begin(), parallel.end(), serial.begin()))
        << c.limit << " games on " << c.threads << " threads";
    EXPECT_EQ(parse_pgn_games(text, c.limit, 1), parallel) << "serial with limit " << c.limit;
  }
  EXPECT_EQ(parse_pgn_games(text, pgn_no_game_limit), serial);
}

}  // namespace
