/*
 * Tests the Lichess and Chess.com game downloads against a local recording server. Each test sets
 * handler_ to script the server's answer per request, calls fetch_lichess_games or
 * fetch_chesscom_games, then checks the returned pgn and problem, the requests the server
 * recorded, and the game files in the app data folder. Lichess games are saved as plain
 * LichessWhite/LichessBlack.pgn, Chess.com games as scrambled ChessComWhite/ChessComBlack.dat, and
 * every failure must leave the file from the last good fetch untouched. Chess.com fetches first
 * read the archive list, then the month archives it names. The PGN check holds_pgn_game and the
 * archive URL filter is_chesscom_archive_url are also tested directly.
 */
#include "services/library/game_fetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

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

// Two small legal games, both with Tester as White; the fetch must return and save this text
// unchanged.
constexpr const char* two_games =
    "[Event \"Rated blitz game\"]\n[White \"Tester\"]\n[Black \"Other\"]\n\n1. e4 e5 1-0\n\n"
    "[Event \"Rated blitz game\"]\n[White \"Tester\"]\n[Black \"Third\"]\n\n1. d4 d5 0-1\n";

// These are the four files the fetchers write; fs::remove on a file that is not there returns
// false and does not throw.
void remove_saved_files() {
  for (const char* name : {"LichessWhite.pgn", "LichessBlack.pgn", "ChessComWhite.dat", "ChessComBlack.dat"})
    fs::remove(app_data_path(name));
}

bool saved(const char* name) { return fs::exists(app_data_path(name)); }

// The saved game files are removed before and after each test.
class GameFetch : public RecordingServerTest {
 protected:
  // Files are removed before the server starts and again after it stops, so no test sees files
  // left by another.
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
  // handler_ is called for every request the server gets, so here any path is answered with
  // two_games.
  handler_ = [](const TestRequest&, TestResponse& res) { res.body = two_games; };
  EXPECT_EQ(fetch_lichess_games("Tester", "white").pgn, two_games);
  EXPECT_EQ(per_user_text("LichessWhite.pgn"), two_games);
  EXPECT_FALSE(saved("LichessBlack.pgn"));
  EXPECT_EQ(fetch_lichess_games("Tester", "black").pgn, two_games);
  EXPECT_EQ(per_user_text("LichessBlack.pgn"), two_games);

  // requests() keeps requests in arrival order, so front() is the white fetch; the target holds
  // path and query together.
  const TestRequest req = requests().front();
  EXPECT_EQ(req.target, "/api/games/user/Tester?max=1000&color=white") << "the name is sent as typed";
  EXPECT_EQ(req.header("Accept"), "application/x-chess-pgn");
  EXPECT_EQ(req.header("User-Agent"), "Talvoric/1.0");
}

