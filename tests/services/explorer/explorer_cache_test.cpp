#include "services/explorer/explorer_cache.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <set>
#include <thread>

#include "chess/board.h"
#include "chess/uci.h"
#include "services/net/endpoints.h"
#include "services/local_http_server.h"
#include "support/positions.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

LichessBookResponse answer_with(std::uint64_t white, std::vector<std::string> ucis = {}) {
  LichessBookResponse a;
  a.white = white;
  for (auto& u : ucis) a.moves.push_back({u, "x", 1, 1, 1, std::nullopt});
  return a;
}

TEST(ExplorerCacheText, ReaderRules) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::size_t> entries;  // none: rejected
  };
  const Case cases[] = {
      {"empty text", "", std::nullopt},
      {"a JSON array", "[]", std::nullopt},
      {"null", "null", std::nullopt},
      {"empty object", "{}", 0},
      {"pretty-printed", "{\n  \"a\" : {\n    \"white\" : 1,\n    \"moves\" : [ ]\n  },\n  \"b\" : { }\n}\n", 2},
      {"members in any order, unknown keys", R"({"f":{"topGames":[],"opening":null,"zzz":[1],"black":2}})", 1},
      {"member name twice keeps one", R"({"f":{"white":1},"f":{"white":2}})", 1},
      {"duplicate key inside a value", R"({"f":{"white":1,"white":2}})", std::nullopt},
      {"value breaking the answer rules", R"({"f":{"moves":[{"uci":"e2e4"}]}})", std::nullopt},
      {"value that is not an answer", R"({"f":3})", std::nullopt},
      {"text after the object", R"({"f":{}}{})", std::nullopt},
      {"cut short by a crash", R"({"f":{"white":1},"g":{"whi)", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto cache = deserialize_explorer_cache(c.text);
    ASSERT_EQ(cache.has_value(), c.entries.has_value()) << c.name;
    if (cache) { EXPECT_EQ(cache->size(), *c.entries) << c.name; }
  }
  const auto later = deserialize_explorer_cache(R"({"f":{"white":1},"f":{"white":2}})");
  EXPECT_EQ(later->at("f").white, 2u);
}

TEST(ExplorerCacheText, WriterIsCompactWithEveryField) {
  const auto loose = deserialize_explorer_cache(R"({
    "k1" : { "opening": null, "moves": [ {"san": "e4", "uci": "e2e4", "white": 5} ] },
    "k2" : { "white": 1, "opening": {"name": "Sicilian", "eco": "B20"},
             "topGames": [ {"id": "g", "black": {"name": "B", "rating": null}, "year": 2001} ] }
  })");
  ASSERT_TRUE(loose);
  const std::string text = serialize_explorer_cache(*loose);
  EXPECT_EQ(text,
            R"({"k1":{"white":0,"draws":0,"black":0,"moves":[{"uci":"e2e4","san":"e4","white":5,"draws":0,"black":0,"average_rating":null}],"opening":null,"topGames":[]},)"
            R"("k2":{"white":1,"draws":0,"black":0,"moves":[],"opening":{"eco":"B20","name":"Sicilian"},"topGames":[{"id":"g","white":null,"black":{"name":"B","rating":null},"winner":null,"year":2001}]}})");
  EXPECT_EQ(deserialize_explorer_cache(text), loose);
}

class ExplorerCacheFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = explorer_cache_path();
    fs::remove(file_);
  }
  fs::path file_;
};

TEST_F(ExplorerCacheFile, UnreadableFilesLoadEmpty) {
  EXPECT_TRUE(load_explorer_cache(file_).empty()) << "missing file";
  for (const char* text : {"", "[]", "{\"a\":", "garbage"}) {
    write_file(file_, text);
    EXPECT_TRUE(load_explorer_cache(file_).empty()) << text;
  }
  // A file cut short is replaced whole at the next save.
  ASSERT_TRUE(save_explorer_cache({{"a", answer_with(1)}}, file_));
  EXPECT_EQ(read_text(file_), serialize_explorer_cache({{"a", answer_with(1)}}));
}

TEST_F(ExplorerCacheFile, PrettyFileLoadsAndIsSavedCompactly) {
  write_file(file_, "{\n  \"p\": {\n    \"white\": 4,\n    \"moves\": [{\"uci\": \"e2e4\", \"san\": \"e4\"}]\n  }\n}\n");
  const ExplorerCache cache = load_explorer_cache(file_);
  ASSERT_EQ(cache.size(), 1u);
  ASSERT_TRUE(save_explorer_cache(cache, file_));
  EXPECT_EQ(read_text(file_),
            R"({"p":{"white":4,"draws":0,"black":0,"moves":[{"uci":"e2e4","san":"e4","white":0,"draws":0,"black":0,"average_rating":null}],"opening":null,"topGames":[]}})");
}

