/*
 * Runs run_engine_worker on its own thread, against Stockfish when it is installed and against
 * small fake engines. The tests check the order of what the worker reports: an EngineReadyEvent
 * carrying the command channel first, then analysis events, then one EngineStoppedEvent. Commands
 * go in through that channel as a FEN, STOP or EXIT. A request on the thread's stop token ends the
 * worker without any stop event. WorkerRun queues events under a mutex and wakes the test with a
 * condition variable, so the test takes events in order and notices when the worker has ended.
 */
#include "services/engine/engine_worker.h"
#include "support/positions.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Channel = runtime::BoundedChannel<std::string>;

// Every test that needs the real engine skips when this file is absent.
const char* const stockfish = "/usr/games/stockfish";
// Black is to move here, so moves from the new search start on rank 7 or 8, while stale moves from
// the start position start on rank 1 or 2.
const char* const after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";

// Guards against a hang only; nothing here measures speed.
constexpr auto hang_guard = 60s;

// The worker on its own thread, its events queued for the test to take in order.
class WorkerRun {
 public:
  // params_ is declared before thread_, so it is already set when the lambda on the new thread
  // reads it.
  explicit WorkerRun(EngineParams params) : params_(std::move(params)) {
    thread_ = std::jthread([this](std::stop_token stop) {
      // The callback runs on the worker thread. Each event is queued and any waiting test thread
      // is woken.
      run_engine_worker(params_, stop, [this](EngineEvent e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
        cv_.notify_all();
      });
      // Set only after run_engine_worker has returned, so next() reports the end only once every
      // event is queued.
      std::lock_guard lock(mutex_);
      done_ = true;
      cv_.notify_all();
    });
  }

  // The next event; none once the worker has ended and every event was taken.
  std::optional<EngineEvent> next() {
    std::unique_lock lock(mutex_);
    // wait_for returns false only when the guard ran out with neither an event nor the end, and
    // that is reported as a hang.
    if (!cv_.wait_for(lock, hang_guard, [&] { return done_ || !events_.empty(); })) {
      ADD_FAILURE() << "the engine worker hangs";
      return std::nullopt;
    }
    // Woken by done_ with the queue empty: the worker has ended.
    if (events_.empty()) return std::nullopt;
    EngineEvent e = std::move(events_.front());
    events_.pop_front();
    return e;
  }

  // The next analysis that satisfies `want`; none when the worker reports anything else first.
  template <class Want>
  std::optional<EngineOutput> analysis_until(Want want) {
    // Any other event ends the search with none and is consumed, so a later stopped() will not see
    // it.
    while (auto e = next()) {
      const auto* a = std::get_if<EngineAnalysisEvent>(&*e);
      if (!a) return std::nullopt;
      if (want(a->output)) return a->output;
    }
    return std::nullopt;
  }

  // Takes events up to the end of the worker; returns the EngineStoppedEvent among them.
  std::optional<EngineStoppedEvent> stopped() {
    // Drains to the end, so the worker has finished when this returns. A second stop event is a
    // failure.
    std::optional<EngineStoppedEvent> result;
    while (auto e = next())
      if (const auto* s = std::get_if<EngineStoppedEvent>(&*e)) {
        EXPECT_FALSE(result) << "more than one stop reported";
        result = *s;
      }
    return result;
  }

  // Sets the stop token passed to run_engine_worker. No STOP command is sent.
  void request_stop() { thread_.request_stop(); }
  void join() { thread_.join(); }

 private:
  EngineParams params_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<EngineEvent> events_;
  bool done_ = false;
  // Declared last, so it is destroyed first: the jthread requests stop and joins before the mutex,
  // condition variable and queue that its callback uses are destroyed.
  std::jthread thread_;
};

// Fails the test and returns null unless the very first event is EngineReadyEvent.
std::shared_ptr<Channel> expect_ready(WorkerRun& run) {
  auto e = run.next();
  if (!e || !std::holds_alternative<EngineReadyEvent>(*e)) {
    ADD_FAILURE() << "the first event is not EngineReady";
    return nullptr;
  }
  return std::get<EngineReadyEvent>(*e).commands;
}

// "0.25 | e2e4 e7e5" -> "e2e4".
std::string first_move(const std::string& line) {
  // For "0.25 | e2e4 e7e5", the bar is at 5 and the next space at 11, so the move is the 4
  // characters starting at 7.
  const auto bar = line.find("| ");
  if (bar == std::string::npos) return {};
  const auto end = line.find(' ', bar + 2);
  return line.substr(bar + 2, end == std::string::npos ? std::string::npos : end - bar - 2);
}

