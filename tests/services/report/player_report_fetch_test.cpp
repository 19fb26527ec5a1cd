// The report downloads against a local server: paths, headers, the Chess.com month walk, error
// answers, empty accounts and a server that stops answering.
#include "services/report/player_report_fetch.h"

#include <gtest/gtest.h>


#include "services/net/endpoints.h"
#include "services/net/http.h"
#include "services/local_http_server.h"
#include "services/recording_server.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

std::string games(const char* white, int n, const char* result = "1-0") {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += std::string("[Event \"Live Chess\"]\n[White \"") + white + "\"]\n[Black \"Other\"]\n[Result \"" + result +
           "\"]\n\n1. e4 e5 " + result + "\n\n";
  return out;
}

TEST(ReportMonthWalk, StepsBackOneCalendarMonthAtATime) {
  struct Case {
    year_month_day today;
    std::vector<year_month> months;
  };
  const Case cases[] = {
      {2024y / March / 31, {2024y / March, 2024y / February, 2024y / January}},
      {2024y / March / 1, {2024y / March, 2024y / February, 2024y / January}},
      {2025y / January / 31, {2025y / January, 2024y / December, 2024y / November}},
  };
  for (const Case& c : cases) EXPECT_EQ(report_month_walk(c.today, 3), c.months);
  const auto year = report_month_walk(2024y / March / 31, 12);
  ASSERT_EQ(year.size(), 12u);
  EXPECT_EQ(year.back(), 2023y / April);
}

using ReportFetch = RecordingServerTest;

TEST_F(ReportFetch, LichessAsksForTheExportWithAnEncodedId) {
  handler_ = [](const TestRequest&, TestResponse& res) { res.body = games("Kestrel", 3); };
  const FetchedReport other = fetch_report_lichess("Kes trel/x");
  const auto sent = requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "/api/games/user/Kes%20trel%2Fx?max=500&opening=true");
  EXPECT_EQ(sent[0].header("Accept"), "application/x-chess-pgn");
  EXPECT_EQ(sent[0].header("User-Agent"), "Talvoric");
  // The games name Kestrel, not Kes trel/x: none of them is the player's.
  EXPECT_FALSE(other.report);
  EXPECT_EQ(other.problem, FetchProblem{FetchFailure::no_games});

  const FetchedReport report = fetch_report_lichess("kestrel");
  ASSERT_TRUE(report.report);
  EXPECT_EQ(report.report->source, "Lichess");
  EXPECT_EQ(report.report->wins, 3u);
}

// A report of zeros would read as a player who never won, lost or drew: an answer without a game of
// the player gives no report, and says which kind of answer it was.
TEST_F(ReportFetch, LichessAnswerWithoutAGameOfThePlayerGivesNoReport) {
  struct Case {
    const char* name;
    std::string body;
    FetchFailure failure;
  };
  const Case cases[] = {
      {"an account without games", "", FetchFailure::no_games},
      {"only white space", "\n\n", FetchFailure::no_games},
      {"a 200 page that is no PGN", "<!DOCTYPE html><html><body>Service unavailable</body></html>", FetchFailure::not_games},
      {"garbage JSON", R"({"error":"rate limited")", FetchFailure::not_games},
      {"games of somebody else", games("Falcon", 4), FetchFailure::no_games},
  };
  for (const Case& c : cases) {
    handler_ = [&](const TestRequest&, TestResponse& res) { res.body = c.body; };
    const FetchedReport r = fetch_report_lichess("kestrel");
    EXPECT_FALSE(r.report) << c.name;
    EXPECT_EQ(r.problem, FetchProblem{c.failure}) << c.name;
  }
}

TEST_F(ReportFetch, LichessErrorAnswerIsAFailedFetch) {
  for (int status : {404, 429, 500}) {
    handler_ = [status](const TestRequest&, TestResponse& res) {
      res.status = status;
      res.reason = "Error";
      res.body = games("Kestrel", 2);  // not to be read as games
    };
    const FetchedReport r = fetch_report_lichess("kestrel");
    EXPECT_FALSE(r.report) << status;
    EXPECT_EQ(r.problem, (FetchProblem{FetchFailure::error_status, status})) << status;
  }
}

