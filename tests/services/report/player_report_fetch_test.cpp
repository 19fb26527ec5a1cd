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
  const auto report = fetch_report_lichess("Kes trel/x");
  ASSERT_TRUE(report);
  const auto sent = requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "/api/games/user/Kes%20trel%2Fx?max=500&opening=true");
  EXPECT_EQ(sent[0].header("Accept"), "application/x-chess-pgn");
  EXPECT_EQ(sent[0].header("User-Agent"), "Talvoric");
  EXPECT_EQ(report->source, "Lichess");
  EXPECT_EQ(report->total_games, 0u);  // the name is Kes trel/x, not Kestrel

  EXPECT_EQ(fetch_report_lichess("kestrel")->wins, 3u);
}

TEST_F(ReportFetch, LichessAccountWithoutGamesGivesAReportOfZeroGames) {
  handler_ = [](const TestRequest&, TestResponse& res) { res.body = ""; };
  const auto report = fetch_report_lichess("kestrel");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->total_games, 0u);
}

TEST_F(ReportFetch, LichessErrorAnswerIsAFailedFetch) {
  for (int status : {404, 429, 500}) {
    handler_ = [status](const TestRequest&, TestResponse& res) {
      res.status = status;
      res.reason = "Error";
      res.body = games("Kestrel", 2);  // not to be read as games
    };
    EXPECT_FALSE(fetch_report_lichess("kestrel")) << status;
  }
}

TEST_F(ReportFetch, LichessServerThatStopsAnsweringTimesOut) {
  set_default_http_timeouts(HttpTimeouts{2000ms, 200ms});
  handler_ = [this](const TestRequest&, TestResponse& res) {
    gate_.wait();
    res.body = games("Kestrel", 1);
  };
  EXPECT_FALSE(fetch_report_lichess("kestrel"));
  gate_.open();
}

TEST_F(ReportFetch, ChessComWalkStopsOnceMoreThan499Games) {
  handler_ = [](const TestRequest& req, TestResponse& res) {
    if (req.path == "/pub/player/Kestrel/games/2024/03/pgn") res.body = games("kestrel", 300);
    else if (req.path == "/pub/player/Kestrel/games/2024/02/pgn") res.body = games("kestrel", 300, "0-1");
  };
  const auto report = fetch_report_chesscom("Kestrel", 2024y / March / 31);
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
  handler_ = [this](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/2024/03/pgn")) {
      res.status = 500;
      res.reason = "Internal Server Error";
      res.body = games("kestrel", 5);
    } else if (req.path.ends_with("/2024/02/pgn")) {
      res.body = games("kestrel", 2);
    } else if (req.path.ends_with("/2024/01/pgn")) {
      gate_.wait();  // hangs until the client gives up
    } else if (req.path.ends_with("/2023/12/pgn")) {
      res.drop = true;
    } else if (req.path.ends_with("/2023/11/pgn")) {
      res.body = games("kestrel", 1, "1/2-1/2");
    }
  };
  const auto report = fetch_report_chesscom("kestrel", 2024y / March / 1);
  gate_.open();
  ASSERT_TRUE(report);
  EXPECT_EQ(requests().size(), 12u);
  EXPECT_EQ(report->wins, 2u);
  EXPECT_EQ(report->draws, 1u);
  EXPECT_EQ(report->total_games, 3u);
}

TEST_F(ReportFetch, ChessComWithoutAnyGamesGivesNoReport) {
  handler_ = [](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/2024/05/pgn")) res.status = 404, res.reason = "Not Found", res.body = "{\"code\":0}";
  };
  EXPECT_FALSE(fetch_report_chesscom("kestrel", 2024y / May / 15));
  EXPECT_EQ(requests().size(), 12u);
  EXPECT_EQ(requests().back().path, "/pub/player/kestrel/games/2023/06/pgn");
}

}  // namespace