// Judges the side by the rank digit of the from-square, which is enough for the opening positions
// used here.
bool is_black_move(const std::string& uci) { return uci.size() >= 4 && (uci[1] == '7' || uci[1] == '8'); }
bool is_white_move(const std::string& uci) { return uci.size() >= 4 && (uci[1] == '1' || uci[1] == '2'); }

// A full batch: an evaluation and all three lines filled.
bool three_lines(const EngineOutput& out) {
  return out.eval_text && out.lines.size() == 3 &&
         std::all_of(out.lines.begin(), out.lines.end(), [](const auto& l) { return !l.empty(); });
}

bool have_stockfish() { return std::filesystem::exists(stockfish); }

TEST(EngineWorker, StockfishGivesThreeLinesForTheStartAndObeysStop) {
  if (!have_stockfish()) GTEST_SKIP() << "stockfish is not installed";
  WorkerRun run({stockfish, "depth 12", start_fen});
  const auto channel = expect_ready(run);
  ASSERT_TRUE(channel);
  EXPECT_EQ(channel->capacity(), engine_channel_capacity);

  const auto out = run.analysis_until(three_lines);
  ASSERT_TRUE(out);
  // Accepts a pawn or mate label followed by one to six moves, which matches the six-move cut
  // applied to each line.
  const std::regex line_form(R"((-?\d+\.\d\d|M-?\d+) \| [a-h][1-8][a-h][1-8]( [a-h][1-8][a-h][1-8][nbrq]?){0,5})");
  for (const auto& line : out->lines) { EXPECT_TRUE(std::regex_match(line, line_form)) << line; }
  ASSERT_TRUE(out->best_move);
  EXPECT_TRUE(is_white_move(*out->best_move)) << *out->best_move;
  EXPECT_EQ(*out->best_move, first_move(out->lines[0]));

  // STOP ends the worker with exit false. After that the channel is closed, so a send fails.
  ASSERT_TRUE(channel->send("STOP"));
  const auto stop = run.stopped();
  ASSERT_TRUE(stop);
  EXPECT_FALSE(stop->exit);
  EXPECT_FALSE(channel->send(start_fen)) << "the channel stays open after the worker ended";
}

TEST(EngineWorker, NewPositionWhileAnalysingNeverShowsTheOldSearch) {
  if (!have_stockfish()) GTEST_SKIP() << "stockfish is not installed";
  WorkerRun run({stockfish, "infinite", start_fen});
  const auto channel = expect_ready(run);
  ASSERT_TRUE(channel);
  ASSERT_TRUE(run.analysis_until(three_lines));

  ASSERT_TRUE(channel->send(after_e4));
  bool switched = false;
  // Once every filled line starts with a black move, the new search has taken over. Any white move
  // after that point is output from the stopped search.
  const auto fresh = run.analysis_until([&](const EngineOutput& out) {
    bool any_white = out.best_move && is_white_move(*out.best_move);
    bool all_black = true;
    for (const auto& line : out.lines) {
      if (line.empty()) continue;
      any_white = any_white || is_white_move(first_move(line));
      all_black = all_black && is_black_move(first_move(line));
    }
    if (switched) {
      EXPECT_FALSE(any_white) << "output of the stopped search after the new position";
    }
    // Only a switch to black's moves counts, and once made it is never undone.
    if (all_black && !any_white) switched = true;
    return switched && three_lines(out);
  });
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->best_move && is_black_move(*fresh->best_move));

  // EXIT, unlike STOP, reports exit true.
  ASSERT_TRUE(channel->send("EXIT"));
  const auto stop = run.stopped();
  ASSERT_TRUE(stop);
  EXPECT_TRUE(stop->exit);
}

TEST(EngineWorker, AStopRequestEndsTheWorkerWithoutAMessage) {
  if (!have_stockfish()) GTEST_SKIP() << "stockfish is not installed";
  WorkerRun run({stockfish, "infinite", start_fen});
  const auto channel = expect_ready(run);
  ASSERT_TRUE(channel);
  ASSERT_TRUE(run.analysis_until([](const EngineOutput&) { return true; }));
  // A stop token ends the worker silently: there is no stop event, and the channel is closed once
  // the thread has joined.
  run.request_stop();
  EXPECT_FALSE(run.stopped());
  run.join();
  EXPECT_TRUE(channel->closed());
}