TEST_F(ExplorerCacheFile, SaveKeepsOtherWritersEntriesButItsOwnWin) {
  ASSERT_TRUE(save_explorer_cache({{"a", answer_with(1)}, {"b", answer_with(2)}}, file_));
  ASSERT_TRUE(save_explorer_cache({{"b", answer_with(20)}, {"c", answer_with(3)}}, file_));
  const ExplorerCache cache = load_explorer_cache(file_);
  EXPECT_EQ(cache, (ExplorerCache{{"a", answer_with(1)}, {"b", answer_with(20)}, {"c", answer_with(3)}}));
}

TEST_F(ExplorerCacheFile, WriteThatFailsPartWayLeavesTheOldFileWhole) {
  const ExplorerCache old_cache{{"a", answer_with(1, {"e2e4"})}};
  ASSERT_TRUE(save_explorer_cache(old_cache, file_));
  const std::string old_text = read_text(file_);

  // The next file is far larger than the process may write: the write stops with an error part way.
  ExplorerCache big = old_cache;
  for (int i = 0; i < 200; ++i) big.emplace("fen " + std::to_string(i), answer_with(i, {"e2e4", "d2d4"}));
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = save_explorer_cache(big, file_);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

  EXPECT_FALSE(written);
  EXPECT_EQ(read_text(file_), old_text);
  EXPECT_EQ(load_explorer_cache(file_), old_cache);
  for (const auto& entry : fs::directory_iterator(file_.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ExplorerCacheFile, ConcurrentSavesNeverMixTheirTexts) {
  std::vector<std::thread> writers;
  for (int w = 0; w < 6; ++w) {
    writers.emplace_back([this, w] {
      ExplorerCache mine;
      for (int i = 0; i < 10; ++i) {
        mine.emplace("w" + std::to_string(w) + " " + std::to_string(i), answer_with(i, {"e2e4"}));
        save_explorer_cache(mine, file_);
      }
    });
  }
  for (auto& t : writers) t.join();
  const auto cache = deserialize_explorer_cache(read_text(file_));
  ASSERT_TRUE(cache) << "file is not one writer's whole text";
  EXPECT_EQ(cache->size(), 60u);
}

// Many threads store answers at once: saves are handed to the thread already saving, none is lost,
// and the file is one whole text throughout.
TEST_F(ExplorerCacheFile, StoredAnswersFromManyThreadsAllReachTheFile) {
  ASSERT_TRUE(save_explorer_cache({{"old", answer_with(7)}}, file_));
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done)
      if (!deserialize_explorer_cache(read_text(file_))) ++torn;
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < 6; ++w)
    writers.emplace_back([this, w] {
      for (int i = 0; i < 15; ++i)
        store_explorer_answers({{"w" + std::to_string(w) + " " + std::to_string(i), answer_with(i, {"e2e4"})}}, file_);
    });
  for (auto& t : writers) t.join();
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  const ExplorerCache cache = load_explorer_cache(file_);
  EXPECT_EQ(cache.size(), 91u);
  EXPECT_EQ(cache.at("old"), answer_with(7));
  EXPECT_EQ(cache.at("w5 14"), answer_with(14, {"e2e4"}));
}

// A deterministic explorer: the first legal moves of every position, most played first.
LichessBookResponse tree_answer(const std::string& fen, std::size_t moves) {
  LichessBookResponse a;
  const auto board = chess::Board::from_fen(fen).board;
  if (!board) return a;
  for (const chess::Move& m : board->legal_moves()) {
    if (a.moves.size() == moves) break;
    a.moves.push_back({chess::to_uci(m), "x", 10, 5, 1, 2500});
  }
  return a;
}

// The requests a breadth-first crawl of tree_answer should make, in order, given what is cached.
std::vector<std::string> expected_requests(std::size_t moves, std::set<std::string> cached) {
  std::vector<std::string> out;
  std::deque<std::pair<std::string, int>> queue{{start_fen, 0}};
  while (!queue.empty()) {
    auto [fen, depth] = queue.front();
    queue.pop_front();
    if (depth > 3) continue;
    if (!cached.count(fen)) {
      out.push_back(fen);
      cached.insert(fen);
    }
    const auto a = tree_answer(fen, moves);
    for (std::size_t i = 0; i < std::min<std::size_t>(3, a.moves.size()); ++i)
      queue.emplace_back(*parse_book_uci(fen, a.moves[i].uci), depth + 1);
  }
  return out;
}

