/*
 * Tests the book answer code. This covers strict reading of object and array answers, compact
 * writing, playing explorer UCI moves on a FEN, encoding a FEN for the query, and fetching from a
 * local server. The fetch tests check the request's target and headers, an error text for each
 * HTTP status, failures on broken or stalled transfers, and how the token is checked, trimmed and
 * read from settings at each request.
 */
#include "services/explorer/lichess_book.h"

#include <gtest/gtest.h>

#include <string>

#include "services/net/endpoints.h"
#include "services/net/http.h"
#include "services/local_http_server.h"
#include "services/settings/settings.h"
#include "support/positions.h"

namespace {

using namespace std::chrono_literals;

// The answer includes keys the reader skips ("game", "month", "extra"). The second move gives only
// uci, san and a null rating, and the second top game has null white, no black and a null winner.
constexpr const char* full_answer = R"({
  "white": 1200, "draws": 900, "black": 700,
  "moves": [
    {"uci": "e2e4", "san": "e4", "white": 500, "draws": 300, "black": 200, "average_rating": 2400, "game": null},
    {"uci": "d2d4", "san": "d4", "average_rating": null}
  ],
  "opening": {"eco": "B00", "name": "King's Pawn"},
  "topGames": [
    {"id": "abc123", "white": {"name": "Carlsen, M.", "rating": 2850}, "black": {"name": "So, W."},
     "winner": "white", "year": 2019, "month": "2019-05"},
    {"id": "zz9", "white": null, "winner": null}
  ],
  "extra": {"nested": [1, 2, {"deep": true}]}
})";

