// san-replay [games]: replays random games from their SAN texts the way the PGN reader does (read each
// move, play it, take the position key) and prints the speed.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/san.h"
#include "command.h"

namespace {

// Games are generated first and only their replay is timed. The fixed seed gives the same games on
// every run. A non-numeric count gives 0 games.
int san_replay(const std::vector<std::string>& args) {
  const int games = args.empty() ? 2000 : std::atoi(args[0].c_str());
  std::mt19937 rng(2024);
  std::vector<std::vector<std::string>> texts;
  for (int g = 0; g < games; ++g) {
    chess::Board b;
    std::vector<std::string> sans;
    // Each game has up to 80 plies and ends early when no legal move is left.
    for (int ply = 0; ply < 80; ++ply) {
      const chess::MoveList moves = b.legal_moves();
      if (moves.empty()) break;
      const chess::Move m = moves[rng() % moves.size()];
      sans.push_back(chess::to_san(b, m));
      b.play_unchecked(m);
    }
    texts.push_back(std::move(sans));
  }
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t moves = 0, check = 0;
  for (const auto& game : texts) {
    chess::Board b;
    for (const auto& san : game) {
      const auto m = chess::parse_san(b, san);
      // A game stops at the first move that fails to parse, and moves counts only the plies
      // actually played.
      if (!m) break;
      b.play_unchecked(*m);
      // Folding every key into check keeps the work from being optimised away, and the printed
      // value lets two runs be compared.
      check ^= b.polyglot_key();
      ++moves;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("games %d\ntime %.3f s\nmoves per second %.0f\nkeys %016llx\nmoves %llu\n", games, seconds,
              seconds > 0 ? moves / seconds : 0.0, static_cast<unsigned long long>(check),
              static_cast<unsigned long long>(moves));
  return 0;
}

}  // namespace

TALVORIC_BENCH_COMMAND("san-replay", "san-replay [games]", san_replay);
