#include "services/library/game_fetch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "services/files/data_folder.h"
#include "services/net/endpoints.h"
#include "services/net/http.h"
#include "services/local_http_server.h"
#include "services/recording_server.h"
#include "services/scrambled_file.h"
#include "support/test_files.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* two_games =
    "[Event \"Rated blitz game\"]\n[White \"Tester\"]\n[Black \"Other\"]\n\n1. e4 e5 1-0\n\n"
    "[Event \"Rated blitz game\"]\n[White \"Tester\"]\n[Black \"Third\"]\n\n1. d4 d5 0-1\n";

void remove_saved_files() {
  for (const char* name : {"LichessWhite.pgn", "LichessBlack.pgn", "ChessComWhite.dat", "ChessComBlack.dat"})
    fs::remove(app_data_path(name));
}

bool saved(const char* name) { return fs::exists(app_data_path(name)); }

// The saved game files are removed before and after each test.
class GameFetch : public RecordingServerTest {
 protected:
  void SetUp() override {
    remove_saved_files();
    RecordingServerTest::SetUp();
  }
  void TearDown() override {
    RecordingServerTest::TearDown();
    remove_saved_files();
  }
};

using LichessGames = GameFetch;

TEST_F(LichessGames, BodyIsDeliveredAndSavedByColour) {
  handler_ = [](const TestRequest&, TestResponse& res) { res.body = two_games; };
  EXPECT_EQ(fetch_lichess_games("Tester", "white"), two_games);
  EXPECT_EQ(per_user_text("LichessWhite.pgn"), two_games);
  EXPECT_FALSE(saved("LichessBlack.pgn"));
  EXPECT_EQ(fetch_lichess_games("Tester", "black"), two_games);
  EXPECT_EQ(per_user_text("LichessBlack.pgn"), two_games);

  const TestRequest req = requests().front();
  EXPECT_EQ(req.target, "/api/games/user/Tester?max=1000&color=white") << "the name is sent as typed";
  EXPECT_EQ(req.header("Accept"), "application/x-chess-pgn");
  EXPECT_EQ(req.header("User-Agent"), "Talvoric/1.0");
}

TEST_F(LichessGames, NameStaysInItsPathSegment) {
  handler_ = [](const TestRequest&, TestResponse& res) { res.body = two_games; };
  const std::pair<const char*, const char*> cases[] = {
      {"a/../b", "/api/games/user/a%2F..%2Fb"},
      {"x?max=1&color=black#", "/api/games/user/x%3Fmax%3D1%26color%3Dblack%23"},
  };
  for (const auto& [name, path] : cases) {
    fetch_lichess_games(name, "white");
    const TestRequest req = requests().back();
    EXPECT_EQ(req.path, path) << name;
    EXPECT_EQ(req.query, "max=1000&color=white") << name;
  }
}

TEST_F(LichessGames, FailuresGiveNoneAndWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(TestResponse&)> answer;
  };
  const Case cases[] = {
      {"empty body (no games of that colour)", [](TestResponse& r) { r.body = ""; }},
      {"only white space", [](TestResponse& r) { r.body = " \n\r\n\t"; }},
      {"404 page", [](TestResponse& r) { r.status = 404; r.reason = "Not Found"; r.body = "<html>No such user</html>"; }},
      {"429 rate limit", [](TestResponse& r) { r.status = 429; r.reason = "Too Many Requests"; r.body = two_games; }},
      {"connection dropped mid-body", [](TestResponse& r) { r.body = "[Event"; r.announced_length = 5000; }},
      {"no answer at all", [](TestResponse& r) { r.drop = true; }},
  };
  for (const auto& c : cases) {
    handler_ = [&](const TestRequest&, TestResponse& res) { c.answer(res); };
    EXPECT_EQ(fetch_lichess_games("Tester", "white"), std::nullopt) << c.name;
    EXPECT_FALSE(saved("LichessWhite.pgn")) << c.name;
  }
}

TEST_F(LichessGames, ServerThatStopsAnsweringEndsInNone) {
  set_default_http_timeouts(HttpTimeouts{.connect = 2000ms, .stall = 300ms});
  handler_ = [this](const TestRequest&, TestResponse& res) {
    gate_.wait();
    res.body = two_games;
  };
  EXPECT_EQ(fetch_lichess_games("Tester", "white"), std::nullopt);
  EXPECT_FALSE(saved("LichessWhite.pgn"));
}

