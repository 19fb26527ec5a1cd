// search <csv> [filters]: runs the puzzle-file search with the given filters (defaults as for a new
// user, no result limit unless --limit) and prints the time, the records read and the matches, the
// wall time of `wc -l` on the same file (its peer: one plain read of every line) and the ratio, and
// the peak memory of the process with the bytes it comes to per match. tools/make_puzzle_csv.py
// writes a file of any size shaped like the Lichess puzzle file.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "command.h"
#include "services/settings/enums.h"
#include "services/puzzles/puzzle_search.h"

namespace {

std::optional<std::int64_t> number(const std::string& text) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return std::nullopt;
  return v;
}

constexpr const char* search_usage =
    "search <csv> [--min-rating N] [--max-rating N] [--min-popularity N] [--theme NAME] "
    "[--opening NAME] [--variation NAME] [--side Any|White|Black] [--limit N]";

// Wall seconds of `wc -l <path>`, its output thrown away; none when it cannot run.
std::optional<double> wc_seconds(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
    execlp("wc", "wc", "-l", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int usage() {
  std::fprintf(stderr, "usage: talvoric-bench %s\n", search_usage);
  return 2;
}

int search_command(const std::vector<std::string>& args) {
  if (args.empty()) return usage();
  SearchFilters filters;
  filters.limit = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return usage();
    const std::string& key = args[i];
    const std::string& value = args[i + 1];
    const auto n = number(value);
    const auto in_i32 = [&] {
      return n && *n >= std::numeric_limits<std::int32_t>::min() && *n <= std::numeric_limits<std::int32_t>::max();
    };
    if (key == "--min-rating" && in_i32()) filters.min_rating = static_cast<std::int32_t>(*n);
    else if (key == "--max-rating" && in_i32()) filters.max_rating = static_cast<std::int32_t>(*n);
    else if (key == "--min-popularity" && in_i32()) filters.min_popularity = static_cast<std::int32_t>(*n);
    else if (key == "--limit" && n && *n >= 0 && *n <= std::numeric_limits<std::uint32_t>::max())
      filters.limit = static_cast<std::uint32_t>(*n);
    else if (key == "--theme" && enum_from_name<PuzzleTheme>(value)) filters.theme = *enum_from_name<PuzzleTheme>(value);
    else if (key == "--opening" && enum_from_name<OpeningFamily>(value))
      filters.opening = *enum_from_name<OpeningFamily>(value);
    else if (key == "--variation") filters.variation.name = value;
    else if (key == "--side" && enum_from_name<OpeningSide>(value)) filters.side = *enum_from_name<OpeningSide>(value);
    else {
      std::fprintf(stderr, "bad option or value: %s %s\n", key.c_str(), value.c_str());
      return usage();
    }
  }
  using clock = std::chrono::steady_clock;
  // The peer first, so both find the file in the page cache; the faster of two runs.
  const auto wc_first = wc_seconds(args[0]);
  const auto start = clock::now();
  const CsvSearchResult result = search_puzzle_csv(args[0], filters);
  const double s = std::chrono::duration<double>(clock::now() - start).count();
  const auto wc_second = wc_seconds(args[0]);
  std::printf("scan: %llu records in %.3f s, %.0f records/s\n", static_cast<unsigned long long>(result.records_read), s,
              static_cast<double>(result.records_read) / s);
  std::printf("matched %zu\n", result.puzzles.size());
  if (wc_first && wc_second) {
    const double wc = std::min(*wc_first, *wc_second);
    std::printf("wc -l %.3f s, search / wc -l %.2f\n", wc, s / wc);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peak = static_cast<double>(usage.ru_maxrss) * 1024;
  std::printf("peak RSS %.1f MB", peak / 1e6);
  if (!result.puzzles.empty()) std::printf(", %.0f bytes per match", peak / static_cast<double>(result.puzzles.size()));
  std::printf("\n");
  return 0;
}

}  // namespace
TALVORIC_BENCH_COMMAND("search", search_usage, search_command);
