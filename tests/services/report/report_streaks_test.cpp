// The report's streaks over games served as the two services send them: Lichess the newest game
// first, Chess.com its months newest first with each month's games oldest first. The streaks follow
// the order the games were played in, counted here on our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "services/recording_server.h"
#include "services/report/player_report.h"
#include "services/report/player_report_fetch.h"

namespace {

using namespace std::chrono;

struct Played {
  const char* date;  // "YYYY.MM.DD"
  const char* time;  // "HH:MM:SS"
  bool white;        // the player's colour
  char result;       // the player's: W, L or D
};

// Two months of one player's games in the order they were played. December opens with six wins and
// closes with seven, January opens with a loss and closes with two wins: W2 now, W7 at best. Taken in
// the text's order, Chess.com's would join January's last two wins to December's first six (W8) and
// end on December's seven; Lichess's would end on December's first six.
const std::vector<Played> season = {
    {"2025.12.01", "19:02:11", true, 'W'},  {"2025.12.01", "19:15:40", false, 'W'},
    {"2025.12.02", "08:30:05", true, 'W'},  {"2025.12.04", "21:44:59", false, 'W'},
    {"2025.12.05", "10:01:00", true, 'W'},  {"2025.12.05", "10:20:31", true, 'W'},
    {"2025.12.08", "17:55:12", false, 'L'}, {"2025.12.09", "23:59:58", true, 'D'},
    {"2025.12.12", "13:12:13", false, 'W'}, {"2025.12.15", "09:09:09", true, 'W'},
    {"2025.12.19", "22:00:01", false, 'W'}, {"2025.12.19", "22:31:45", true, 'W'},
    {"2025.12.24", "11:11:11", false, 'W'}, {"2025.12.30", "16:40:02", true, 'W'},
    {"2025.12.31", "23:50:00", false, 'W'}, {"2026.01.01", "00:04:19", true, 'L'},
    {"2026.01.02", "12:00:00", true, 'W'},  {"2026.01.02", "12:30:44", false, 'W'},
    {"2026.01.05", "18:18:18", true, 'W'},  {"2026.01.09", "07:45:00", false, 'D'},
    {"2026.01.11", "20:10:10", true, 'L'},  {"2026.01.14", "15:03:27", false, 'W'},
    {"2026.01.14", "15:21:02", true, 'W'},
};

// Our own count over the games in the order played.
struct Streaks {
  std::int32_t current = 0, best = 0;
};
Streaks count(const std::vector<Played>& games) {
  Streaks s;
  std::int32_t run = 0;
  for (const Played& g : games) {
    if (g.result == 'W') run = run > 0 ? run + 1 : 1;
    else if (g.result == 'L') run = run < 0 ? run - 1 : -1;
    else run = 0;
    s.best = std::max(s.best, run);
  }
  s.current = run;
  return s;
}

const char* game_result(const Played& g) {
  if (g.result == 'D') return "1/2-1/2";
  return (g.result == 'W') == g.white ? "1-0" : "0-1";
}

constexpr const char* movetext = "1. e4 e5 2. Nf3 Nc6 3. d4 exd4 4. Nxd4 Nf6 5. Nxc6 bxc6 6. e5 Qe7 7. Qe2 Nd5";

// A game as the Lichess export writes it.
std::string lichess_game(const Played& g, int n) {
  const char* white = g.white ? "Kestrel" : "Vanadis";
  const char* black = g.white ? "Vanadis" : "Kestrel";
  return fmt::format(
      "[Event \"Rated Blitz game\"]\n[Site \"https://lichess.org/g{:07}\"]\n[Date \"{}\"]\n[White \"{}\"]\n"
      "[Black \"{}\"]\n[Result \"{}\"]\n[UTCDate \"{}\"]\n[UTCTime \"{}\"]\n[WhiteElo \"1812\"]\n"
      "[BlackElo \"1790\"]\n[WhiteRatingDiff \"+6\"]\n[BlackRatingDiff \"-6\"]\n[Variant \"Standard\"]\n"
      "[TimeControl \"180+2\"]\n[ECO \"C45\"]\n[Opening \"Scotch Game\"]\n[Termination \"Normal\"]\n\n{} {}\n\n\n",
      n, g.date, white, black, game_result(g), g.date, g.time, movetext, game_result(g));
}

// A game as a Chess.com monthly archive writes it.
std::string chesscom_game(const Played& g, int n) {
  const char* white = g.white ? "Kestrel" : "Vanadis";
  const char* black = g.white ? "Vanadis" : "Kestrel";
  return fmt::format(
      "[Event \"Live Chess\"]\n[Site \"Chess.com\"]\n[Date \"{}\"]\n[Round \"-\"]\n[White \"{}\"]\n[Black \"{}\"]\n"
      "[Result \"{}\"]\n[CurrentPosition \"r1b1kb1r/p1ppqppp/2p5/3nP3/8/8/PPP1QPPP/RNB1KB1R w KQkq -\"]\n"
      "[Timezone \"UTC\"]\n[ECO \"C45\"]\n[ECOUrl \"https://www.chess.com/openings/Scotch-Game\"]\n"
      "[UTCDate \"{}\"]\n[UTCTime \"{}\"]\n[WhiteElo \"1650\"]\n[BlackElo \"1662\"]\n[TimeControl \"600\"]\n"
      "[Termination \"game won\"]\n[StartTime \"{}\"]\n[EndDate \"{}\"]\n[EndTime \"{}\"]\n"
      "[Link \"https://www.chess.com/game/live/{}\"]\n\n"
      "1. e4 {{[%clk 0:09:58.1]}} 1... e5 {{[%clk 0:09:57.4]}} 2. Nf3 {{[%clk 0:09:55.2]}} 2... Nc6 "
      "{{[%clk 0:09:54.0]}} 3. d4 {{[%clk 0:09:50.9]}} 3... exd4 {{[%clk 0:09:49.3]}} {}\n\n",
      g.date, white, black, game_result(g), g.date, g.time, g.time, g.date, g.time, 100000 + n, game_result(g));
}

using ReportStreaks = RecordingServerTest;

TEST_F(ReportStreaks, LichessNewestFirstGivesTheStreaksOfTheOrderPlayed) {
  std::string served;
  std::vector<Played> text_order;
  for (int i = static_cast<int>(season.size()) - 1; i >= 0; --i) {
    served += lichess_game(season[i], i);
    text_order.push_back(season[i]);
  }
  ASSERT_NE(count(text_order).current, count(season).current) << "the games tell the two orders apart";
  handler_ = [served](const TestRequest&, TestResponse& res) { res.body = served; };
  const auto report = fetch_report_lichess("kestrel").report;
  ASSERT_TRUE(report);
  ASSERT_EQ(report->total_games, season.size());
  const Streaks own = count(season);
  EXPECT_EQ(own.current, 2);
  EXPECT_EQ(own.best, 7);
  EXPECT_EQ(report->current_streak, own.current);
  EXPECT_EQ(report->best_win_streak, own.best);
}

TEST_F(ReportStreaks, ChessComMonthsNewestFirstEachOldestFirstGiveTheStreaksOfTheOrderPlayed) {
  std::string december, january;
  std::vector<Played> dec_games, jan_games;
  for (std::size_t i = 0; i < season.size(); ++i) {
    const bool in_december = std::string_view(season[i].date).starts_with("2025.12");
    (in_december ? december : january) += chesscom_game(season[i], static_cast<int>(i));
    (in_december ? dec_games : jan_games).push_back(season[i]);
  }
  std::vector<Played> text_order = jan_games;
  text_order.insert(text_order.end(), dec_games.begin(), dec_games.end());
  ASSERT_EQ(count(text_order).best, 8) << "the games tell the two orders apart";
  ASSERT_EQ(count(text_order).current, 7);
  handler_ = [december, january](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/games/2026/01/pgn")) res.body = january;
    else if (req.path.ends_with("/games/2025/12/pgn")) res.body = december;
  };
  const auto report = fetch_report_chesscom("kestrel", 2026y / January / 20).report;
  ASSERT_TRUE(report);
  ASSERT_EQ(report->total_games, season.size());
  const Streaks own = count(season);
  EXPECT_EQ(report->current_streak, own.current);
  EXPECT_EQ(report->best_win_streak, own.best);
}

TEST(ReportStreakOrder, GamesAreTakenInTheOrderTheirTagsSayTheyWerePlayed) {
  const auto game = [](const std::string& tags, const char* result) {
    return "[Event \"Casual game\"]\n[White \"Kestrel\"]\n[Black \"Vanadis\"]\n[Result \"" + std::string(result) +
           "\"]\n" + tags + "\n1. e4 e5 " + result + "\n\n";
  };
  const auto at = [](const char* date, const char* time) {
    return fmt::format("[UTCDate \"{}\"]\n[UTCTime \"{}\"]\n", date, time);
  };
  struct Case {
    const char* name;
    std::string text;
    std::int32_t current, best;
  };
  const Case cases[] = {
      {"newest first", game(at("2024.05.02", "10:00:00"), "1-0") + game(at("2024.05.01", "10:00:00"), "0-1") +
                           game(at("2024.04.30", "10:00:00"), "0-1"),
       1, 1},
      {"the time orders the games of one day",
       game(at("2024.05.01", "09:00:00"), "1-0") + game(at("2024.05.01", "21:00:00"), "0-1") +
           game(at("2024.05.01", "15:00:00"), "1-0"),
       -1, 2},
      {"the plain date and the start time when the UTC tags are missing",
       game("[Date \"2024.05.02\"]\n[StartTime \"08:00:00\"]\n", "1-0") +
           game("[Date \"2024.05.02\"]\n[StartTime \"07:00:00\"]\n", "0-1"),
       1, 1},
      {"without dates the text order stands", game("", "0-1") + game("", "1-0") + game("[Date \"????.??.??\"]\n", "1-0"),
       2, 2},
      {"a draw among them ends the run it falls in",
       game(at("2024.05.03", "10:00:00"), "1-0") + game(at("2024.05.01", "10:00:00"), "1-0") +
           game(at("2024.05.02", "10:00:00"), "1/2-1/2"),
       1, 1},
  };
  for (const Case& c : cases) {
    const PlayerReport r = analyze_player_games(c.text, "kestrel", "Lichess");
    EXPECT_EQ(r.current_streak, c.current) << c.name;
    EXPECT_EQ(r.best_win_streak, c.best) << c.name;
  }
}

}  // namespace

