// A small book is searched in memory, a large one by seeking: both must give the same moves. The small
// book here is the first megabyte of the gnuchess book, so every key below its last one has all its entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chess/board.h"
#include "services/explorer/polyglot_book.h"

namespace {

namespace fs = std::filesystem;

std::uint64_t key_at(const std::string& bytes, std::size_t entry) {
  std::uint64_t k = 0;
  for (int i = 0; i < 8; ++i) k = (k << 8) | static_cast<unsigned char>(bytes[entry * 16 + i]);
  return k;
}

TEST(PolyglotBookMemory, SmallBookGivesTheSameMovesAsTheWholeBook) {
  const fs::path full = "/usr/share/games/gnuchess/book.bin";
  if (!fs::exists(full)) GTEST_SKIP() << "gnuchess-book is not installed";
  std::ifstream in(full, std::ios::binary);
  std::string bytes(std::size_t{1} << 20, '\0');
  ASSERT_TRUE(in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())));
  std::size_t entries = bytes.size() / 16;
  const std::uint64_t last = key_at(bytes, entries - 1);
  while (key_at(bytes, entries - 1) == last) --entries;  // the last key may go on past the slice
  bytes.resize(entries * 16);
  const fs::path small = fs::path(std::getenv("TALVORIC_TEST_HOME")) / "first_megabyte.bin";
  std::ofstream(small, std::ios::binary) << bytes;

  const auto lookup = [](const fs::path& path, const chess::Board& b) {
    std::ostringstream log;
    return get_book_moves(path, b, log);
  };
  std::mt19937 rng(22);
  std::size_t hits = 0;
  for (int game = 0; game < 200; ++game) {
    chess::Board b;
    for (int ply = 0; ply < 16; ++ply) {
      const auto moves = lookup(full, b);
      if (b.polyglot_key() < last) {
        EXPECT_EQ(lookup(small, b), moves) << b.fen();
        hits += !moves.empty();
      }
      if (moves.empty()) break;
      const auto move = book_candidate_move(b, *pick_book_candidate(moves, rng));
      if (!move) break;
      b.play_unchecked(*move);
    }
  }
  EXPECT_GT(hits, 100u);
}

}  // namespace