TEST_F(LichessGames, NameStaysInItsPathSegment) {
  handler_ = [](const TestRequest&, TestResponse& res) { res.body = two_games; };
  // Characters that would start a new segment, a query or a fragment must be percent-encoded, so
  // the name cannot change the path or add a max or color parameter; the query stays as the
  // fetcher built it.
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
    FetchProblem problem;
  };
  // The 429 and 500 cases carry real games in the body, so the error status alone must decide the
  // failure; "1. Ke2" is not legal from the start position, so that body holds no game.
  const Case cases[] = {
      {"empty body (no games of that colour)", [](TestResponse& r) { r.body = ""; }, {FetchFailure::no_games}},
      {"only white space", [](TestResponse& r) { r.body = " \n\r\n\t"; }, {FetchFailure::no_games}},
      {"404 page", [](TestResponse& r) { r.status = 404; r.reason = "Not Found"; r.body = "<html>No such user</html>"; },
       {FetchFailure::error_status, 404}},
      {"429 rate limit", [](TestResponse& r) { r.status = 429; r.reason = "Too Many Requests"; r.body = two_games; },
       {FetchFailure::error_status, 429}},
      {"500", [](TestResponse& r) { r.status = 500; r.reason = "Internal Server Error"; r.body = two_games; },
       {FetchFailure::error_status, 500}},
      {"a 200 page that is no PGN",
       [](TestResponse& r) { r.body = "<!DOCTYPE html>\n<html><head><title>lichess.org</title></head><body>Oops</body></html>\n"; },
       {FetchFailure::not_games}},
      {"garbage JSON with status 200", [](TestResponse& r) { r.body = R"({"error":"Not found"}, [1, 2)"; },
       {FetchFailure::not_games}},
      {"a tag section without one legal move", [](TestResponse& r) { r.body = "[Event \"x\"]\n\n1. Ke2 *\n"; },
       {FetchFailure::not_games}},
      {"connection dropped mid-body", [](TestResponse& r) { r.body = "[Event"; r.announced_length = 5000; },
       {FetchFailure::unknown}},
      {"no answer at all", [](TestResponse& r) { r.drop = true; }, {FetchFailure::unknown}},
  };
  for (const auto& c : cases) {
    // The lambda captures the case by reference; that is sound because the fetch finishes inside
    // this loop step.
    handler_ = [&](const TestRequest&, TestResponse& res) { c.answer(res); };
    const FetchedGames fetched = fetch_lichess_games("Tester", "white");
    EXPECT_EQ(fetched.pgn, std::nullopt) << c.name;
    EXPECT_EQ(fetched.problem, c.problem) << c.name;
    EXPECT_FALSE(saved("LichessWhite.pgn")) << c.name;
  }
}

// The games saved by the last good fetch are the user's library: an answer that is no games leaves
// the file as it was, byte for byte.
TEST_F(LichessGames, AnAnswerThatIsNoGamesLeavesTheSavedGamesAsTheyWere) {
  handler_ = [](const TestRequest&, TestResponse& res) { res.body = two_games; };
  ASSERT_TRUE(fetch_lichess_games("Tester", "white").pgn);
  // Three non-game bodies after a good fetch: an HTML page, cut-off JSON and a PNG file header;
  // each must give not_games and leave the saved text byte for byte.
  for (const char* page : {"<html><body>We are down for maintenance</body></html>", "{\"games\": nul", "\x89PNG\r\n\x1a\n"}) {
    handler_ = [page](const TestRequest&, TestResponse& res) { res.body = page; };
    EXPECT_EQ(fetch_lichess_games("Tester", "white").problem, FetchProblem{FetchFailure::not_games}) << page;
    EXPECT_EQ(per_user_text("LichessWhite.pgn"), two_games) << page;
  }
  // Games set up from another position are games, only not ones the library shows.
  const std::string set_up = "[Event \"x\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/4k3/8/8/4K3/8 w - - 0 1\"]\n\n1. Kd3 *\n";
  handler_ = [&](const TestRequest&, TestResponse& res) { res.body = set_up; };
  EXPECT_EQ(fetch_lichess_games("Tester", "white").pgn, set_up);
  // holds_pgn_game is the check used on the answer: the two legal games pass, an empty text does
  // not.
  EXPECT_TRUE(holds_pgn_game(two_games));
  EXPECT_FALSE(holds_pgn_game(""));
}

TEST_F(LichessGames, ServerThatStopsAnsweringEndsInNone) {
  // The stall limit of 300 ms is far shorter than the wait: the handler blocks in gate_.wait()
  // before it fills the body, so the fetch gives up with timed_out.
  set_default_http_timeouts(HttpTimeouts{.connect = 2000ms, .stall = 300ms});
  handler_ = [this](const TestRequest&, TestResponse& res) {
    gate_.wait();
    res.body = two_games;
  };
  const FetchedGames fetched = fetch_lichess_games("Tester", "white");
  EXPECT_EQ(fetched.pgn, std::nullopt);
  EXPECT_EQ(fetched.problem, FetchProblem{FetchFailure::timed_out});
  EXPECT_FALSE(saved("LichessWhite.pgn"));
}

