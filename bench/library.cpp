// library <pgn-file> <filter>: loads every game of the file as the library holds them and times
// the library's search: its index, built once per library, and the filter over it (the median run).
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/library/library_view.h"
#include "command.h"
#include "services/library/game_files.h"
#include "services/pgn/pgn.h"

namespace {

int library_command(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: talvoric-bench library <pgn-file> <filter>\n");
    return 2;
  }
  const auto text = read_whole_file(args[0]);
  if (!text) {
    std::fprintf(stderr, "cannot read %s\n", args[0].c_str());
    return 1;
  }
  const std::vector<PgnGame> games = parse_pgn_games(*text, pgn_no_game_limit);
  using clock = std::chrono::steady_clock;
  // Built once when a library arrives; every search then scans it.
  const auto index_start = clock::now();
  const LibrarySearchIndex index = library_search_index(games);
  const double index_ms = std::chrono::duration<double, std::milli>(clock::now() - index_start).count();
  // The median of a few runs: the machine may be shared.
  std::vector<double> runs_ms;
  std::size_t matched = 0;
  for (int run = 0; run < 7; ++run) {
    const auto start = clock::now();
    matched = filter_library(index, args[1]).size();
    runs_ms.push_back(std::chrono::duration<double, std::milli>(clock::now() - start).count());
  }
  std::sort(runs_ms.begin(), runs_ms.end());
  std::printf("games %zu\n", games.size());
  std::printf("matched %zu\n", matched);
  std::printf("index_ms %.2f\n", index_ms);
  std::printf("filter_ms %.2f\n", runs_ms[runs_ms.size() / 2]);
  return 0;
}

}  // namespace
TALVORIC_BENCH_COMMAND("library", "library <pgn-file> <filter>", library_command);