namespace {

// A game of one day, and of one time when given, as any service may write it.
std::string dated_game(const char* date, const char* time, char result) {
  const char* score = result == 'W' ? "1-0" : result == 'L' ? "0-1" : "1/2-1/2";
  std::string tags = fmt::format("[Event \"Rated blitz game\"]\n[White \"Kestrel\"]\n[Black \"Vanadis\"]\n[Result \"{}\"]\n"
                                 "[UTCDate \"{}\"]\n",
                                 score, date);
  if (time) tags += fmt::format("[UTCTime \"{}\"]\n", time);
  return tags + fmt::format("\n1. e4 e5 {}\n\n", score);
}

struct Dated {
  const char* date;
  const char* time;  // none: the tags tell only the day
  char result;
};

// The games as a text of that order: the order played, or the newest first.
std::string text_of(std::vector<Dated> played, TextOrder order) {
  if (order == TextOrder::newest_first) std::reverse(played.begin(), played.end());
  std::string text;
  for (const Dated& g : played) text += dated_game(g.date, g.time, g.result);
  return text;
}

}  // namespace

// Games whose tags do not tell them apart (one day without times, the same second) are taken in the
// order they were played, which a text that lists the newest first gives backwards.
TEST(ReportStreakOrder, GamesTheTagsDoNotOrderKeepTheOrderTheyWerePlayed) {
  struct Case {
    const char* name;
    std::vector<Dated> played;
    std::int32_t current, best;
  };
  const Case cases[] = {
      {"a day of W, L, L after a win the day before",
       {{"2024.05.01", nullptr, 'W'}, {"2024.05.02", nullptr, 'W'}, {"2024.05.02", nullptr, 'L'}, {"2024.05.02", nullptr, 'L'}},
       -2, 2},
      {"two games of the same second",
       {{"2024.05.01", "09:00:00", 'W'}, {"2024.05.01", "10:00:00", 'W'}, {"2024.05.01", "10:00:00", 'L'}}, -1, 2},
      {"a day whose last game is a draw",
       {{"2024.05.02", nullptr, 'W'}, {"2024.05.02", nullptr, 'W'}, {"2024.05.02", nullptr, 'D'}}, 0, 2},
      {"dated games of one day among timed ones of others",
       {{"2024.04.30", "23:00:00", 'L'}, {"2024.05.01", nullptr, 'W'}, {"2024.05.01", nullptr, 'W'},
        {"2024.05.01", nullptr, 'W'}, {"2024.05.02", "08:00:00", 'L'}},
       -1, 3},
  };
  for (const Case& c : cases)
    for (TextOrder order : {TextOrder::oldest_first, TextOrder::newest_first}) {
      const std::string how = order == TextOrder::newest_first ? " (newest first)" : " (oldest first)";
      const PlayerReport r = analyze_player_games(text_of(c.played, order), "kestrel", "Lichess", order);
      ASSERT_EQ(r.total_games, c.played.size()) << c.name << how;
      EXPECT_EQ(r.current_streak, c.current) << c.name << how;
      EXPECT_EQ(r.best_win_streak, c.best) << c.name << how;
    }
}