// One Chess.com archive month: `count` games of which the player (named `as`) had `colour`.
std::string month_json(int count, const std::string& as, const char* colour, int first = 0) {
  // Game numbers run from first to first + count - 1, so a test can tell which month a game came
  // from: month_json(600, "TESTER", "white", 600) gives G600 to G1199. The pgn value is
  // JSON-escaped PGN text.
  std::string out = R"({"games":[)";
  for (int i = 0; i < count; ++i) {
    const std::string me = R"({"username":")" + as + R"("})";
    const std::string other = R"({"username":"opponent"})";
    const bool white = std::string(colour) == "white";
    // A comma goes before every game but the first, so the array stays valid JSON.
    if (i) out += ",";
    out += R"({"white":)" + (white ? me : other) + R"(,"black":)" + (white ? other : me) +
           R"(,"pgn":"[Event \"G)" + std::to_string(first + i) + R"(\"]\n\n1. e4 *"})";
  }
  return out + "]}";
}

using ChessComGames = GameFetch;

// The archive list names 2024/01 to 2024/03; the fetch walks it from the end, taking all 600 games
// of 2024/03 (G0 to G599) and the first 400 of 2024/02 (G600 to G999), then stops at 1000 without
// asking for 2024/01. The months spell the name as Tester, TESTER and tester, so the player match
// must ignore letter case.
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
  const auto text = fetch_chesscom_games("tester", false).pgn;
  ASSERT_TRUE(text);
  std::size_t games = 0;
  // Each game starts with one "[Event" tag, so counting them counts the games.
  for (auto pos = text->find("[Event"); pos != std::string::npos; pos = text->find("[Event", pos + 1)) ++games;
  EXPECT_EQ(games, 1000u);
  // rfind with position 0 only matches at the start, so this checks that the text begins with game
  // G0.
  EXPECT_EQ(text->rfind("[Event \"G0\"]\n\n1. e4 *\n\n", 0), 0u) << "the newest month comes first";
  EXPECT_NE(text->find("[Event \"G999\"]"), std::string::npos) << "then the first 400 of the month before";
  EXPECT_EQ(text->find("[Event \"G1000\"]"), std::string::npos);
  for (const TestRequest& r : requests()) EXPECT_FALSE(r.path.ends_with("/2024/01")) << "no archive after the 1000th game";
  // The Chess.com file is stored scrambled, so it is compared after read_scrambled_file rather
  // than as plain text.
  EXPECT_EQ(read_scrambled_file(app_data_path("ChessComWhite.dat")), text) << "saved scrambled";
  EXPECT_FALSE(saved("ChessComBlack.dat"));
}

// Of the seven array entries only the first and third count: MagnusFan as Black with a PGN string.
// The second has the player as White, the fourth has no pgn, the fifth a number for pgn, the sixth
// a string instead of a player object, and 42 is no game object.
TEST_F(ChessComGames, OnlyGamesWithThePlayerOnTheChosenSide) {
  const std::string base = server_.base();
  handler_ = [&](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/archives"))
      res.body = R"({"archives":[")" + base + R"(/m/1"]})";
    else
      res.body = R"({"games":[)"
                 R"({"white":{"username":"Opponent"},"black":{"username":"MagnusFan"},"pgn":"1. e4 *"},)"
                 R"({"white":{"username":"magnusfan"},"black":{"username":"x"},"pgn":"1. c4 *"},)"
                 R"({"white":{"username":"x"},"black":{"username":"MAGNUSFAN"},"pgn":"1. d4 *"},)"
                 R"({"white":{"username":"x"},"black":{"username":"magnusfan"}},)"
                 R"({"white":{"username":"x"},"black":{"username":"magnusfan"},"pgn":7},)"
                 R"({"black":"magnusfan","pgn":"1. f4 *"},)"
                 R"(42]})";
  };
  // Passing true asks for Black games, which is why the result is saved to ChessComBlack.dat; each
  // game's PGN is followed by a blank line.
  EXPECT_EQ(fetch_chesscom_games("MagnusFan", true).pgn, "1. e4 *\n\n1. d4 *\n\n") << "letter case ignored, the side respected";
  EXPECT_EQ(read_scrambled_file(app_data_path("ChessComBlack.dat")), "1. e4 *\n\n1. d4 *\n\n");
  // The request uses the name as typed, while matching games ignores case.
  EXPECT_EQ(requests().front().path, "/pub/player/MagnusFan/games/archives") << "the name is sent as typed";
}

