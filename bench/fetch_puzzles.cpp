// fetch-puzzles <csv-path>: the prompt's download stream (from the configured puzzle-database
// address, TALVORIC_PUZZLE_DATABASE included) into the given CSV path. Prints each progress text,
// then "ok <csv bytes>" or "failed <reason>"; the exit status is 0 only on success.
#include <cstdio>
#include <stop_token>

#include "command.h"
#include "services/downloads/download_db.h"
#include "services/net/endpoint_environment.h"
#include "services/net/endpoints.h"

namespace {

constexpr const char* fetch_usage = "fetch-puzzles <csv-path>";

int fetch_puzzles_command(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: talvoric-bench %s\n", fetch_usage);
    return 2;
  }
  apply_endpoint_environment();
  PuzzleDbDownloadPlan plan = puzzle_db_download_plan();
  plan.csv_path = args[0];
  // The archive goes beside the CSV, not into the user's own folder.
  plan.archive_path = plan.csv_path;
  plan.archive_path += ".zst";
  int status = 1;
  std::stop_source never;
  download_puzzle_db(plan, never.get_token(), [&](PuzzleDbEvent event) {
    if (auto* p = std::get_if<PuzzleDbChunkProgress>(&event)) {
      std::printf("%s\n", p->text.c_str());
    } else if (auto* done = std::get_if<PuzzleDbUnpacked>(&event)) {
      std::printf("ok %llu\n", static_cast<unsigned long long>(done->csv_bytes));
      status = 0;
    } else if (auto* failed = std::get_if<PuzzleDbFailed>(&event)) {
      std::printf("failed %s\n", failed->reason.c_str());
    }
  });
  std::fflush(stdout);
  return status;
}

}  // namespace
TALVORIC_BENCH_COMMAND("fetch-puzzles", fetch_usage, fetch_puzzles_command);
