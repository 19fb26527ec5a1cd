// pgn <file>: parses a PGN collection without the game limit and prints the speed.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "command.h"
#include "input_file.h"
#include "services/pgn/pgn.h"

namespace {

int pgn_command(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: talvoric-bench pgn <file>\n");
    return 2;
  }
  const std::optional<std::string> input = bench::read_input_file(args[0]);
  if (!input) return 1;
  const std::string& text = *input;

  using clock = std::chrono::steady_clock;
  const auto read_start = clock::now();
  const std::string lines = read_pgn_file(args[0], pgn_no_game_limit);
  const double read_s = std::chrono::duration<double>(clock::now() - read_start).count();

  const auto start = clock::now();
  const auto games = parse_pgn_games(text, pgn_no_game_limit);
  const double s = std::chrono::duration<double>(clock::now() - start).count();

  std::size_t plies = 0;
  for (const auto& g : games) plies += g.moves.size();
  const double mb = static_cast<double>(text.size()) / 1e6;
  std::printf("read_pgn_file: %.1f MB in %.3f s, %.1f MB/s\n", mb, read_s, mb / read_s);
  std::printf("parse_pgn_games: %.1f MB in %.3f s, %.1f MB/s, %.0f games/s, %.0f plies/s\n", mb, s, mb / s,
              static_cast<double>(games.size()) / s, static_cast<double>(plies) / s);
  std::printf("games %zu plies %zu\n", games.size(), plies);
  return 0;
}

}  // namespace
TALVORIC_BENCH_COMMAND("pgn", "pgn <file>", pgn_command);