// The archive list points only away from the configured service: another local server, ftp and
// file URLs, non-strings, and a URL that starts with the service's base but whose host, after the
// '@', is the other server. None may be fetched, so the outsider records no request.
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
  const FetchedGames fetched = fetch_chesscom_games("tester", false);
  EXPECT_EQ(fetched.pgn, std::nullopt);
  EXPECT_EQ(fetched.problem, FetchProblem{FetchFailure::not_games}) << "an archive list that leads nowhere";
  EXPECT_EQ(outsider.requests(), 0);
  // Only the archive list request reaches the test server, so no month URL from that list was
  // fetched.
  EXPECT_EQ(requests().size(), 1u) << "only the archive list was asked for";
  EXPECT_FALSE(saved("ChessComWhite.dat"));
}

TEST_F(ChessComGames, NameStaysInItsPathSegment) {
  handler_ = [](const TestRequest&, TestResponse& res) { res.body = R"({"archives":[]})"; };
  fetch_chesscom_games("a/b?c#d", false);
  // The slash, question mark and hash in the name are all percent-encoded inside the player
  // segment.
  EXPECT_EQ(requests().front().target, "/pub/player/a%2Fb%3Fc%23d/games/archives");
}

TEST_F(ChessComGames, FailuresGiveNoneAndWriteNothing) {
  const std::string base = server_.base();
  struct Case {
    const char* name;
    // A 404 answer still carries a body that would parse as both an archive list and a month, so
    // only the status can cause the failure the case expects.
    std::string archives;  // the archive list's answer body; status 404 when empty
    std::string month;     // every month's answer body; status 404 when empty
    FetchProblem problem;
  };
  const std::string one = R"({"archives":[")" + base + R"(/m/1"]})";
  // With one month, a failing month ends the whole fetch with that failure; an empty archive list
  // or no matching game gives no_games, while malformed JSON or PGN values that are no games give
  // not_games.
  const Case cases[] = {
      {"404 for the player", "", "", {FetchFailure::error_status, 404}},
      {"not JSON", "<html>oops</html>", "", {FetchFailure::not_games}},
      {"garbage JSON", R"({"archives":[)", "", {FetchFailure::not_games}},
      {"no archives member", R"({"code":0,"message":"User not found"})", "", {FetchFailure::not_games}},
      {"archives not an array", R"({"archives":"x"})", "", {FetchFailure::not_games}},
      {"no archives", R"({"archives":[]})", "", {FetchFailure::no_games}},
      {"month is an error page", one, "", {FetchFailure::error_status, 404}},
      {"month is garbage JSON", one, R"({"games":[{"pgn":)", {FetchFailure::not_games}},
      {"month without games", one, R"({"games":{}})", {FetchFailure::not_games}},
      {"no game of the player", one, month_json(3, "someone", "white"), {FetchFailure::no_games}},
      {"games of the other colour only", one, month_json(3, "tester", "black"), {FetchFailure::no_games}},
      {"only blank PGN texts", one, R"({"games":[{"white":{"username":"tester"},"pgn":" \n "}]})", {FetchFailure::no_games}},
      {"the player's games with a number for PGN", one,
       R"({"games":[{"white":{"username":"tester"},"pgn":7},{"white":{"username":"tester"}}]})", {FetchFailure::not_games}},
      {"PGN texts that are no games", one, R"({"games":[{"white":{"username":"tester"},"pgn":"<html>gone</html>"}]})",
       {FetchFailure::not_games}},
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
    const FetchedGames fetched = fetch_chesscom_games("tester", false);
    EXPECT_EQ(fetched.pgn, std::nullopt) << c.name;
    EXPECT_EQ(fetched.problem, c.problem) << c.name;
    EXPECT_FALSE(saved("ChessComWhite.dat")) << c.name;
  }
}

