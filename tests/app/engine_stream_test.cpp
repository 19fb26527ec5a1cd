// The analysis engine through the loop and its subscription, against Debian's stockfish: start,
// ready, three lines, stop, and closing the window while it runs or starts.
#include <gtest/gtest.h>

#include "engine_app_support.h"
#include "services/settings/settings.h"

using namespace msg;

namespace {

// Classroom mode with the explorer offline, so only the engine talks to the loop; depth 8 keeps
// each search short, and the main window id gives the close tests a window to count CloseWindow
// against.
App engine_app() {
  App app;
  app.mode = AppMode::Classroom;
  app.explorer_online = false;
  app.engine_exe_path = stockfish_path;
  app.engine_go_limit = "depth 8";
  app.main_window = WindowId{9};
  return app;
}

}  // namespace

// The test checks the full cycle: the stream subscription exists only between StartEngine and
// StopEngine, and the engine's three lines arrive through it.
TEST(EngineStream, StartsAnalysesTheStartPositionWithThreeLinesAndStops) {
  if (stockfish_missing()) GTEST_SKIP() << "stockfish is not installed";
  App app = engine_app();
  LoopHarness harness(app);
  EXPECT_FALSE(harness.engine_stream_running());

  harness.dispatch(StartEngine{});
  EXPECT_FALSE(app.engine_stopped);
  EXPECT_EQ(app.current_fen, start_fen);
  EXPECT_TRUE(harness.engine_stream_running());
  // Subscription keys are taken right after the first start; comparing them after the second start
  // shows that no new subscription was added.
  const auto keys = harness.loop().subscriptions().keys();

  // The channel appears only once the engine is ready, so waiting on it and on three lines
  // together means the analysis came through the running stream.
  ASSERT_TRUE(harness.run_until([&] { return app.engine_channel && app.engine_lines.size() == 3; }));
  for (const auto& line : app.engine_lines) { EXPECT_NE(line.find(" | "), std::string::npos) << line; }
  for (const auto& a : app.engine_line_arrows) { EXPECT_TRUE(a) << "each line starts with a legal move"; }
  EXPECT_FALSE(app.engine_eval_text.empty());
  EXPECT_TRUE(app.best_move_arrow);

  // A second start while it runs starts nothing new.
  harness.dispatch(StartEngine{});
  EXPECT_EQ(harness.loop().subscriptions().keys(), keys);

  harness.dispatch(StopEngine{false});
  EXPECT_TRUE(app.engine_stopped);
  EXPECT_FALSE(harness.engine_stream_running());
  EXPECT_TRUE(app.engine_lines.empty());
  EXPECT_TRUE(app.engine_eval_text.empty());
  EXPECT_FALSE(app.best_move_arrow);
  // Stopping clears the score back to 0 as well as the lines, eval text and arrow.
  EXPECT_EQ(app.eval_score, 0.0f);
  // Whatever the stopped stream still sends is dropped.
  ASSERT_TRUE(harness.run_until_quiet());
  EXPECT_TRUE(app.engine_lines.empty());
}

// The engine file is missing, so the start leaves engine_stopped true and no stream subscription
// is opened.
TEST(EngineStream, StartEngineWithoutAnEngineFileDoesNothing) {
  App app = engine_app();
  app.engine_exe_path = "/nonexistent/stockfish";
  LoopHarness harness(app);
  harness.dispatch(StartEngine{});
  EXPECT_TRUE(app.engine_stopped);
  EXPECT_FALSE(harness.engine_stream_running());
}

// A close request while the engine runs is held back: no CloseWindow and no settings write happen
// until the worker has answered the stop.
TEST(EngineStream, ClosingWhileTheEngineRunsSavesTheWindowOnlyAfterTheWorkersAnswer) {
  if (stockfish_missing()) GTEST_SKIP() << "stockfish is not installed";
  App app = engine_app();
  app.settings_tab.live_window_width = 1234;
  app.settings_tab.live_window_height = 777;
  app.settings_tab.live_maximized = true;
  LoopHarness harness(app);
  harness.dispatch(StartEngine{});
  ASSERT_TRUE(harness.run_until([&] { return app.engine_channel != nullptr; }));

  harness.dispatch(EventOccurred{event::CloseRequested{}});
  EXPECT_EQ(harness.count<platform::CloseWindow>(), 0u);
  // Only the absence of 1234 is checked, because the settings file may already hold another width.
  EXPECT_NE(load_settings().window_width, 1234.0f) << "nothing is saved before the worker answers";

  ASSERT_TRUE(harness.run_until([&] { return harness.count<platform::CloseWindow>() == 1; }));
  EXPECT_TRUE(app.engine_stopped);
  EXPECT_FALSE(harness.engine_stream_running());
  // No QueryMaximized is issued; the live_maximized value set before start-up is what gets saved.
  EXPECT_EQ(harness.count<platform::QueryMaximized>(), 0u) << "the flag held since start-up is saved";
  const PellumarConfig saved = load_settings();
  EXPECT_EQ(saved.window_width, 1234.0f);
  EXPECT_EQ(saved.window_height, 777.0f);
  EXPECT_TRUE(saved.maximized);
}

// Before EngineReady is drained, the close request is dropped outright rather than queued, so a
// second request is needed later.
TEST(EngineStream, ACloseRequestWhileTheEngineStartsIsIgnored) {
  if (stockfish_missing()) GTEST_SKIP() << "stockfish is not installed";
  App app = engine_app();
  app.settings_tab.live_window_width = 1500;
  LoopHarness harness(app);
  harness.dispatch(StartEngine{});
  // EngineReady waits in the queue until the loop drains it: no channel yet.
  ASSERT_FALSE(app.engine_channel);
  harness.dispatch(EventOccurred{event::CloseRequested{}});
  EXPECT_EQ(harness.count<platform::CloseWindow>(), 0u);
  EXPECT_EQ(harness.count<platform::QueryMaximized>(), 0u);
  EXPECT_FALSE(app.engine_stopped);
  // This holds when the settings file is absent or holds a width other than 1500, so nothing from
  // this close reached it.
  EXPECT_FALSE(std::filesystem::exists(app_data_path("settings.json")) && load_settings().window_width == 1500.0f);

  // Once the engine is ready, closing again goes through.
  ASSERT_TRUE(harness.run_until([&] { return app.engine_channel != nullptr; }));
  harness.dispatch(EventOccurred{event::CloseRequested{}});
  ASSERT_TRUE(harness.run_until([&] { return harness.count<platform::CloseWindow>() == 1; }));
  EXPECT_EQ(load_settings().window_width, 1500.0f);
}