TEST_F(ReportFetch, LichessServerThatStopsAnsweringTimesOut) {
  set_default_http_timeouts(HttpTimeouts{2000ms, 200ms});
  handler_ = [this](const TestRequest&, TestResponse& res) {
    gate_.wait();
    res.body = games("Kestrel", 1);
  };
  const FetchedReport r = fetch_report_lichess("kestrel");
  gate_.open();
  EXPECT_FALSE(r.report);
  EXPECT_EQ(r.problem, FetchProblem{FetchFailure::timed_out});
}

TEST_F(ReportFetch, ChessComWalkStopsOnceMoreThan499Games) {
  handler_ = [](const TestRequest& req, TestResponse& res) {
    if (req.path == "/pub/player/Kestrel/games/2024/03/pgn") res.body = games("kestrel", 300);
    else if (req.path == "/pub/player/Kestrel/games/2024/02/pgn") res.body = games("kestrel", 300, "0-1");
  };
  const auto report = fetch_report_chesscom("Kestrel", 2024y / March / 31).report;
  ASSERT_TRUE(report);
  EXPECT_EQ(paths(), (std::vector<std::string>{"/pub/player/Kestrel/games/2024/03/pgn", "/pub/player/Kestrel/games/2024/02/pgn"}));
  EXPECT_EQ(report->source, "Chess.com");
  // Newest month first: the 300 wins of March, then 200 of February's losses.
  EXPECT_EQ(report->total_games, 500u);
  EXPECT_EQ(report->wins, 300u);
  EXPECT_EQ(report->losses, 200u);
  EXPECT_EQ(requests()[0].header("User-Agent"), "Talvoric");
}

TEST_F(ReportFetch, ChessComSkipsFailedAndErrorMonths) {
  set_default_http_timeouts(HttpTimeouts{2000ms, 200ms});
  handler_ = [](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/2024/03/pgn")) {
      res.status = 500;
      res.reason = "Internal Server Error";
      res.body = games("kestrel", 5);
    } else if (req.path.ends_with("/2024/02/pgn")) {
      res.body = games("kestrel", 2);
    } else if (req.path.ends_with("/2024/01/pgn")) {
      res.body = "[Event";
      res.announced_length = 5000;  // cut off mid-body
    } else if (req.path.ends_with("/2023/12/pgn")) {
      res.drop = true;
    } else if (req.path.ends_with("/2023/11/pgn")) {
      res.body = games("kestrel", 1, "1/2-1/2");
    }
  };
  const auto report = fetch_report_chesscom("kestrel", 2024y / March / 1).report;
  ASSERT_TRUE(report);
  EXPECT_EQ(requests().size(), 12u);
  EXPECT_EQ(report->wins, 2u);
  EXPECT_EQ(report->draws, 1u);
  EXPECT_EQ(report->total_games, 3u);
}

// Twelve months that each wait out the stall limit kept the screen waiting twelve times as long: the
// first month that does not answer ends the walk, whatever the months before it gave.
TEST_F(ReportFetch, ChessComMonthThatStopsAnsweringEndsTheWalk) {
  set_default_http_timeouts(HttpTimeouts{2000ms, 200ms});
  handler_ = [this](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/2024/03/pgn")) res.body = games("kestrel", 2);
    else gate_.wait();  // accepts the request and never answers
  };
  const FetchedReport r = fetch_report_chesscom("kestrel", 2024y / March / 1);
  gate_.open();
  EXPECT_FALSE(r.report);
  EXPECT_EQ(r.problem, FetchProblem{FetchFailure::timed_out});
  EXPECT_EQ(paths(), (std::vector<std::string>{"/pub/player/kestrel/games/2024/03/pgn", "/pub/player/kestrel/games/2024/02/pgn"}));
}

