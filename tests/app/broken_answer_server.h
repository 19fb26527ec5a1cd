#pragma once
// A local server standing in for Lichess and Chess.com that answers as servers do when things go
// wrong: a 200 page that is no PGN, garbage JSON, a 500, a connection held open without an answer, a
// body sent a byte a second, an answer of 2 GB, redirects in a loop. The low-speed time is shortened
// so that a held or crawling connection gives up within a test's patience.
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "services/files/data_folder.h"
#include "services/net/http.h"
#include "services/recording_server.h"

class BrokenAnswerTest : public RecordingServerTest {
 protected:
  using Answer = std::function<void(const TestRequest&, TestResponse&)>;

  struct Broken {
    const char* name;
    Answer answer;
    const char* says;  // a part of the status that tells why
    bool ends_a_walk = false;  // the service does not answer in time: no further month is asked
  };

  // Where the redirect loop sends its requests.
  static constexpr const char* loop_path = "/loop";

  void SetUp() override {
    remove_saved_games();
    RecordingServerTest::SetUp();
    // Requests still held by an earlier answer run on their own copy of it.
    handler_ = [this](const TestRequest& req, TestResponse& res) {
      Answer answer;
      {
        std::lock_guard lock(answer_mutex_);
        answer = answer_;
      }
      if (answer) answer(req, res);
    };
    using namespace std::chrono_literals;
    // A held connection and one that crawls both end at the low-speed time; the stall limit lies
    // well beyond the gap between two bytes of a crawl.
    set_default_http_timeouts(HttpTimeouts{.connect = 2000ms, .stall = 5000ms, .low_speed_time = 2s});
  }
  void TearDown() override {
    // The held requests are let go before the server waits for them to end.
    for (Gate& gate : held_) gate.open();
    RecordingServerTest::TearDown();
    remove_saved_games();
  }

  void answer_with(Answer answer) {
    std::lock_guard lock(answer_mutex_);
    answer_ = std::move(answer);
  }

  // Takes the request and never answers, until the server stops (each held answer its own gate).
  Answer held() {
    Gate& gate = held_.emplace_back();
    return [&gate](const TestRequest&, TestResponse& res) {
      gate.wait();
      res.body = "[Event \"late\"]\n\n1. e4 *\n";
    };
  }

  std::vector<Broken> broken_answers() {
    return {
        {"a 200 page that is no PGN",
         [](const TestRequest&, TestResponse& res) {
           res.headers = {{"Content-Type", "text/html"}};
           res.body = "<!DOCTYPE html><html><body>Something went wrong</body></html>" + std::string(2950, ' ');
         },
         "could not be read as games"},
        {"garbage JSON", [](const TestRequest&, TestResponse& res) { res.body = R"({"games":[{"pgn":)"; }, "could not be read as games"},
        {"a 500",
         [](const TestRequest&, TestResponse& res) {
           res.status = 500;
           res.reason = "Internal Server Error";
           res.body = "oops";
         },
         "answered 500 Internal Server Error"},
        {"a connection held open without an answer", held(), "did not answer", true},
        {"a body sent a byte a second",
         [](const TestRequest&, TestResponse& res) {
           using namespace std::chrono_literals;
           res.trickle(won_games("Me", 3), 1s);
         },
         "answered too slowly", true},
        {"an answer of 2 GB",
         [](const TestRequest&, TestResponse& res) {
           res.body = won_games("Me", 3);
           res.announced_length = std::size_t{2} << 30;
         },
         "answer was too large"},
        {"redirects in a loop",
         [](const TestRequest&, TestResponse& res) {
           res.status = 302;
           res.reason = "Found";
           res.headers = {{"Location", loop_path}};
         },
         "redirected the request too many times"},
    };
  }

  // The requests made, leaving out those the redirect loop sent round.
  std::size_t requests_asked() {
    std::size_t n = 0;
    for (const TestRequest& r : requests()) n += r.path != loop_path;
    return n;
  }

  // n won games of `white` as PGN, with dates.
  static std::string won_games(const char* white, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
      out += std::string("[Event \"Rated blitz game\"]\n[White \"") + white +
             "\"]\n[Black \"Other\"]\n[Result \"1-0\"]\n[UTCDate \"2024.03.0" + std::to_string(i % 9 + 1) +
             "\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n";
    return out;
  }

  // One Chess.com archive month of n games the player "Me" had with White.
  static std::string chesscom_month(int n) {
    std::string out = R"({"games":[)";
    for (int i = 0; i < n; ++i)
      out += std::string(i ? "," : "") + R"({"white":{"username":"Me"},"black":{"username":"x"},"pgn":"[Event \"G)" +
             std::to_string(i) + R"(\"]\n[White \"Me\"]\n[Black \"x\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0"})";
    return out + "]}";
  }

 private:
  static void remove_saved_games() {
    for (const char* name : {"LichessWhite.pgn", "LichessBlack.pgn", "ChessComWhite.dat", "ChessComBlack.dat"})
      std::filesystem::remove(app_data_path(name));
  }

  std::deque<Gate> held_;
  std::mutex answer_mutex_;
  Answer answer_;
};
