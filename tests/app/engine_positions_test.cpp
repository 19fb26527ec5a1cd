// Positions reach the engine once per change of the board, in the order of the changes, straight
// from the UI thread: nothing waits on the pool or on a full channel.
#include <gtest/gtest.h>

#include "app/screen_state.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include "engine_app_support.h"
#include "runtime/bounded_channel.h"
#include "support/test_files.h"

using namespace msg;

namespace {

// 1.e4 e5 2.Nf3 Nc6 3.Bb5 a6, then back to the start: the line waits on the redo stacks.
App engine_app_with_line() {
  App app;
  app.mode = AppMode::Engine;
  app.play_as = PlayAs::Both;
  set_position(app, start_fen);
  EXPECT_TRUE(play_sans(app, {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}));
  history_rewind(app);
  return app;
}

// Fifty steps that each change the board: forward through the line and back, again and again.
std::vector<Message> fifty_steps() {
  std::vector<Message> steps;
  for (int i = 0; i < 50; ++i) {
    const bool forward = (i / 5) % 2 == 0;
    steps.push_back(forward ? Message{StepForward{}} : Message{StepBack{}});
  }
  return steps;
}

std::string engine_fen_of(const App& app) { return fix_fen_en_passant(app.game.board().fen()); }

std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(EnginePositions, FastSteppingSendsEachPositionOnceInOrderWithoutWaiting) {
  App app = engine_app_with_line();
  // Far smaller than the steps: a blocking send would hang here and a dropping one lose positions.
  auto channel = std::make_shared<runtime::BoundedChannel<std::string>>(10);
  app.engine_stopped = false;
  app.engine_channel = channel;

  std::vector<std::string> expected;
  for (Message& step : fifty_steps()) {
    const Task task = update(app, std::move(step));
    for (const auto& effect : task.effects) EXPECT_FALSE(std::holds_alternative<Task::Async>(effect)) << "no pool job";
    expected.push_back(engine_fen_of(app));
  }
  std::vector<std::string> sent;
  while (auto fen = channel->try_receive()) sent.push_back(*fen);
  EXPECT_EQ(sent, expected);
}

TEST(EnginePositions, OneSendPerChangeForTheEnginesReplyAndTheReset) {
  App app;
  app.mode = AppMode::Engine;
  app.play_as = PlayAs::White;
  app.user_side = chess::Color::White;
  set_position(app, start_fen);
  auto channel = std::make_shared<runtime::BoundedChannel<std::string>>(100);
  app.engine_stopped = false;
  app.engine_channel = channel;
  app.engine_sent_fen = engine_fen_of(app);  // as EngineReady leaves it: the engine started on this position
  const auto sent = [&] {
    std::vector<std::string> out;
    while (auto fen = channel->try_receive()) out.push_back(*fen);
    return out;
  };

  update(app, SquareClicked{sq("e2")});
  update(app, SquareClicked{sq("e4")});
  EXPECT_EQ(sent(), std::vector<std::string>{engine_fen_of(app)}) << "the user's move";
  update(app, EngineAnalysis{EngineOutput{"0.3", "e7e5", {"0.3 | e7e5"}, shown_fen(app)}});
  ASSERT_EQ(app.san_moves.size(), 2u);
  EXPECT_EQ(sent(), std::vector<std::string>{engine_fen_of(app)}) << "the engine's reply";
  update(app, ResetBoard{});
  EXPECT_EQ(sent(), std::vector<std::string>{fix_fen_en_passant(start_fen)}) << "the reset";
  update(app, StepBack{});  // at the start: nothing changed, nothing to tell
  EXPECT_TRUE(sent().empty());
}

TEST(EnginePositions, AfterFastSteppingTheRealWorkerAnalysesTheFinalPosition) {
  const std::filesystem::path log = std::filesystem::path(std::getenv("TALVORIC_TEST_HOME")) / "positions.log";
  setenv("POSITION_LOG", log.c_str(), 1);
  App app = engine_app_with_line();
  app.engine_exe_path = fake_engine("records_positions.sh");
  LoopHarness harness(app);
  harness.dispatch(StartEngine{});
  ASSERT_TRUE(harness.run_until([&] { return app.engine_channel != nullptr; }));

  std::vector<std::string> changes;
  for (Message& step : fifty_steps()) {
    harness.dispatch(std::move(step));
    changes.push_back("position fen " + engine_fen_of(app));
  }
  const std::string last = changes.back();
  ASSERT_TRUE(harness.run_until([&] {
    const auto lines = lines_of(log);
    return !lines.empty() && lines.back() == last;
  })) << "the engine never got the final position";

  // The engine saw the start, then positions in the order of the changes (a busy engine skips the
  // ones replaced while it stopped its search).
  const auto seen = lines_of(log);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "position fen " + fix_fen_en_passant(start_fen));
  std::size_t at = 0;
  for (std::size_t i = 1; i < seen.size(); ++i) {
    while (at < changes.size() && changes[at] != seen[i]) ++at;
    EXPECT_LT(at, changes.size()) << "out of order: " << seen[i];
    ++at;
  }
  EXPECT_LE(seen.size(), changes.size() + 1);
}