TEST_F(ReportFetch, ChessComWithoutAnyGamesGivesNoReport) {
  struct Case {
    const char* name;
    TestHandler answer;
    FetchProblem problem;
  };
  const Case cases[] = {
      {"empty months, one 404",
       [](const TestRequest& req, TestResponse& res) {
         if (req.path.ends_with("/2024/05/pgn")) res.status = 404, res.reason = "Not Found", res.body = "{\"code\":0}";
       },
       {FetchFailure::no_games}},
      {"every month 404 (no such player)",
       [](const TestRequest&, TestResponse& res) { res.status = 404, res.reason = "Not Found", res.body = "{\"code\":0}"; },
       {FetchFailure::error_status, 404}},
      {"every month 500",
       [](const TestRequest&, TestResponse& res) { res.status = 500, res.reason = "Internal Server Error"; },
       {FetchFailure::error_status, 500}},
      {"200 pages that are no PGN",
       [](const TestRequest&, TestResponse& res) { res.body = "<html><body>Maintenance</body></html>"; },
       {FetchFailure::not_games}},
  };
  for (const Case& c : cases) {
    handler_ = c.answer;
    const std::size_t before = requests().size();
    const FetchedReport r = fetch_report_chesscom("kestrel", 2024y / May / 15);
    EXPECT_FALSE(r.report) << c.name;
    EXPECT_EQ(r.problem, c.problem) << c.name;
    EXPECT_EQ(requests().size() - before, 12u) << c.name;
    EXPECT_EQ(requests().back().path, "/pub/player/kestrel/games/2023/06/pgn") << c.name;
  }
}

}  // namespace

namespace {

// Answers that no report can be made of, for both services, and why each says there is none: a
// body sent a byte a second, an answer of 2 GB, redirects in a loop. A crawl ends Chess.com's walk
// as a month that does not answer does; the others are skipped like any month that fails.
struct Untakeable {
  const char* name;
  TestHandler answer;
  FetchProblem problem;
  bool ends_the_walk;
};

std::vector<Untakeable> untakeable_answers() {
  return {
      {"a byte a second", [](const TestRequest&, TestResponse& res) { res.trickle(games("kestrel", 20), 1s); },
       {FetchFailure::too_slow}, true},
      {"an answer of 2 GB",
       [](const TestRequest&, TestResponse& res) {
         res.body = games("kestrel", 20);
         res.announced_length = std::size_t{2} << 30;
       },
       {FetchFailure::too_large}, false},
      {"redirects in a loop",
       [](const TestRequest&, TestResponse& res) {
         res.status = 302;
         res.reason = "Found";
         res.headers = {{"Location", "/loop"}};
       },
       {FetchFailure::redirect_loop}, false},
  };
}

}  // namespace

TEST_F(ReportFetch, AnswersThatCannotBeTakenSayWhy) {
  set_default_http_timeouts(HttpTimeouts{.connect = 2000ms, .stall = 5000ms, .low_speed_time = 2s});
  for (const Untakeable& u : untakeable_answers()) {
    handler_ = u.answer;
    const FetchedReport lichess = fetch_report_lichess("kestrel");
    EXPECT_FALSE(lichess.report) << u.name;
    EXPECT_EQ(lichess.problem, u.problem) << u.name;

    const std::size_t before = requests().size();
    const FetchedReport chesscom = fetch_report_chesscom("kestrel", 2024y / March / 1);
    EXPECT_FALSE(chesscom.report) << u.name;
    EXPECT_EQ(chesscom.problem, u.problem) << u.name;
    const std::vector<std::string> asked = paths();
    const auto months = std::count_if(asked.begin() + static_cast<std::ptrdiff_t>(before), asked.end(),
                                      [](const std::string& path) { return path != "/loop"; });
    EXPECT_EQ(months, u.ends_the_walk ? 1 : 12) << u.name;
  }
}
