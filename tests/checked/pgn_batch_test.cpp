// The PGN reader's batch size, built with the standard library's own checks on, as several Linux
// distributions build their programs: bounds that cross make std::clamp abort there.
#include "services/pgn/pgn_batch.h"

#include <gtest/gtest.h>

namespace {

TEST(PgnBatchSize, AnyNumberOfThreads) {
  struct Case {
    std::size_t wanted;
    unsigned threads;
    std::size_t size;
  };
  const Case cases[] = {
      {100, 1, 100},    {5000, 1, 256},    {0, 1, 0},         // serial: never more than wanted
      {10, 4, 256},     {5000, 4, 1024},   {700, 4, 700},     // shared: 64 a thread at least, 1024 at most
      {5000, 16, 1024}, {10, 16, 1024},    {5000, 17, 1088},  // past 16 threads the least is above 1024
      {10, 32, 2048},   {5000, 32, 2048},  {100000, 64, 4096},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pgn_batch_size(c.wanted, c.threads), c.size) << c.wanted << " wanted on " << c.threads << " threads";
}

}  // namespace