// The list is walked from the end, so /m/2 is asked first; its 500 is skipped and the games of
// /m/1 are still returned.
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
  const auto text = fetch_chesscom_games("tester", false).pgn;
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "[Event \"G0\"]\n\n1. e4 *\n\n[Event \"G1\"]\n\n1. e4 *\n\n");
}

TEST_F(ChessComGames, ServerThatStopsAnsweringEndsInNone) {
  set_default_http_timeouts(HttpTimeouts{.connect = 2000ms, .stall = 300ms});
  const std::string base = server_.base();
  // The archive list answers at once; only the month request blocks in gate_.wait(), so the
  // timeout comes from the month.
  handler_ = [&](const TestRequest& req, TestResponse& res) {
    if (req.path.ends_with("/archives")) {
      res.body = R"({"archives":[")" + base + R"(/m/1"]})";
      return;
    }
    gate_.wait();
    res.body = month_json(2, "tester", "white");
  };
  const FetchedGames fetched = fetch_chesscom_games("tester", false);
  EXPECT_EQ(fetched.pgn, std::nullopt);
  EXPECT_EQ(fetched.problem, FetchProblem{FetchFailure::timed_out});
  EXPECT_FALSE(saved("ChessComWhite.dat"));
}

// The first archive that does not answer, or answers at a crawl, ends the fetch: the older ones are
// not tried (twelve of them would keep the user waiting twelve times as long), the games of the
// newer ones are not saved in place of the file of the last whole fetch.
TEST_F(ChessComGames, AnArchiveThatStopsAnsweringOrCrawlsEndsTheFetchAndKeepsTheSavedGames) {
  // Each case sets its own timeouts: the first relies on the 300 ms stall limit, the second on the
  // low-speed limit of 2 s against a body sent a byte a second.
  struct Case {
    const char* name;
    HttpTimeouts timeouts;
    std::function<void(TestResponse&)> answer;
    FetchProblem problem;
  };
  const Case cases[] = {
      {"no answer", HttpTimeouts{.connect = 2000ms, .stall = 300ms}, [this](TestResponse&) { gate_.wait(); },
       {FetchFailure::timed_out}},
      {"a byte a second", HttpTimeouts{.connect = 2000ms, .stall = 5000ms, .low_speed_time = 2s},
       [](TestResponse& res) { res.trickle(month_json(2, "tester", "white"), 1s); }, {FetchFailure::too_slow}},
  };
  const std::string base = server_.base();
  for (const Case& c : cases) {
    set_default_http_timeouts(c.timeouts);
    // /m/3 is the newest and answers at once; /m/2 gets the failing answer, and /m/1 would be
    // next.
    handler_ = [&](const TestRequest& req, TestResponse& res) {
      if (req.path.ends_with("/archives"))
        res.body = R"({"archives":[")" + base + R"(/m/1",")" + base + R"(/m/2",")" + base + R"(/m/3"]})";
      else if (req.path == "/m/3")
        res.body = month_json(2, "tester", "white");
      else
        c.answer(res);
    };
    // The old file is written again each round, so every case starts from the same saved games.
    write_scrambled_file(app_data_path("ChessComWhite.dat"), "[Event \"old\"]\n\n1. e4 *\n\n");
    // requests() grows across cases, so only the requests after this count belong to this case.
    const std::size_t before = requests().size();
    const FetchedGames fetched = fetch_chesscom_games("tester", false);
    EXPECT_EQ(fetched.pgn, std::nullopt) << c.name;
    EXPECT_EQ(fetched.problem, c.problem) << c.name;
    const std::vector<std::string> asked = paths();
    // Archive list, then /m/3, then /m/2 and nothing more: the fetch stops at the first month that
    // fails and never asks for /m/1.
    EXPECT_EQ(std::vector<std::string>(asked.begin() + static_cast<std::ptrdiff_t>(before), asked.end()),
              (std::vector<std::string>{"/pub/player/tester/games/archives", "/m/3", "/m/2"}))
        << c.name;
    EXPECT_EQ(read_scrambled_file(app_data_path("ChessComWhite.dat")), "[Event \"old\"]\n\n1. e4 *\n\n") << c.name;
  }
  // Releases any handler still blocked in gate_.wait() from the "no answer" case.
  gate_.open();
}

