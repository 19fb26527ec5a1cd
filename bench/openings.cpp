// openings [runs]: the time to build the names of the embedded openings table (done once at the
// start, beside the window's), and the time to name the shown position after a move, for a game of
// 20 and of 120 plies (done after every move). Medians of `runs` runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/uci.h"
#include "command.h"
#include "median.h"
#include "services/explorer/openings.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The positions of a game that plays the Najdorf's first moves, then random legal moves.
std::vector<chess::Board> game_of(int plies) {
  std::vector<chess::Board> positions{chess::Board::start()};
  std::mt19937 rng(2024);
  for (const char* uci : {"e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4", "g8f6", "b1c3", "a7a6"}) {
    if (static_cast<int>(positions.size()) > plies) break;
    for (const chess::Move& m : positions.back().legal_moves())
      if (chess::to_uci(m) == uci) positions.push_back(*positions.back().make_move(m));
  }
  while (static_cast<int>(positions.size()) <= plies) {
    const chess::MoveList moves = positions.back().legal_moves();
    if (moves.empty()) break;
    positions.push_back(*positions.back().make_move(moves[rng() % moves.size()]));
  }
  return positions;
}

int openings_bench(const std::vector<std::string>& args) {
  const int runs = args.empty() ? 9 : std::max(1, std::atoi(args[0].c_str()));
  embedded_opening_table();  // descrambled once, as at the start
  std::vector<double> builds;
  FenOpeningMap map;
  for (int i = 0; i < runs; ++i) {
    const auto start = clock_type::now();
    map = build_fen_opening_map();
    builds.push_back(seconds_since(start));
  }
  std::printf("build: median of %d %.1f ms (%zu labels, %zu positions, %zu placements)\n", runs, median(builds) * 1e3,
              map.labels.size(), map.by_position.size(), map.by_placement.size());
  for (const int plies : {20, 120}) {
    const std::vector<chess::Board> game = game_of(plies);
    std::vector<double> lookups;
    std::string name;
    for (int i = 0; i < runs; ++i) {
      constexpr int calls = 2000;
      const auto start = clock_type::now();
      for (int c = 0; c < calls; ++c) name = newest_opening_label(map, game).value_or("");
      lookups.push_back(seconds_since(start) / calls);
    }
    std::printf("name after a move, %d plies: median %.1f us (%s)\n", plies, median(lookups) * 1e6, name.c_str());
  }
  return 0;
}

}  // namespace

TALVORIC_BENCH_COMMAND("openings", "openings [runs]", openings_bench);
