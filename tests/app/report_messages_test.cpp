// The report dashboard's messages: ids, a report run with its two fetches in either order and with
// failures, saving the ids, closing; and what the dashboard shows of a report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/broken_answer_server.h"
#include "app/report/report_dashboard_view.h"
#include "app/report/report_overlay_view.h"
#include "app/task_support.h"
#include "app/update.h"
#include "support/test_files.h"

#include <fmt/format.h>

namespace {

using namespace report_msg;

Task send(App& app, ReportMessage m) { return update(app, msg::Report{std::move(m)}); }

PlayerReport report_of(std::uint32_t wins) {
  PlayerReport r;
  r.wins = r.total_games = wins;
  return r;
}

TEST(ReportMessages, GenerateStartsOneFetchPerGivenId) {
  struct Case {
    const char* lichess;
    const char* chesscom;
    std::size_t fetches;
    bool running;
    const char* status;
  };
  const Case cases[] = {
      {"", "  ", 0, false, "Please enter at least one Lichess or Chess.com ID."},
      {"kestrel", "", 1, true, "Downloading & Analyzing games... Please wait."},
      {"", "kestrel", 1, true, "Downloading & Analyzing games... Please wait."},
      {"kestrel", "kestrel", 2, true, "Downloading & Analyzing games... Please wait."},
  };
  for (const Case& c : cases) {
    App app;
    app.lichess_report = report_of(1);
    app.chesscom_report = report_of(2);
    send(app, LichessIdChanged{c.lichess});
    send(app, ChessComIdChanged{c.chesscom});
    const Task task = send(app, GenerateReport{});
    EXPECT_EQ(task.effects.size(), c.fetches) << c.lichess << "/" << c.chesscom;
    for (const auto& e : task.effects) EXPECT_TRUE(std::holds_alternative<Task::Async>(e));
    EXPECT_EQ(app.report_running, c.running);
    EXPECT_EQ(app.report_status, c.status);
    EXPECT_FALSE(app.lichess_report);  // reports of no account asked for now go at once
    EXPECT_FALSE(app.chesscom_report);
  }
}

TEST(ReportMessages, RunEndsWhenTheLastAskedReportArrivesOrFails) {
  struct Case {
    const char* name;
    bool chesscom_first;
    bool lichess_ok, chesscom_ok;
    const char* status;
  };
  const Case cases[] = {
      {"both arrive", false, true, true, "Analysis Complete!"},
      {"both arrive, other order", true, true, true, "Analysis Complete!"},
      {"Chess.com fails first", true, true, false, "Analysis Complete! Chess.com games could not be fetched."},
      {"Lichess fails last", true, false, true, "Analysis Complete! Lichess games could not be fetched."},
      {"both fail", false, false, false, "Failed to fetch games. Check the IDs or your internet connection."},
  };
  for (const Case& c : cases) {
    App app;
    app.lichess_id = "kestrel";
    app.chesscom_id = "kestrel";
    send(app, GenerateReport{});
    const auto lichess = [&] { send(app, LichessReportReady{c.lichess_ok ? std::optional(report_of(1)) : std::nullopt}); };
    const auto chesscom = [&] { send(app, ChessComReportReady{c.chesscom_ok ? std::optional(report_of(2)) : std::nullopt}); };
    if (c.chesscom_first) chesscom(); else lichess();
    EXPECT_TRUE(app.report_running) << c.name;
    if (c.chesscom_first) lichess(); else chesscom();
    EXPECT_FALSE(app.report_running) << c.name;
    EXPECT_EQ(app.report_status, c.status) << c.name;
    EXPECT_EQ(app.lichess_report.has_value(), c.lichess_ok) << c.name;
  }
}

// A run shows the last good report of an account until it has made a new one: a failed run leaves
// it, and says so; a run for another account, or none, drops it.
TEST(ReportMessages, TheLastGoodReportStaysUntilANewOneIsMade) {
  App app;
  send(app, LichessIdChanged{"Kestrel"});
  send(app, ChessComIdChanged{"kestrel"});
  send(app, GenerateReport{});
  send(app, LichessReportReady{report_of(1)});
  send(app, ChessComReportReady{report_of(2)});
  ASSERT_EQ(app.report_status, "Analysis Complete!");

  struct Case {
    const char* name;
    FetchProblem lichess, chesscom;
    const char* status;
  };
  const Case cases[] = {
      {"nothing more known", {}, {},
       "Failed to fetch games. Lichess games could not be fetched. Chess.com games could not be fetched. "
       "Showing the last Lichess and Chess.com reports."},
      {"stalled and refused", {FetchFailure::timed_out}, {FetchFailure::error_status, 404},
       "Failed to fetch games. Lichess did not answer. Chess.com answered 404 Not Found. Try again later. "
       "Showing the last Lichess and Chess.com reports."},
      {"no games", {FetchFailure::not_games}, {FetchFailure::no_games},
       "Failed to fetch games. Lichess's answer could not be read as games. Chess.com has no games of this player. "
       "Showing the last Lichess and Chess.com reports."},
      {"crawled and too large", {FetchFailure::too_slow}, {FetchFailure::too_large},
       "Failed to fetch games. Lichess answered too slowly. Chess.com's answer was too large. Try again later. "
       "Showing the last Lichess and Chess.com reports."},
      {"redirected in a loop", {FetchFailure::redirect_loop}, {FetchFailure::redirect_loop},
       "Failed to fetch games. Lichess redirected the request too many times. Chess.com redirected the request too "
       "many times. Showing the last Lichess and Chess.com reports."},
  };
  for (const Case& c : cases) {
    send(app, LichessIdChanged{" kestrel "});  // the same account, as typed another way
    send(app, GenerateReport{});
    EXPECT_EQ(app.lichess_report->wins, 1u) << c.name << ": shown while the run is on";
    send(app, LichessReportReady{std::nullopt, c.lichess});
    send(app, ChessComReportReady{std::nullopt, c.chesscom});
    EXPECT_FALSE(app.report_running) << c.name;
    EXPECT_EQ(app.report_status, c.status) << c.name;
    EXPECT_TRUE(report_overlay_view(app).failed) << c.name;
    EXPECT_EQ(app.lichess_report->wins, 1u) << c.name;
    EXPECT_EQ(app.chesscom_report->wins, 2u) << c.name;
  }

  // One new report: it replaces its service's; the other keeps the last one.
  send(app, GenerateReport{});
  send(app, LichessReportReady{report_of(7)});
  send(app, ChessComReportReady{std::nullopt, {FetchFailure::timed_out}});
  EXPECT_EQ(app.report_status, "Analysis Complete! Chess.com did not answer. Try again later. Showing the last Chess.com report.");
  EXPECT_EQ(app.lichess_report->wins, 7u);
  EXPECT_EQ(app.chesscom_report->wins, 2u);

  // Another account's report is not shown for this one; a service left blank shows none.
  send(app, LichessIdChanged{"falcon"});
  send(app, ChessComIdChanged{""});
  send(app, GenerateReport{});
  EXPECT_FALSE(app.lichess_report);
  EXPECT_FALSE(app.chesscom_report);
  send(app, LichessReportReady{std::nullopt, {FetchFailure::no_games}});
  EXPECT_EQ(app.report_status, "Failed to fetch games. Lichess has no games of this player.");
  EXPECT_FALSE(app.lichess_report);

  // A report that arrives for no fetch of the run now on is not taken.
  send(app, ChessComReportReady{report_of(9)});
  EXPECT_FALSE(app.chesscom_report);
}

TEST(ReportMessages, OnlyChessComIdCompletesWithItsReport) {
  App app;
  app.chesscom_id = "kestrel";
  ASSERT_EQ(send(app, GenerateReport{}).effects.size(), 1u);
  send(app, ChessComReportReady{report_of(3)});
  EXPECT_FALSE(app.report_running);
  EXPECT_EQ(app.report_status, "Analysis Complete!");
  EXPECT_EQ(app.chesscom_report->wins, 3u);
  EXPECT_EQ(report_overlay_view(app).generate_text, "🚀 Generate Master Report");
}

TEST(ReportMessages, SaveIdsWritesTheFileOrSaysItFailed) {
  App app;
  app.lichess_id = "kestrel";
  app.chesscom_id = "Kestrel_C";
  send(app, SaveIds{});
  EXPECT_EQ(app.report_status, "IDs Saved Successfully!");
  EXPECT_EQ(per_user_text("player_ids.txt"), "kestrel,Kestrel_C");

  app.chesscom_id = "a,b";  // would not read back as two ids
  send(app, SaveIds{});
  EXPECT_NE(app.report_status, "IDs Saved Successfully!");
  EXPECT_EQ(per_user_text("player_ids.txt"), "kestrel,Kestrel_C");

  // A per-user folder that cannot be made: a plain file stands where it should be.
  const std::string saved = std::getenv("XDG_DATA_HOME");
  const auto blocker = std::filesystem::path(std::getenv("TALVORIC_TEST_HOME")) / "blocker";
  { std::ofstream(blocker) << "x"; }
  setenv("XDG_DATA_HOME", blocker.c_str(), 1);
  app.chesscom_id = "other";
  send(app, SaveIds{});
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
  EXPECT_EQ(app.report_status.rfind("Failed to save IDs", 0), 0u) << app.report_status;
}

TEST(ReportMessages, CloseLeavesTheDashboard) {
  App app;
  update(app, msg::OpenDashboard{});
  ASSERT_TRUE(app.dashboard_open);
  send(app, CloseDashboard{});
  EXPECT_FALSE(app.dashboard_open);
  app.report_running = true;
  EXPECT_EQ(report_overlay_view(app).generate_text, "⏳ Analyzing Data...");
  EXPECT_FALSE(report_overlay_view(app).generate_enabled);
}

TEST(ReportDashboardView, EmptyReport) {
  PlayerReport r;
  r.source = "Lichess";
  const ReportDashboardView v = report_dashboard_view(r);
  EXPECT_EQ(v.title, "🏆 Lichess Performance Report");
  EXPECT_EQ(v.period, "📅 Period: Unknown");
  EXPECT_EQ(v.general[4], (StatCell{"Win %", "0.0%", StatKind::Caution}));
  EXPECT_EQ(v.streak_cells[0], (StatCell{"Curr", "-", StatKind::Neutral}));
  EXPECT_EQ(v.streak_cells[1], (StatCell{"Max", "W0", StatKind::Win}));
  EXPECT_EQ(v.best_opening, "Not enough data");
  EXPECT_TRUE(v.chart.empty());
  EXPECT_EQ(v.overall_phases[0], (PhaseCard{"Open", "0W", "0L"}));
}

TEST(ReportDashboardView, FiguresAndTheirColours) {
  struct Case {
    std::uint32_t wins, total;
    std::int32_t streak;
    StatCell win_pct, current;
  };
  const Case cases[] = {
      {1, 2, -3, {"Win %", "50.0%", StatKind::Caution}, {"Curr", "L3", StatKind::Loss}},
      {501, 1000, 4, {"Win %", "50.1%", StatKind::Win}, {"Curr", "W4", StatKind::Win}},
  };
  for (const Case& c : cases) {
    PlayerReport r;
    r.wins = c.wins;
    r.total_games = c.total;
    r.current_streak = c.streak;
    const ReportDashboardView v = report_dashboard_view(r);
    EXPECT_EQ(v.general[4], c.win_pct);
    EXPECT_EQ(v.streak_cells[0], c.current);
  }
  PlayerReport r;
  r.first_date = "2024.01.05";
  r.last_date = "2024.06.30";
  r.estimated_tpr = 1733;
  EXPECT_EQ(report_dashboard_view(r).period, "📅 Period: 2024-01-05 to 2024-06-30");
  EXPECT_EQ(report_dashboard_view(r).rating_cells[1], (StatCell{"Est TPR", "1733", StatKind::Highlight}));
}

TEST(ReportDashboardView, ChartShowsTheOldest24Months) {
  PlayerReport r;
  for (int i = 0; i < 30; ++i)
    r.monthly.push_back(MonthlyPoint{fmt::format("{}.{:02}", 2022 + i / 12, i % 12 + 1), 50, 0, 2, 0});
  const ReportDashboardView v = report_dashboard_view(r);
  ASSERT_EQ(v.chart.size(), 24u);
  EXPECT_EQ(v.chart.front().label, "01/22");
  EXPECT_EQ(v.chart.back().label, "12/23");
  EXPECT_EQ(v.chart.back().black_games, 0u);
  EXPECT_EQ(chart_month_label("2024.3."), "3./24");
  EXPECT_EQ(chart_month_label("2024.3"), "2024.3");
}

TEST(ReportDashboardView, DarkThemeColours) {
  EXPECT_EQ(report_colours(false).win, (Rgba{0.1f, 0.6f, 0.1f, 1}));
  EXPECT_EQ(report_colours(true).win, (Rgba{0.3f, 0.8f, 0.3f, 1}));
  EXPECT_TRUE(report_colours(false).white_bar_outlined);
  EXPECT_FALSE(report_colours(true).white_bar_outlined);
  EXPECT_EQ(stat_colour(report_colours(true), StatKind::Highlight), (Rgba{0.7f, 0.4f, 0.9f, 1}));
}

// Report runs against broken answers, through the messages the report screen sends: a good report
// of both services, then runs that fail; each ends, says what failed in the error colour, and the
// good reports stay shown.
using BrokenReports = BrokenAnswerTest;

TEST_F(BrokenReports, RunsThatFailKeepTheLastGoodReports) {
  App app;
  answer_with([](const TestRequest& req, TestResponse& res) {
    res.body = req.path.starts_with("/api/games/user/") ? won_games("Kestrel", 6)
               : req.path.ends_with("/pgn")             ? won_games("Kestrel", 2)
                                                         : "";
  });
  send(app, LichessIdChanged{"kestrel"});
  send(app, ChessComIdChanged{"kestrel"});
  run_every_task(app, send(app, GenerateReport{}));
  ASSERT_EQ(app.report_status, "Analysis Complete!");
  ASSERT_TRUE(app.lichess_report && app.chesscom_report);
  const PlayerReport lichess = *app.lichess_report;
  const PlayerReport chesscom = *app.chesscom_report;
  EXPECT_EQ(lichess.total_games, 6u);

  for (const Broken& b : broken_answers()) {
    answer_with(b.answer);
    const std::size_t before = requests_asked();
    Task run = send(app, GenerateReport{});
    EXPECT_TRUE(app.report_running) << b.name;
    EXPECT_TRUE(app.lichess_report && app.chesscom_report) << b.name << ": shown while the run is on";
    run_every_task(app, std::move(run));
    EXPECT_FALSE(app.report_running) << b.name;
    EXPECT_EQ(app.lichess_report, lichess) << b.name;
    EXPECT_EQ(app.chesscom_report, chesscom) << b.name;
    const ReportOverlayView v = report_overlay_view(app);
    EXPECT_TRUE(v.failed) << b.name << ": " << v.status;
    EXPECT_TRUE(v.generate_enabled) << b.name;
    EXPECT_EQ(v.status.rfind("Failed to fetch games. Lichess", 0), 0u) << b.name << ": " << v.status;
    EXPECT_NE(v.status.find(b.says), std::string::npos) << b.name << ": " << v.status;
    EXPECT_NE(v.status.find("Showing the last Lichess and Chess.com reports."), std::string::npos) << v.status;
    // One request to Lichess; Chess.com's walk goes on past months that fail at once, but a month
    // that does not answer in time is its last.
    EXPECT_EQ(requests_asked() - before, b.ends_a_walk ? 2u : 13u) << b.name;
  }
}

// The user's own limits: a held connection ends a fetch within about a minute, one that cannot
// connect within half of one; a stalled report therefore ends within about a minute.
TEST(ReportStallLimit, TheUsersDefaultEndsAStalledFetchWithinAboutAMinute) {
  using namespace std::chrono_literals;
  const HttpTimeouts defaults;
  EXPECT_EQ(defaults.stall, 60s);
  EXPECT_EQ(defaults.connect, 30s);
  // An answer slower than 1 KB a second ends after half a minute, held or crawling.
  EXPECT_EQ(defaults.low_speed_bytes_per_second, 1024u);
  EXPECT_EQ(defaults.low_speed_time, 30s);
}

}  // namespace