// Answers the downloads cannot take, and why each says there is none: a body sent a byte a second,
// an answer of 2 GB, redirects in a loop; for Chess.com as the archive list and as its month. The
// saved games stay as they were.
TEST_F(GameFetch, AnswersThatCannotBeTakenSayWhyAndKeepTheSavedGames) {
  // The stall limit of 5 s is longer than the 1 s between bytes, so a trickling body is caught by
  // the 2 s low-speed limit, which gives too_slow.
  set_default_http_timeouts(HttpTimeouts{.connect = 2000ms, .stall = 5000ms, .low_speed_time = 2s});
  struct Case {
    const char* name;
    std::function<void(TestResponse&)> answer;
    FetchProblem problem;
  };
  const Case cases[] = {
      {"a byte a second", [](TestResponse& r) { r.trickle(two_games, 1s); }, {FetchFailure::too_slow}},
      {"an answer of 2 GB",
       [](TestResponse& r) {
         r.body = two_games;
         // std::size_t{2} << 30 is 2147483648 bytes announced, while the body itself is small; the
         // fetch must refuse the answer from its announced length.
         r.announced_length = std::size_t{2} << 30;
       },
       {FetchFailure::too_large}},
      {"redirects in a loop",
       [](TestResponse& r) {
         r.status = 302;
         r.reason = "Found";
         // Every path is answered with this same redirect, so following Location /loop never ends
         // and the fetch must report redirect_loop.
         r.headers = {{"Location", "/loop"}};
       },
       {FetchFailure::redirect_loop}},
  };
  const std::string old_lichess = "[Event \"old\"]\n\n1. e4 *\n";
  const std::string old_chesscom = "[Event \"old\"]\n\n1. d4 *\n\n";
  // The Lichess file is plain and the Chess.com file scrambled, each in the format its fetcher
  // writes.
  write_file(app_data_path("LichessWhite.pgn"), old_lichess);
  write_scrambled_file(app_data_path("ChessComWhite.dat"), old_chesscom);
  const std::string base = server_.base();
  for (const Case& c : cases) {
    handler_ = [&](const TestRequest&, TestResponse& res) { c.answer(res); };
    const FetchedGames lichess = fetch_lichess_games("Tester", "white");
    EXPECT_EQ(lichess.pgn, std::nullopt) << c.name;
    EXPECT_EQ(lichess.problem, c.problem) << c.name;
    EXPECT_EQ(per_user_text("LichessWhite.pgn"), old_lichess) << c.name;

    // false sends the bad answer to the archive list itself; true answers the list with one month
    // and sends the bad answer to that month.
    for (bool month : {false, true}) {
      handler_ = [&](const TestRequest& req, TestResponse& res) {
        if (month && req.path.ends_with("/archives")) res.body = R"({"archives":[")" + base + R"(/m/1"]})";
        else c.answer(res);
      };
      const FetchedGames chesscom = fetch_chesscom_games("tester", false);
      EXPECT_EQ(chesscom.pgn, std::nullopt) << c.name << (month ? " (month)" : " (archive list)");
      EXPECT_EQ(chesscom.problem, c.problem) << c.name << (month ? " (month)" : " (archive list)");
      EXPECT_EQ(read_scrambled_file(app_data_path("ChessComWhite.dat")), old_chesscom) << c.name;
    }
  }
}

