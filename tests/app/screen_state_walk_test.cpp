// A seeded random walk of the window's messages through update: after every message the board, the
// notation and the engine show one position, the record is one chain of legal moves, nothing on
// screen outlives what it was made for, and what a message asks for (a hint, a selection, the
// engine's reading, a favourite) is there.
// TALVORIC_WALK_STEPS and TALVORIC_WALK_SEEDS (comma-separated) make the walk longer
// (scripts/walk.sh).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "screen_walk.h"

namespace {

std::vector<unsigned> walk_seeds() {
  std::vector<unsigned> seeds;
  if (const char* text = std::getenv("TALVORIC_WALK_SEEDS")) {
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
      if (!part.empty()) seeds.push_back(static_cast<unsigned>(std::stoul(part)));
  }
  if (seeds.empty()) seeds = {1, 2, 3, 4, 5};  // 5 keeps to Puzzle mode, 4 to Course with a book
  return seeds;
}

int walk_steps() {
  const char* text = std::getenv("TALVORIC_WALK_STEPS");
  return text ? std::atoi(text) : 1500;
}

}  // namespace

TEST(ScreenStateWalk, EveryMessageLeavesOnePositionOnScreenAndNothingOfAnother) {
  const int steps = walk_steps();
  for (const unsigned seed : walk_seeds()) {
    walk::Walk w(seed);
    ASSERT_FALSE(w.broken()) << "seed " << seed << ": " << *w.broken() << " at the start";
    for (int step = 0; step < steps; ++step) {
      w.step();
      if (w.broken()) {
        FAIL() << "seed " << seed << ", step " << step << ": " << *w.broken() << "\n  after " << walk::join(w.path);
      }
    }
    if (std::getenv("TALVORIC_WALK_STATS"))
      for (const auto& [what, n] : w.counts) std::printf("seed %u  %-34s %d\n", seed, what.c_str(), n);
  }
}