TEST(LichessBookRead, FullAnswerReadsEveryField) {
  const ExplorerResult r = parse_book_response(full_answer);
  ASSERT_TRUE(r.response) << r.error;
  const LichessBookResponse& a = *r.response;
  EXPECT_EQ(a.white, 1200u);
  EXPECT_EQ(a.draws, 900u);
  EXPECT_EQ(a.black, 700u);
  ASSERT_EQ(a.moves.size(), 2u);
  EXPECT_EQ(a.moves[0], (LichessBookMove{"e2e4", "e4", 500, 300, 200, 2400}));
  // Counts absent from a move read as 0, and a null average_rating reads as no rating.
  EXPECT_EQ(a.moves[1], (LichessBookMove{"d2d4", "d4", 0, 0, 0, std::nullopt}));
  EXPECT_EQ(a.opening, (LichessOpening{"B00", "King's Pawn"}));
  ASSERT_EQ(a.top_games.size(), 2u);
  EXPECT_EQ(a.top_games[0], (LichessTopGame{"abc123", LichessPlayer{"Carlsen, M.", 2850},
                                            LichessPlayer{"So, W.", std::nullopt}, "white", 2019}));
  EXPECT_EQ(a.top_games[1], (LichessTopGame{"zz9", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

TEST(LichessBookRead, ReadingRules) {
  struct Case {
    const char* name;
    const char* json;
    bool accepted;
  };
  // Counts are unsigned 64-bit integers written without a fraction, so 1.0 is rejected. Ratings
  // must fit in 32 bits unsigned. Years are signed 32-bit, so -5 passes and 2147483648 does not.
  // Only white space may follow the value.
  const Case cases[] = {
      {"empty object gives zeros and empty lists", "{}", true},
      {"no topGames and no opening", R"({"white":1,"moves":[]})", true},
      {"null opening and null average rating", R"({"opening":null,"moves":[{"uci":"e2e4","san":"e4","average_rating":null}]})", true},
      {"move without san", R"({"moves":[{"uci":"e2e4"}]})", false},
      {"move without uci", R"({"moves":[{"san":"e4"}]})", false},
      {"opening without eco", R"({"opening":{"name":"x"}})", false},
      {"top game without id", R"({"topGames":[{"winner":"white"}]})", false},
      {"player without name", R"({"topGames":[{"id":"a","white":{"rating":3}}]})", false},
      {"duplicate key at the top", R"({"white":1,"white":2})", false},
      {"duplicate key in a move", R"({"moves":[{"uci":"e2e4","san":"e4","san":"e5"}]})", false},
      {"duplicate key inside a skipped value", R"({"extra":{"a":1,"a":2}})", false},
      {"negative count", R"({"white":-1})", false},
      {"fractional count", R"({"draws":1.5})", false},
      {"count written as a float", R"({"draws":1.0})", false},
      {"count beyond 64 bits", R"({"black":18446744073709551616})", false},
      {"largest 64-bit count", R"({"black":18446744073709551615})", true},
      {"rating beyond 32 bits", R"({"moves":[{"uci":"a","san":"b","average_rating":4294967296}]})", false},
      {"negative year", R"({"topGames":[{"id":"a","year":-5}]})", true},
      {"year beyond 32 bits", R"({"topGames":[{"id":"a","year":2147483648}]})", false},
      {"count as a string", R"({"white":"1"})", false},
      {"count as null", R"({"white":null})", false},
      {"moves as null", R"({"moves":null})", false},
      {"winner as a number", R"({"topGames":[{"id":"a","winner":1}]})", false},
      {"answer as an array in field order", R"([1,2,3,[["e2e4","e4",4,5,6,null]],["C20","KP"],[["g1",null,null,"draw",1990]]])", true},
      {"short array leaves the rest absent", "[7]", true},
      {"array with too many elements", "[1,2,3,[],null,[],9]", false},
      {"array missing a required field", R"({"moves":[["e2e4"]]})", false},
      {"a bare number", "42", false},
      {"text after the value", R"({"white":1} x)", false},
      {"white space after the value", "{\"white\":1}  \n", true},
      {"not JSON", "<html>Too many requests</html>", false},
      {"empty body", "", false},
      {"cut short", R"({"white":1,"moves":[)", false},
      {"invalid UTF-8 in a string", "{\"moves\":[{\"uci\":\"e2e4\",\"san\":\"\xff\"}]}", false},
  };
  // An error text is given exactly when the answer is rejected.
  for (const auto& c : cases) {
    const ExplorerResult r = parse_book_response(c.json);
    EXPECT_EQ(r.response.has_value(), c.accepted) << c.name << ": " << r.error;
    EXPECT_EQ(r.error.empty(), c.accepted) << c.name;
  }
}

TEST(LichessBookRead, ArrayFormFillsFieldsInOrder) {
  // Array fields follow the object's order. The first three elements are the counts white, draws
  // and black, so black is 3. Move arrays are [uci, san, white, draws, black, rating], the opening
  // is [eco, name], and games are [id, white, black, winner, year] with players as [name, rating].
  const ExplorerResult r = parse_book_response(R"([1,2,3,[["e2e4","e4",4,5,6,null]],["C20","KP"],[["g1",["A",7],null,"draw",1990]]])");
  ASSERT_TRUE(r.response) << r.error;
  EXPECT_EQ(r.response->black, 3u);
  EXPECT_EQ(r.response->moves.at(0), (LichessBookMove{"e2e4", "e4", 4, 5, 6, std::nullopt}));
  EXPECT_EQ(r.response->opening, (LichessOpening{"C20", "KP"}));
  EXPECT_EQ(r.response->top_games.at(0), (LichessTopGame{"g1", LichessPlayer{"A", 7}, std::nullopt, "draw", 1990}));
}

TEST(LichessBookWrite, CompactFormWithEveryField) {
  LichessBookResponse a;
  a.white = 3;
  a.moves.push_back({"e1g1", "O-O", 1, 0, 2, std::nullopt});
  a.top_games.push_back({"q\"1", LichessPlayer{"Tal", 2700}, std::nullopt, std::nullopt, 1960});
  // The writer gives every field, including a null opening and a null black player, in a fixed
  // order, and escapes the quote in the id. Reading the text back gives the same answer.
  EXPECT_EQ(write_book_response(a),
            R"({"white":3,"draws":0,"black":0,"moves":[{"uci":"e1g1","san":"O-O","white":1,"draws":0,"black":2,"average_rating":null}],"opening":null,"topGames":[{"id":"q\"1","white":{"name":"Tal","rating":2700},"black":null,"winner":null,"year":1960}]})");
  const ExplorerResult back = parse_book_response(write_book_response(a));
  ASSERT_TRUE(back.response) << back.error;
  EXPECT_EQ(*back.response, a);
}

TEST(LichessBookUci, PlaysExplorerMoves) {
  struct Case {
    const char* name;
    const char* fen;
    const char* uci;
    std::optional<std::string> after;
  };
  // Castling is accepted both as the king moving two squares and as the king taking its rook. A
  // fifth letter counts only for a promotion and is then required. Squares must be lower case.
  const char* castle_fen = "r3k2r/pppqbppp/2np1n2/4p3/2B1P1b1/2NP1N2/PPPQBPPP/R3K2R w KQkq - 4 8";
  const char* promo_fen = "8/P6k/8/8/8/8/8/K7 w - - 0 1";
  const Case cases[] = {
      {"e2e4 from the start", start_fen, "e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
      {"illegal move", start_fen, "e2e5", std::nullopt},
      {"too short", start_fen, "e2e", std::nullopt},
      {"unknown fifth letter is ignored", start_fen, "e2e4x", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
      {"upper-case square", start_fen, "E2E4", std::nullopt},
      {"unreadable FEN", "not a fen", "e2e4", std::nullopt},
      {"castling as the king's move", castle_fen, "e1g1", "r3k2r/pppqbppp/2np1n2/4p3/2B1P1b1/2NP1N2/PPPQBPPP/R4RK1 b kq - 5 8"},
      {"castling as king takes rook", castle_fen, "e1h1", "r3k2r/pppqbppp/2np1n2/4p3/2B1P1b1/2NP1N2/PPPQBPPP/R4RK1 b kq - 5 8"},
      {"queen-side castling", castle_fen, "e1c1", "r3k2r/pppqbppp/2np1n2/4p3/2B1P1b1/2NP1N2/PPPQBPPP/2KR3R b kq - 5 8"},
      {"promotion to a knight", promo_fen, "a7a8n", "N7/7k/8/8/8/8/8/K7 b - - 0 1"},
      {"promotion needs its letter", promo_fen, "a7a8", std::nullopt},
      {"six characters mean no promotion", promo_fen, "a7a8qq", std::nullopt},
  };
  for (const auto& c : cases) { EXPECT_EQ(parse_book_uci(c.fen, c.uci), c.after) << c.name; }
}

TEST(LichessBookUrl, FenIsEncodedForTheQuery) {
  // Slashes become %2F and spaces become %20, while letters, digits and '-' stay as they are.
  EXPECT_EQ(encode_explorer_fen(start_fen),
            "rnbqkbnr%2Fpppppppp%2F8%2F8%2F8%2F8%2FPPPPPPPP%2FRNBQKBNR%20w%20KQkq%20-%200%201");
}

class ExplorerFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The route returns the configured status, body and standard reason phrase. drop_ closes the
    // connection, cut_ announces 100 bytes more than it sends, and stall_ blocks until the gate
    // opens. Each request is stored for last().
    server_.route("GET", "/masters", [this](const TestRequest& req, TestResponse& res) {
      std::lock_guard lock(m_);
      last_ = req;
      res.status = status_;
      res.reason = std::string(standard_reason_phrase(status_));
      res.body = body_;
      res.drop = drop_;
      if (cut_) res.announced_length = body_.size() + 100;
      if (stall_) stalled_.wait();
    });
    server_.open_on_stop(stalled_);
    server_.start();
    Endpoints e;
    e.lichess_explorer = server_.base();
    set_endpoints(e);
  }
  void TearDown() override { set_endpoints(Endpoints{}); }

  void answer(int status, std::string body) {
    std::lock_guard lock(m_);
    status_ = status;
    body_ = std::move(body);
  }
  TestRequest last() {
    std::lock_guard lock(m_);
    return last_;
  }

  std::mutex m_;
  int status_ = 200;
  std::string body_ = full_answer;
  bool drop_ = false;
  bool cut_ = false;
  bool stall_ = false;
  TestRequest last_;
  Gate stalled_;
  LocalHttpServer server_;
};

TEST_F(ExplorerFetch, AnswerIsReadIntoRecords) {
  // An empty token means no Authorization header. The FEN goes into the query in its encoded form.
  const ExplorerResult r = fetch_masters_explorer(start_fen, "");
  ASSERT_TRUE(r.response) << r.error;
  EXPECT_EQ(r.response->moves.size(), 2u);
  EXPECT_EQ(r.response->opening->name, "King's Pawn");
  const TestRequest req = last();
  EXPECT_EQ(req.target, "/masters?fen=rnbqkbnr%2Fpppppppp%2F8%2F8%2F8%2F8%2FPPPPPPPP%2FRNBQKBNR%20w%20KQkq%20-%200%201");
  EXPECT_EQ(req.header("Accept"), "application/json");
  EXPECT_EQ(req.header("User-Agent"), "Talvoric/1.0");
  EXPECT_FALSE(req.has_header("Authorization"));
}

TEST_F(ExplorerFetch, StatusesAndBodiesGiveTheirErrors) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string error;  // empty: any error text
  };
  // 401 has its own message. Other statuses give "Lichess API error: " followed by the code and
  // its standard phrase, and 599 falls back to the phrase for an unknown code. A 200 with an
  // unacceptable body still fails, with some error text.
  const Case cases[] = {
      {"bad token", 401, "{}", "Authentication failed: API Token invalid hai. Check settings."},
      {"server error", 500, "{}", "Lichess API error: 500 Internal Server Error"},
      {"rate limited", 429, "{}", "Lichess API error: 429 Too Many Requests"},
      {"not found", 404, "", "Lichess API error: 404 Not Found"},
      {"unknown status", 599, "", "Lichess API error: 599 <unknown status code>"},
      {"body not JSON", 200, "<html>busy</html>", ""},
      {"move without san", 200, R"({"moves":[{"uci":"e2e4"}]})", ""},
  };
  for (const auto& c : cases) {
    answer(c.status, c.body);
    const ExplorerResult r = fetch_masters_explorer(start_fen, "");
    EXPECT_FALSE(r.response) << c.name;
    if (c.error.empty()) { EXPECT_FALSE(r.error.empty()) << c.name; }
    else { EXPECT_EQ(r.error, c.error) << c.name; }
  }
}