// A game file that cannot be written (a folder at its place): the games still come, with the
// reason, so the card can say it; a file that is written gives no reason.
TEST_F(GameFetch, GamesWhoseFileCannotBeSavedComeWithTheReason) {
  const std::string base = server_.base();
  // One handler serves both services: Lichess paths get two_games, the archive list names one
  // month, and every other path gets that month's two games.
  handler_ = [&](const TestRequest& req, TestResponse& res) {
    if (req.path.starts_with("/api/games/user/"))
      res.body = two_games;
    else if (req.path == "/pub/player/tester/games/archives")
      res.body = R"({"archives":[")" + base + R"(/pub/player/tester/games/2024/03"]})";
    else
      res.body = month_json(2, "tester", "white");
  };
  struct Case {
    const char* file;
    std::function<FetchedGames()> fetch;
  };
  const Case cases[] = {
      {"LichessWhite.pgn", [] { return fetch_lichess_games("Tester", "white"); }},
      {"ChessComWhite.dat", [] { return fetch_chesscom_games("tester", false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const FetchedGames written = c.fetch();
    EXPECT_TRUE(written.pgn);
    EXPECT_EQ(written.not_saved, "");
    fs::remove(app_data_path(c.file));
    // Putting a folder with a file inside where the game file goes makes the write fail; the fetch
    // still returns the same games, with the system's error text in not_saved.
    fs::create_directories(app_data_path(c.file) / "inside");
    const FetchedGames not_written = c.fetch();
    EXPECT_EQ(not_written.pgn, written.pgn);
    EXPECT_EQ(not_written.not_saved, "Is a directory");
    // The fetch must not delete the folder in its way; remove_all then clears it for the next
    // case.
    EXPECT_TRUE(fs::is_directory(app_data_path(c.file) / "inside"));
    fs::remove_all(app_data_path(c.file));
  }
}

// Every PGN file at hand, odd ones included (CRLF, Latin-1, set-up positions, no Event tags), is
// games: the check that keeps an error page out never turns real games away.
TEST(HoldsPgnGame, EveryFixtureFileIsGames) {
  std::size_t files = 0;
  // Files of games the library cannot show: a round before its games began, and descriptive notation.
  const std::set<std::string> no_game_shown = {"broadcast_round_tags_only.pgn", "descriptive_notation.pgn"};
  // The two files in no_game_shown are skipped; every other .pgn fixture must pass holds_pgn_game.
  for (const auto& entry : fs::directory_iterator(TALVORIC_FIXTURES "/pgn")) {
    if (entry.path().extension() != ".pgn" || no_game_shown.contains(entry.path().filename().string())) continue;
    ++files;
    EXPECT_TRUE(holds_pgn_game(read_text(entry.path()))) << entry.path().filename();
  }
  // The lower bound keeps the loop from passing with no fixtures found.
  EXPECT_GE(files, 10u);
  // Texts that must fail: empty or blank, an HTML page, JSON, a tag section with no moves, and "1.
  // e5", which is not a legal first move for White.
  for (const char* page : {"", "\n \n", "<html><body>502 Bad Gateway</body></html>", R"({"error":"Not found"})",
                           "[Event \"x\"]\n[White \"a\"]\n\n", "1. e5 e4 *"})
    EXPECT_FALSE(holds_pgn_game(page)) << page;
}

TEST(ChessComArchiveUrl, OnlyTheConfiguredServiceIsFollowed) {
  struct Case {
    const char* url;
    bool followed;
  };
  // Only the exact https scheme and host of the configured base, with a path, is followed; another
  // scheme, a longer host, user info, a port, the service named only inside the path, a bare host,
  // a space, a line break, a backslash, an upper-case spelling and an empty URL are all refused.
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