// One Chess.com archive month: `count` games of which the player (named `as`) had `colour`.
std::string month_json(int count, const std::string& as, const char* colour, int first = 0) {
  std::string out = R"({"games":[)";
  for (int i = 0; i < count; ++i) {
    const std::string me = R"({"username":")" + as + R"("})";
    const std::string other = R"({"username":"opponent"})";
    const bool white = std::string(colour) == "white";
    if (i) out += ",";
    out += R"({"white":)" + (white ? me : other) + R"(,"black":)" + (white ? other : me) +
           R"(,"pgn":"[Event \"G)" + std::to_string(first + i) + R"(\"]\n\n1. e4 *"})";
  }
  return out + "]}";
}

using ChessComGames = GameFetch;

TEST_F(ChessComGames, NewestArchiveFirstUpToAThousandGames) {
  const std::string base = server_.base();
  handler_ = [&](const TestRequest& req, TestResponse& res) {
    if (req.path == "/pub/player/tester/games/archives")
      res.body = R"({"archives":[")" + base + R"(/pub/player/tester/games/2024/01",")" + base +
                 R"(/pub/player/tester/games/2024/02",")" + base + R"(/pub/player/tester/games/2024/03"]})";
    else if (req.path.ends_with("/2024/03"))
      res.body = month_json(600, "Tester", "white", 0);
    else if (req.path.ends_with("/2024/02"))
      res.body = month_json(600, "TESTER", "white", 600);
    else
      res.body = month_json(10, "tester", "white", 1200);
  };
  const auto text = fetch_chesscom_games("tester", false);
  ASSERT_TRUE(text);
  std::size_t games = 0;
  for (auto pos = text->find("[Event"); pos != std::string::npos; pos = text->find("[Event", pos + 1)) ++games;
  EXPECT_EQ(games, 1000u);
  EXPECT_EQ(text->rfind("[Event \"G0\"]\n\n1. e4 *\n\n", 0), 0u) << "the newest month comes first";
  EXPECT_NE(text->find("[Event \"G999\"]"), std::string::npos) << "then the first 400 of the month before";
  EXPECT_EQ(text->find("[Event \"G1000\"]"), std::string::npos);
  for (const TestRequest& r : requests()) EXPECT_FALSE(r.path.ends_with("/2024/01")) << "no archive after the 1000th game";
  EXPECT_EQ(read_scrambled_file(app_data_path("ChessComWhite.dat")), text) << "saved scrambled";
  EXPECT_FALSE(saved("ChessComBlack.dat"));
}

TEST_F(ChessComGames, OnlyGamesWithThePlayerOnTheChosenSide) {
  const std::string base = server_.base();
  handler_ = [&](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/archives"))
      res.body = R"({"archives":[")" + base + R"(/m/1"]})";
    else
      res.body = R"({"games":[)"
                 R"({"white":{"username":"Opponent"},"black":{"username":"MagnusFan"},"pgn":"B1"},)"
                 R"({"white":{"username":"magnusfan"},"black":{"username":"x"},"pgn":"W1"},)"
                 R"({"white":{"username":"x"},"black":{"username":"MAGNUSFAN"},"pgn":"B2"},)"
                 R"({"white":{"username":"x"},"black":{"username":"magnusfan"}},)"
                 R"({"white":{"username":"x"},"black":{"username":"magnusfan"},"pgn":7},)"
                 R"({"black":"magnusfan","pgn":"B3"},)"
                 R"(42]})";
  };
  EXPECT_EQ(fetch_chesscom_games("MagnusFan", true), "B1\n\nB2\n\n") << "letter case ignored, the side respected";
  EXPECT_EQ(read_scrambled_file(app_data_path("ChessComBlack.dat")), "B1\n\nB2\n\n");
  EXPECT_EQ(requests().front().path, "/pub/player/MagnusFan/games/archives") << "the name is sent as typed";
}

TEST_F(ChessComGames, ArchivesOffTheServiceAreNotFollowed) {
  LocalHttpServer outsider;
  outsider.fallback("GET", [](const TestRequest&, TestResponse& res) { res.body = month_json(5, "tester", "white"); });
  outsider.start();
  const std::string base = server_.base();
  handler_ = [&](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/archives"))
      res.body = R"({"archives":[")" + outsider.base() + R"(/pub/player/tester/games/2024/01",)"
                 R"("ftp://127.0.0.1/x", "file:///etc/passwd", 17, null,")" +
                 base + R"(@127.0.0.1:)" + std::to_string(outsider.port()) + R"(/x"]})";
  };
  EXPECT_EQ(fetch_chesscom_games("tester", false), std::nullopt);
  EXPECT_EQ(outsider.requests(), 0);
  EXPECT_EQ(requests().size(), 1u) << "only the archive list was asked for";
  EXPECT_FALSE(saved("ChessComWhite.dat"));
}