// One fake or broken engine, and what the worker must report for it.
struct FakeCase {
  const char* name;
  std::string engine;
  std::string go_limit;
  bool ready;
  // Once an analysis satisfies this, "STOP" is sent; none: the worker must end by itself.
  bool (*stop_when)(const EngineOutput&);
  std::vector<const char*> stderr_has;
  bool quiet;  // nothing at all on standard error
  bool short_handshake = false;  // for the engines that are meant to miss it
  // What the stop says to the window; none when the worker was told to stop.
  const char* failure = nullptr;
};

TEST(EngineWorker, MisbehavingEnginesEndCleanly) {
  const FakeCase cases[] = {
      {"program missing", "/nonexistent/engine", "depth 5", false, nullptr, {"Failed to start engine: "}, false, false,
       "Failed to start engine: "},
      {"never answers uciok", fake_engine("silent.sh"), "depth 5", false, nullptr,
       {"Engine took too long to start, aborting...\n", "Engine didn't quit, killing the process now... \n"},
       false, true, "Engine took too long to start, aborting..."},
      {"uciok after too long a silence", fake_engine("late_uciok.sh"), "depth 5", false, nullptr,
       {"Engine took too long to start, aborting...\n"}, false, true, "Engine took too long to start, aborting..."},
      {"ends before the handshake", fake_engine("quits_at_once.sh"), "depth 5", false, nullptr,
       {"Engine stopped unexpectedly (exit code 3)\n"}, false, false, "Engine stopped unexpectedly (exit code 3)"},
      {"dies mid-search", fake_engine("dies_mid_search.sh"), "depth 5", true, nullptr,
       {"Engine stopped unexpectedly (crashed): fatal: search table corrupted\n"}, false, false,
       "Engine stopped unexpectedly (crashed): fatal: search table corrupted"},
      {"floods output and ignores quit", fake_engine("flood.sh"), "infinite", true,
       [](const EngineOutput& o) { return o.lines.size() == 3 && o.lines[0] == "0.13 | e2e4 e7e5 g1f3"; }, {},
       true},
      {"prints garbage", fake_engine("garbage.sh"), "depth 5", true,
       [](const EngineOutput& o) {
         EXPECT_EQ(o.lines.size(), 3u);
         return o.lines.size() == 3 && o.lines[0] == " | d2d4" &&
                o.lines[2] == "0.12 | \xEF\xBF\xBD\xEF\xBF\xBD b1c3";
       },
       {}, true},
      {"go limit with a line break is refused", stockfish, "depth 1\nquit", false, nullptr,
       {"Refusing to start the engine"}, false, false, "Refusing to start the engine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Captures standard error for the whole scope below. That scope ends with the WorkerRun's
    // thread joined, so all of the worker's output is caught.
    testing::internal::CaptureStderr();
    {
      // Short waits keep each case quick. The engines meant to miss the handshake get one second
      // instead of twenty.
      const EngineTimings quick{
          .handshake = c.short_handshake ? 1000ms : 20000ms, .quit_wait = 300ms, .kill_wait = 500ms};
      WorkerRun run({c.engine, c.go_limit, start_fen, quick});
      if (c.ready) {
        const auto channel = expect_ready(run);
        ASSERT_TRUE(channel);
        if (c.stop_when) {
          // STOP is sent only after the wanted analysis has arrived, so the flood and garbage
          // cases also check how their output is parsed.
          ASSERT_TRUE(run.analysis_until(c.stop_when));
          channel->send("STOP");
        }
      }
      const auto stop = run.stopped();
      ASSERT_TRUE(stop);
      EXPECT_FALSE(stop->exit);
      if (c.failure) {
        ASSERT_TRUE(stop->failure);
        // The failure only has to start with the expected text, and it must stay on one line.
        EXPECT_EQ(stop->failure->rfind(c.failure, 0), 0u) << *stop->failure;
        EXPECT_EQ(stop->failure->find('\n'), std::string::npos) << *stop->failure;
      } else {
        EXPECT_FALSE(stop->failure) << *stop->failure;
      }
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // Each expected text may appear anywhere in what the worker wrote. Quiet cases require that
    // nothing at all was written.
    for (const char* text : c.stderr_has) { EXPECT_NE(err.find(text), std::string::npos) << err; }
    if (c.quiet) {
      EXPECT_EQ(err, "");
    }
  }
}

}  // namespace