// The Lichess export lists the newest game first, also within a day: its games of one day without
// times count in the order played.
TEST_F(ReportStreaks, LichessGamesOfOneDayCountInTheOrderPlayed) {
  const std::vector<Dated> played = {
      {"2024.05.01", nullptr, 'W'}, {"2024.05.02", nullptr, 'W'}, {"2024.05.02", nullptr, 'L'}, {"2024.05.02", nullptr, 'L'}};
  const std::string served = text_of(played, TextOrder::newest_first);
  handler_ = [served](const TestRequest&, TestResponse& res) { res.body = served; };
  const auto report = fetch_report_lichess("kestrel").report;
  ASSERT_TRUE(report);
  EXPECT_EQ(report->current_streak, -2);
  EXPECT_EQ(report->best_win_streak, 2);
}

// A Chess.com month lists its games oldest first: a day's games without times count in text order.
TEST_F(ReportStreaks, ChessComGamesOfOneDayCountInTheOrderPlayed) {
  const std::vector<Dated> played = {
      {"2024.05.01", nullptr, 'W'}, {"2024.05.02", nullptr, 'W'}, {"2024.05.02", nullptr, 'L'}, {"2024.05.02", nullptr, 'L'}};
  const std::string served = text_of(played, TextOrder::oldest_first);
  handler_ = [served](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/games/2024/05/pgn")) res.body = served;
  };
  const auto report = fetch_report_chesscom("kestrel", 2024y / May / 20).report;
  ASSERT_TRUE(report);
  EXPECT_EQ(report->current_streak, -2);
  EXPECT_EQ(report->best_win_streak, 2);
}