TEST_F(ExplorerFetch, BrokenTransfersFailWithoutHanging) {
  // Short timeouts make each broken transfer end in an error within the test. They are reset to
  // the defaults after the loop.
  set_default_http_timeouts({2000ms, 300ms});
  struct Case {
    const char* name;
    bool drop, cut, stall;
  };
  const Case cases[] = {
      {"connection closed before the answer", true, false, false},
      {"connection closed inside the body", false, true, false},
      {"server stops sending", false, false, true},
  };
  for (const auto& c : cases) {
    {
      std::lock_guard lock(m_);
      drop_ = c.drop;
      cut_ = c.cut;
      stall_ = c.stall;
    }
    const ExplorerResult r = fetch_masters_explorer(start_fen, "");
    EXPECT_FALSE(r.response) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
  }
  set_default_http_timeouts({});
}

TEST_F(ExplorerFetch, TokenIsSentOnlyWhenSetAndValid) {
  struct Case {
    const char* name;
    const char* token;
    std::optional<std::string> authorization;  // none: no header
    bool sent;
  };
  // Surrounding white space is trimmed, and a token that is only blanks sends no header. A line
  // break or carriage return inside the token stops the request before it is sent, and the error
  // text must not quote the token.
  const Case cases[] = {
      {"no token", "", std::nullopt, true},
      {"blanks only", "  \t ", std::nullopt, true},
      {"token trimmed", "  lip_secret42 \n", "Bearer lip_secret42", true},
      {"line break inside", "lip_se\ncret42", std::nullopt, false},
      {"carriage return inside", "lip_se\rcret42", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const int before = server_.requests();
    const ExplorerResult r = fetch_masters_explorer(start_fen, c.token);
    EXPECT_EQ(server_.requests() - before, c.sent ? 1 : 0) << c.name;
    if (!c.sent) {
      EXPECT_FALSE(r.response) << c.name;
      EXPECT_EQ(r.error.find("secret"), std::string::npos) << c.name << ": token in the error text";
      continue;
    }
    ASSERT_TRUE(r.response) << c.name << ": " << r.error;
    EXPECT_EQ(last().header_value("Authorization"), c.authorization) << c.name;
  }
}

TEST_F(ExplorerFetch, TokenIsReadFromSettingsAtEveryRequest) {
  // The one-argument fetch reads the token from the saved settings at each request, so a change
  // takes effect at the next fetch. A token of blanks only sends no header.
  PellumarConfig config = default_settings();
  config.lichess_api_token = "first-token";
  save_settings(config);
  ASSERT_TRUE(fetch_masters_explorer(start_fen).response);
  EXPECT_EQ(last().header("Authorization"), "Bearer first-token");

  config.lichess_api_token = "second-token";
  save_settings(config);
  ASSERT_TRUE(fetch_masters_explorer(start_fen).response);
  EXPECT_EQ(last().header("Authorization"), "Bearer second-token");

  config.lichess_api_token = "   ";
  save_settings(config);
  ASSERT_TRUE(fetch_masters_explorer(start_fen).response);
  EXPECT_FALSE(last().has_header("Authorization"));
}

}  // namespace
