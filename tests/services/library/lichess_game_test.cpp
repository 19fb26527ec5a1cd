/*
 * Tests fetch_lichess_game_pgn against a LocalHttpServer whose address is put into the endpoints
 * as lichess_site. One GET fallback answers every path: the id "abcd1234" gets a whole PGN text,
 * "cut" gets a body cut short, and any other path gets a 404 HTML page. The fallback also keeps
 * the last request, so a test can check the target and headers the fetch sent. TearDown puts back
 * default Endpoints so later tests do not reach this server.
 */
#include "services/library/lichess_game.h"

#include <gtest/gtest.h>

#include "services/net/endpoints.h"
#include "services/net/http.h"
#include "services/local_http_server.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* pgn = "[Event \"Casual\"]\n[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 1-0\n";

class LichessGameFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.fallback("GET", [this](const TestRequest& req, TestResponse& res) {
      {
        // The handler runs on a server connection thread while the test reads last() on its own
        // thread, so both sides take m_.
        std::lock_guard lock(m_);
        last_ = req;
      }
      if (req.path == "/game/export/abcd1234") {
        res.body = pgn;
      } else if (req.path == "/game/export/cut") {
        res.body = "[Event";
        // The head announces 500 bytes, but only the six bytes of "[Event" go out before the
        // connection closes, so the client sees a short body.
        res.announced_length = 500;
      } else {
        res.status = 404;
        res.reason = "Not Found";
        res.body = "<html>Not found</html>";
      }
    });
    server_.start();
    Endpoints e;
    e.lichess_site = server_.base();
    set_endpoints(e);
  }
  void TearDown() override { set_endpoints(Endpoints{}); }

  TestRequest last() {
    std::lock_guard lock(m_);
    return last_;
  }

  std::mutex m_;
  TestRequest last_;
  // Declared last so it is destroyed first: its destructor joins the threads that write last_
  // while m_ and last_ still exist.
  LocalHttpServer server_;
};

TEST_F(LichessGameFetch, GameTextComesBackWhole) {
  EXPECT_EQ(fetch_lichess_game_pgn("abcd1234"), pgn);
  const TestRequest req = last();
  EXPECT_EQ(req.target, "/game/export/abcd1234?clocks=false&evals=false");
  // rfind with position 0 matches only at the start, so this checks that the agent begins with the
  // prefix.
  EXPECT_EQ(req.header("User-Agent").rfind("Talvoric/1.0 (", 0), 0u) << req.header("User-Agent");
  EXPECT_FALSE(req.has_header("Authorization"));
}

// '/', '?', '#', ' ' and '%' in an id must be percent-encoded, so the id can neither climb out of
// /game/export/ nor start a query or fragment.
TEST_F(LichessGameFetch, IdStaysInsideItsPathSegment) {
  struct Case {
    const char* id;
    const char* path;
  };
  const Case cases[] = {
      {"ab/../cd", "/game/export/ab%2F..%2Fcd"},
      {"ab?x=1#y", "/game/export/ab%3Fx%3D1%23y"},
      {"a b%", "/game/export/a%20b%25"},
  };
  for (const auto& c : cases) {
    fetch_lichess_game_pgn(c.id);
    EXPECT_EQ(last().target, std::string(c.path) + "?clocks=false&evals=false") << c.id;
  }
}

TEST_F(LichessGameFetch, FailuresGiveNone) {
  int closed_port = 0;
  {
    LocalHttpServer gone;
    gone.start();
    // The server stops at the end of this block, so nothing listens on this port afterwards.
    closed_port = gone.port();
  }
  EXPECT_EQ(fetch_lichess_game_pgn("missing"), std::nullopt) << "an error page is not a game";
  EXPECT_EQ(fetch_lichess_game_pgn("cut"), std::nullopt) << "connection closed inside the body";
  Endpoints e;
  e.lichess_site = "http://127.0.0.1:" + std::to_string(closed_port);
  set_endpoints(e);
  EXPECT_EQ(fetch_lichess_game_pgn("abcd1234"), std::nullopt) << "nobody listening";
  e.lichess_site = "ftp://127.0.0.1";
  set_endpoints(e);
  EXPECT_EQ(fetch_lichess_game_pgn("abcd1234"), std::nullopt) << "not http";
}

}  // namespace