TEST_F(ChessComGames, NameStaysInItsPathSegment) {
  handler_ = [](const TestRequest&, TestResponse& res) { res.body = R"({"archives":[]})"; };
  fetch_chesscom_games("a/b?c#d", false);
  EXPECT_EQ(requests().front().target, "/pub/player/a%2Fb%3Fc%23d/games/archives");
}

TEST_F(ChessComGames, FailuresGiveNoneAndWriteNothing) {
  const std::string base = server_.base();
  struct Case {
    const char* name;
    std::string archives;  // the archive list's answer body; status 404 when empty
    std::string month;     // every month's answer body; status 404 when empty
  };
  const std::string one = R"({"archives":[")" + base + R"(/m/1"]})";
  const Case cases[] = {
      {"404 for the player", "", ""},
      {"not JSON", "<html>oops</html>", ""},
      {"no archives member", R"({"code":0,"message":"User not found"})", ""},
      {"archives not an array", R"({"archives":"x"})", ""},
      {"no archives", R"({"archives":[]})", ""},
      {"month is an error page", one, ""},
      {"month without games", one, R"({"games":{}})"},
      {"no game of the player", one, month_json(3, "someone", "white")},
      {"games of the other colour only", one, month_json(3, "tester", "black")},
      {"only blank PGN texts", one, R"({"games":[{"white":{"username":"tester"},"pgn":" \n "}]})"},
  };
  for (const auto& c : cases) {
    handler_ = [&](const TestRequest& req, TestResponse& res) {
      const std::string& body = req.path.ends_with("/archives") ? c.archives : c.month;
      if (body.empty()) {
        res.status = 404;
        res.reason = "Not Found";
        res.body = R"({"archives":[")" + base + R"(/m/1"],"games":[]})";
      } else {
        res.body = body;
      }
    };
    EXPECT_EQ(fetch_chesscom_games("tester", false), std::nullopt) << c.name;
    EXPECT_FALSE(saved("ChessComWhite.dat")) << c.name;
  }
}

TEST_F(ChessComGames, ABrokenMonthIsSkipped) {
  const std::string base = server_.base();
  handler_ = [&](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/archives")) {
      res.body = R"({"archives":[")" + base + R"(/m/1",")" + base + R"(/m/2"]})";
    } else if (req.path == "/m/2") {
      res.status = 500;
      res.reason = "Internal Server Error";
    } else {
      res.body = month_json(2, "tester", "white");
    }
  };
  const auto text = fetch_chesscom_games("tester", false);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "[Event \"G0\"]\n\n1. e4 *\n\n[Event \"G1\"]\n\n1. e4 *\n\n");
}

TEST_F(ChessComGames, ServerThatStopsAnsweringEndsInNone) {
  set_default_http_timeouts(HttpTimeouts{.connect = 2000ms, .stall = 300ms});
  const std::string base = server_.base();
  handler_ = [&](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/archives")) {
      res.body = R"({"archives":[")" + base + R"(/m/1"]})";
      return;
    }
    gate_.wait();
    res.body = month_json(2, "tester", "white");
  };
  EXPECT_EQ(fetch_chesscom_games("tester", false), std::nullopt);
  EXPECT_FALSE(saved("ChessComWhite.dat"));
}

TEST(ChessComArchiveUrl, OnlyTheConfiguredServiceIsFollowed) {
  struct Case {
    const char* url;
    bool followed;
  };
  const Case cases[] = {
      {"https://api.chess.com/pub/player/x/games/2024/01", true},
      {"http://api.chess.com/pub/player/x/games/2024/01", false},
      {"https://api.chess.com.evil.example/pub/x", false},
      {"https://api.chess.com@evil.example/pub/x", false},
      {"https://api.chess.com:8443/pub/x", false},
      {"https://evil.example/https://api.chess.com/pub/x", false},
      {"https://api.chess.com", false},
      {"https://api.chess.com/pub/x y", false},
      {"https://api.chess.com/pub/x\r\nHost: evil", false},
      {"https://api.chess.com/\\evil.example", false},
      {"HTTPS://API.CHESS.COM/pub/x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_chesscom_archive_url(c.url, "https://api.chess.com"), c.followed) << c.url;
}

}  // namespace
