// An engine that does not start, does not answer or goes away says why where its lines would be,
// in the error colour, until it is started again; Debian's stockfish is the good engine beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "app/shell/contrast.h"
#include "app/shell/theme.h"
#include "app/side/engine_lines_view.h"
#include "engine_app_support.h"

using namespace msg;

namespace {

App engine_app(const std::string& engine) {
  App app;
  app.mode = AppMode::Classroom;
  app.explorer_online = false;
  app.engine_exe_path = engine;
  app.engine_go_limit = "depth 8";
  return app;
}

// Starts the engine and waits for the stream to end by itself; the failure it left.
std::optional<std::string> failure_after_start(App& app, LoopHarness& harness) {
  harness.dispatch(StartEngine{});
  EXPECT_FALSE(app.engine_stopped);
  EXPECT_TRUE(harness.run_until([&] { return app.engine_stopped; }));
  return app.engine_failure;
}

TEST(EngineFailure, AHostileEngineSaysWhyWhereItsLinesWouldBe) {
  const std::filesystem::path not_a_program = scratch_path("engine-failure", "not_a_program.txt");
  write_file(not_a_program, "plain text\n");
  ::chmod(not_a_program.c_str(), 0644);
  struct Case {
    const char* name;
    std::string engine;
    const char* says;  // the start of the failure text
  };
  const Case cases[] = {
      {"exits at once", fake_engine("quits_at_once.sh"), "Engine stopped unexpectedly (exit code 3)"},
      {"crashes in its search", fake_engine("dies_mid_search.sh"),
       "Engine stopped unexpectedly (crashed): fatal: search table corrupted"},
      {"is no program", not_a_program.string(), "Failed to start engine: "},
      {"never answers", fake_engine("silent.sh"), "Engine took too long to start, aborting..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = engine_app(c.engine);
    LoopHarness harness(app);
    const auto failure = failure_after_start(app, harness);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->rfind(c.says, 0), 0u) << *failure;

    const EngineLinesView v = engine_lines_view(app);
    EXPECT_TRUE(v.shown);
    EXPECT_EQ(v.failure, failure);
    const AppTheme t = theme(app);
    EXPECT_EQ(v.failure_colour, error_text_on(t, t.background));
    EXPECT_TRUE(v.lines.empty());
    EXPECT_TRUE(v.eval_text.empty());

    // The opening trainer column has no engine block.
    app.mode = AppMode::Course;
    EXPECT_FALSE(engine_lines_view(app).shown);
  }
}

TEST(EngineFailure, StartingAgainTakesTheReasonAwayAndAStopAskedForLeavesNone) {
  if (stockfish_missing()) GTEST_SKIP() << "stockfish is not installed";
  App app = engine_app(fake_engine("quits_at_once.sh"));
  LoopHarness harness(app);
  ASSERT_TRUE(failure_after_start(app, harness));

  app.engine_exe_path = stockfish_path;
  harness.dispatch(StartEngine{});
  EXPECT_FALSE(app.engine_failure);
  ASSERT_TRUE(harness.run_until([&] { return app.engine_lines.size() == 3; }));
  EngineLinesView v = engine_lines_view(app);
  EXPECT_FALSE(v.failure);
  EXPECT_FALSE(v.eval_text.empty());
  EXPECT_EQ(v.lines.size(), 3u);

  harness.dispatch(StopEngine{false});
  ASSERT_TRUE(harness.run_until_quiet());
  EXPECT_FALSE(app.engine_failure);
  EXPECT_FALSE(engine_lines_view(app).shown);
}

}  // namespace