class Crawler : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove(explorer_cache_path());
    server_.route("GET", "/masters", [this](const TestRequest& req, TestResponse& res) {
      ConcurrencyMeter::Scope scope(meter_);
      const std::string fen = req.param("fen");
      std::size_t moves = 0;
      {
        std::lock_guard lock(m_);
        requested_.push_back(fen);
        moves = moves_;
        if (failing_) {
          res.status = 500;
          res.reason = "Internal Server Error";
          return;
        }
      }
      if (hold_) gate_.wait();
      res.body = write_book_response(tree_answer(fen, moves));
    });
    server_.open_on_stop(gate_);
    server_.start();
    Endpoints e;
    e.lichess_explorer = server_.base();
    set_endpoints(e);
    options_.sleep = [this](std::chrono::milliseconds d) {
      std::lock_guard lock(m_);
      pauses_.push_back(d);
    };
  }
  void TearDown() override { set_endpoints(Endpoints{}); }

  std::mutex m_;
  std::size_t moves_ = 4;
  bool failing_ = false;
  std::atomic<bool> hold_{false};
  std::vector<std::string> requested_;
  std::vector<std::chrono::milliseconds> pauses_;
  ConcurrencyMeter meter_;
  CrawlOptions options_;
  Gate gate_;
  LocalHttpServer server_;
};

TEST_F(Crawler, WalksBreadthFirstWithinItsBoundsOneRequestAtATime) {
  struct Case {
    const char* name;
    std::size_t moves_per_answer;
    std::size_t cached_first;  // positions of the expected walk stored before the crawl
    bool start_known = false;  // the caller hands over the start's answer (not in the file)
  };
  const Case cases[] = {
      {"four moves per answer, top three followed", 4, 0},
      {"two moves per answer", 2, 0},
      {"start and its children cached", 4, 4},
      {"answers without moves", 0, 0},
      {"start answered by the caller", 4, 0, true},
  };
  for (const auto& c : cases) {
    fs::remove(explorer_cache_path());
    {
      std::lock_guard lock(m_);
      moves_ = c.moves_per_answer;
      requested_.clear();
      pauses_.clear();
    }
    const std::vector<std::string> full = expected_requests(c.moves_per_answer, {});
    ExplorerCache pre;
    for (std::size_t i = 0; i < c.cached_first; ++i) pre.emplace(full[i], tree_answer(full[i], c.moves_per_answer));
    if (!pre.empty()) { ASSERT_TRUE(save_explorer_cache(pre)); }
    std::set<std::string> cached;
    for (const auto& [fen, a] : pre) cached.insert(fen);
    CrawlOptions options = options_;
    if (c.start_known) {
      options.known.emplace(start_fen, tree_answer(start_fen, c.moves_per_answer));
      cached.insert(start_fen);
    }
    const std::vector<std::string> expected = expected_requests(c.moves_per_answer, cached);

    const CrawlReport report = crawl_mega_database(start_fen, options);

    EXPECT_TRUE(report.started) << c.name;
    std::lock_guard lock(m_);
    EXPECT_EQ(requested_, expected) << c.name;
    EXPECT_EQ(report.fetched, expected.size()) << c.name;
    EXPECT_LE(report.visited, 40u) << c.name;
    if (c.moves_per_answer >= 3) { EXPECT_EQ(report.visited, 40u) << c.name << ": 1 + 3 + 9 + 27 positions"; }
    EXPECT_EQ(pauses_, std::vector<std::chrono::milliseconds>(expected.size(), 150ms)) << c.name;
    const ExplorerCache saved = load_explorer_cache();
    EXPECT_EQ(saved.size(), expected.size() + pre.size()) << c.name;
    for (const auto& fen : expected) { EXPECT_TRUE(saved.count(fen)) << c.name << ": " << fen; }
    // What it fetched comes back for the running program's cache.
    ExplorerCache fetched;
    for (const auto& fen : expected) fetched.emplace(fen, tree_answer(fen, c.moves_per_answer));
    EXPECT_EQ(report.answers, fetched) << c.name;
  }
  EXPECT_EQ(meter_.peak(), 1);
}

TEST_F(Crawler, FailedFetchesStoreNothingAndNeverWriteTheFile) {
  failing_ = true;
  const CrawlReport report = crawl_mega_database(start_fen, options_);
  EXPECT_TRUE(report.started);
  EXPECT_EQ(report.failed, 1u);
  EXPECT_EQ(server_.requests(), 1);
  EXPECT_FALSE(fs::exists(explorer_cache_path()));
}

TEST_F(Crawler, SecondCrawlWhileOneRunsStartsNone) {
  hold_ = true;
  CrawlReport first;
  std::thread running([&] { first = crawl_mega_database(start_fen, options_); });
  while (server_.requests() == 0) std::this_thread::yield();
  EXPECT_TRUE(explorer_crawl_running());

  const CrawlReport second = crawl_mega_database(start_fen, options_);
  EXPECT_FALSE(second.started);
  EXPECT_EQ(second.visited, 0u);

  hold_ = false;
  gate_.open();
  running.join();
  EXPECT_TRUE(first.started);
  EXPECT_EQ(first.fetched, expected_requests(4, {}).size());
  EXPECT_FALSE(explorer_crawl_running());
  EXPECT_EQ(meter_.peak(), 1);
}

}  // namespace
