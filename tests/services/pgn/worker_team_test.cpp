#include "services/pgn/worker_team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

TEST(WorkerTeam, EveryRunDoesEachPieceOfWorkOnce) {
  for (const unsigned size : {1u, 2u, 8u}) {
    WorkerTeam team(size);
    ASSERT_EQ(team.size(), size);
    std::vector<int> done(64);
    // Many short runs: helpers that wake late for one run must sit it out, not touch the next one.
    for (int run = 0; run < 2000; ++run) {
      std::atomic<std::size_t> next{0};
      std::atomic<bool> bad_index{false};
      team.run([&](unsigned index) {
        if (index >= size) bad_index = true;
        for (std::size_t i; (i = next.fetch_add(1)) < done.size();) ++done[i];
      });
      ASSERT_FALSE(bad_index) << size;
      for (std::size_t i = 0; i < done.size(); ++i) ASSERT_EQ(done[i], run + 1) << "size " << size << " run " << run;
    }
  }
}

}  // namespace
