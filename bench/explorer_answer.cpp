// talvoric-bench explorer-answer [positions] [answers]: an explorer answer for the position on the
// board handled by update, with the explorer cache (in memory and in megadatabase.json, in a scratch
// per-user folder) holding `positions` positions (default 10000). Each answer is new, so it is one the
// program must keep. Prints "update_ms median <m> p95 <p> max <x>"; the tasks update returns are not
// run. Then the work off the UI thread, each the median of five:
//   save_ms        the save of one new answer (the file is written whole), as every answer after the first;
//   first_save_ms  the first save of a run, which reads the file another run wrote;
//   exit_ms        the exit with one answer waiting for its save;
//   load_ms        the start's read of the file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

#include "app/shell/exit_work.h"
#include "app/update.h"
#include "command.h"
#include "median.h"
#include "services/explorer/explorer_cache.h"

namespace {

LichessBookResponse sample_answer(std::size_t i) {
  LichessBookResponse r;
  r.white = 1000 + i;
  r.draws = 800 + i % 97;
  r.black = 700 + i % 53;
  for (const char* uci : {"e2e4", "d2d4", "g1f3", "c2c4"})
    r.moves.push_back(LichessBookMove{uci, uci, 300 + i % 11, 200, 100, 2500});
  r.opening = LichessOpening{"B20", fmt::format("Sicilian Defence, variation {}", i)};
  for (int g = 0; g < 4; ++g)
    r.top_games.push_back(LichessTopGame{fmt::format("g{}x{}", i, g), LichessPlayer{"Carlsen, M.", 2850},
                                         LichessPlayer{"Caruana, F.", 2820}, std::string("white"), 2019});
  return r;
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double update_percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

int explorer_answer_bench(const std::vector<std::string>& args) {
  const std::size_t positions = args.size() > 0 ? std::max(1, std::atoi(args[0].c_str())) : 10000;
  const int answers = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 20;

  const auto home = std::filesystem::temp_directory_path() / fmt::format("talvoric-bench-explorer-{}", ::getpid());
  std::filesystem::create_directories(home);
  setenv("XDG_DATA_HOME", home.c_str(), 1);

  App app;
  app.mode = AppMode::Classroom;
  for (std::size_t i = 0; i < positions; ++i)
    app.explorer_cache.emplace(fmt::format("position {} w - - 0 1", i), sample_answer(i));
  save_explorer_cache(app.explorer_cache);
  const std::string fen = app.game.board().fen();

  std::vector<double> ms;
  for (int i = 0; i < answers; ++i) {
    Message answer = msg::ExplorerFetched{fen, sample_answer(positions + static_cast<std::size_t>(i))};
    const auto t0 = std::chrono::steady_clock::now();
    Task task = update(app, std::move(answer));
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  const auto timed_after = [](const auto& prepare, const auto& work) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
      prepare();
      const auto t0 = std::chrono::steady_clock::now();
      work(i);
      runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return median(runs);
  };
  const auto timed = [&](const auto& work) { return timed_after([] {}, work); };
  const std::filesystem::path file = explorer_cache_path();
  // The answers the updates above queued are written first: they are not part of the measure.
  finish_explorer_saves();
  const double save_ms = timed([&](int i) {
    store_explorer_answers({{fmt::format("saved {} w - - 0 1", i), sample_answer(positions + 100 + i)}}, file);
  });
  const double first_save_ms = timed_after(
      [&] {
        // As another run leaves it: the same text in a file of its own, not yet read by this one.
        const std::string text = read_text(file);
        const auto other = file.parent_path() / "other-run.json";
        { std::ofstream(other, std::ios::binary) << text; }
        std::filesystem::rename(other, file);
      },
      [&](int i) {
        store_explorer_answers({{fmt::format("first {} w - - 0 1", i), sample_answer(positions + 200 + i)}}, file);
      });
  const double exit_ms = timed([&](int i) {
    queue_explorer_answers({{fmt::format("exit {} w - - 0 1", i), sample_answer(positions + 300 + i)}}, file);
    finish_before_exit();
  });
  const double load_ms = timed([&](int) { (void)load_explorer_cache(file); });
  const std::size_t bytes = std::filesystem::file_size(file);
  std::filesystem::remove_all(home);
  std::printf("cache %zu positions, %d answers\n", positions, answers);
  std::printf("update_ms median %.3f p95 %.3f max %.3f\n", update_percentile(ms, 0.5), update_percentile(ms, 0.95),
              *std::max_element(ms.begin(), ms.end()));
  std::printf("file %.1f MB\n", static_cast<double>(bytes) / 1e6);
  std::printf("save_ms median %.1f\nfirst_save_ms median %.1f\nexit_ms median %.1f\nload_ms median %.1f\n", save_ms,
              first_save_ms, exit_ms, load_ms);
  return 0;
}

}  // namespace

TALVORIC_BENCH_COMMAND("explorer-answer", "explorer-answer [positions] [answers]", explorer_answer_bench);
