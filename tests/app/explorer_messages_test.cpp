// The online explorer's answers on the board: rows, arrows, master games, the cache file and the
// crawler, against a local server.
#include <gtest/gtest.h>

#include "app/screen_state.h"
#include "app/explorer/explorer_game_index.h"
#include "app/shell/exit_work.h"
#include "engine_app_support.h"
#include "services/net/endpoints.h"
#include "services/explorer/explorer_cache.h"
#include "services/local_http_server.h"
#include "services/pgn/pgn.h"

using namespace msg;

namespace {

constexpr const char* leaf_answer = R"({"white":1,"draws":0,"black":0,"moves":[],"topGames":[]})";

std::string italian_fixture_body() { return fixture_text("explorer/italian_answer.json"); }

LichessBookResponse italian_answer() {
  ExplorerResult read = parse_book_response(fixture_text("explorer/italian_answer.json"));
  EXPECT_TRUE(read.response) << read.error;
  return read.response.value_or(LichessBookResponse{});
}

// Classroom mode after 1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5: White may castle.
App italian_app() {
  App app;
  app.mode = AppMode::Classroom;
  set_position(app, start_fen);
  EXPECT_TRUE(play_sans(app, {"e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5"}));
  return app;
}

// A local explorer that answers every position with `body`; the service gets its address.
struct LocalExplorer {
  LocalHttpServer server;
  Gate gate;
  ConcurrencyMeter meter;
  std::vector<std::string> asked;
  std::mutex mutex;
  bool hold = false;  // requests wait at the gate

  explicit LocalExplorer(std::string body, bool hold_requests = false) : hold(hold_requests) {
    if (!hold) gate.open();
    server.route("GET", "/masters", [this, body](const TestRequest& req, TestResponse& res) {
      ConcurrencyMeter::Scope in_flight(meter);
      {
        std::lock_guard lock(mutex);
        asked.push_back(req.param("fen"));
      }
      gate.wait();
      res.headers.emplace_back("Content-Type", "application/json");
      res.body = body;
    });
    server.open_on_stop(gate);
    server.start();
    Endpoints e = endpoints();
    e.lichess_explorer = server.base();
    e.lichess_site = server.base();
    set_endpoints(e);
  }
  std::size_t requests() {
    std::lock_guard lock(mutex);
    return asked.size();
  }
};

std::size_t count_effects(const Task& task, std::size_t variant_index) {
  std::size_t n = 0;
  for (const auto& e : task.effects) n += e.index() == variant_index ? 1 : 0;
  return n;
}
constexpr std::size_t async_index = 0, ready_index = 1;

// Each test starts without a cache file, also when the tests share one process.
void remove_cache_file() {
  std::error_code ec;
  std::filesystem::remove(explorer_cache_path(), ec);
}

}  // namespace

TEST(ExplorerFetched, AnAnswerForAPositionNoLongerShownIsOnlyCached) {
  remove_cache_file();
  LocalExplorer explorer(leaf_answer);
  App app = italian_app();
  app.explorer_board = app.game.board();  // what the explorer shows now, for the position shown
  app.explorer_rows = {PgnExplorerRow{"Bb5", 3, "W:33% D:33% L:33%"}};
  app.pgn_arrows = {Arrow{sq("f1"), sq("b5")}};
  app.db_next_move = "Bb5";
  const std::string earlier = app.positions[2].fen();

  const Task task = update(app, ExplorerFetched{earlier, italian_answer()});
  EXPECT_TRUE(task.empty());
  ASSERT_TRUE(app.explorer_cache.contains(earlier));
  EXPECT_EQ(app.explorer_cache.at(earlier), italian_answer());
  EXPECT_EQ(app.explorer_rows, (std::vector<PgnExplorerRow>{{"Bb5", 3, "W:33% D:33% L:33%"}}));
  EXPECT_EQ(app.pgn_arrows, (std::vector<Arrow>{Arrow{sq("f1"), sq("b5")}}));
  EXPECT_EQ(app.db_next_move, "Bb5");
  EXPECT_FALSE(std::filesystem::exists(explorer_cache_path())) << "only the shown position's answer is written";

  // No answer for an old position leaves the cache alone.
  update(app, ExplorerFetched{app.positions[1].fen(), std::nullopt});
  EXPECT_EQ(app.explorer_cache.size(), 1u);
  EXPECT_EQ(explorer.requests(), 0u);
}

// The cache file as it is now; empty when it does not read.
ExplorerCache cache_file_now() { return deserialize_explorer_cache(per_user_text("megadatabase.json")).value_or(ExplorerCache{}); }

TEST(ExplorerFetched, AnAnswerForTheShownPositionFillsTheExplorerWritesTheCacheAndCrawlsOnce) {
  remove_cache_file();
  LocalExplorer explorer(leaf_answer, /*hold_requests=*/true);
  App app = italian_app();
  const std::string fen = app.game.board().fen();
  app.opening_name = "Opening: Italian";

  const Task task = update(app, ExplorerFetched{fen, italian_answer()});
  EXPECT_EQ(app.opening_name, "Italian Game: Giuoco Piano");
  EXPECT_EQ(app.explorer_rows, (std::vector<PgnExplorerRow>{
                                   {"O-O", 12, "W:58% D:17% L:25%"},
                                   {"c3", 4, "W:50% D:25% L:25%"},
                                   {"Nc3", 4, "W:100% D:0% L:0%"},
                               }));
  // King takes rook becomes the king's move, and the same arrow is drawn once.
  EXPECT_EQ(app.pgn_arrows, (std::vector<Arrow>{{sq("e1"), sq("g1")},
                                                {sq("c2"), sq("c3")},
                                                {sq("d2"), sq("d3")}}));
  EXPECT_EQ(app.explorer_games, (std::vector<ExplorerGame>{
                                    {"🌍 MASTER: Carlsen, M. vs Caruana, F. (1-0) [2019]", master_game_base},
                                    {"🌍 MASTER: Anand, V. vs Unknown (1/2-1/2) [0]", master_game_base + 1},
                                    {"🌍 MASTER: Kasparov, G. vs Karpov, A. (0-1) [1985]", master_game_base + 2},
                                }));
  EXPECT_EQ(app.db_next_move, "O-O");
  EXPECT_EQ(app.explorer_cache.at(fen), italian_answer());
  EXPECT_FALSE(std::filesystem::exists(explorer_cache_path())) << "the file is written off the UI thread";

  // Two asynchronous effects: the save and the crawler, which walks from this answer.
  ASSERT_EQ(task.effects.size(), 2u);
  ASSERT_EQ(count_effects(task, async_index), 2u);
  LoopHarness harness(app);
  harness.loop().run(task);
  ASSERT_TRUE(harness.run_until([&] { return explorer.requests() >= 1 && cache_file_now().contains(fen); }));
  EXPECT_TRUE(explorer_crawl_running());
  EXPECT_EQ(cache_file_now(), (ExplorerCache{{fen, italian_answer()}}));

  // A second answer while the crawler runs starts no other one, and lists the master games once.
  const Task again = update(app, ExplorerFetched{fen, italian_answer()});
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(app.explorer_games.size(), 3u);

  explorer.gate.open();
  ASSERT_TRUE(harness.run_until_quiet());
  EXPECT_FALSE(explorer_crawl_running());
  EXPECT_EQ(explorer.meter.peak(), 1);
  // The first three moves lead to two positions (both castling notations reach the same one).
  const std::string after_castling = *parse_book_uci(fen, "e1g1");
  const std::string after_c3 = *parse_book_uci(fen, "c2c3");
  EXPECT_EQ(explorer.asked, (std::vector<std::string>{after_castling, after_c3}));
  const auto crawled = load_explorer_cache();
  EXPECT_EQ(crawled.size(), 3u);
  EXPECT_TRUE(crawled.contains(after_castling));
  EXPECT_TRUE(crawled.contains(after_c3));
  // The running program has the crawler's answers too, not only the next start.
  EXPECT_EQ(app.explorer_cache, crawled);
}

TEST(ExplorerLookup, ACacheHitComesThroughTheSameMessageAsAFetch) {
  remove_cache_file();
  // The cached answer names one move; the crawler started from it asks the local server once.
  LocalExplorer explorer(leaf_answer);
  App app;
  app.mode = AppMode::Training;
  app.play_as = PlayAs::Both;
  set_position(app, start_fen);
  LichessBookResponse answer;
  answer.moves = {LichessBookMove{"e2e4", "e4", 6, 3, 1, 2400}};
  answer.opening = LichessOpening{"A00", "Start"};
  app.explorer_cache[start_fen] = answer;

  LoopHarness harness(app);
  harness.dispatch(ExplorerLookup{});
  ASSERT_TRUE(harness.run_until_quiet());
  EXPECT_EQ(app.explorer_rows, (std::vector<PgnExplorerRow>{{"e4", 10, "W:60% D:30% L:10%"}}));
  EXPECT_EQ(app.pgn_arrows, (std::vector<Arrow>{{sq("e2"), sq("e4")}}));
  EXPECT_EQ(app.db_next_move, "e4");
  EXPECT_EQ(app.opening_name, "Start");
  // Nothing new arrived for the start position, so it is not written again; the crawler starts
  // from the program's answer and writes only what it fetched.
  const auto written = load_explorer_cache();
  EXPECT_FALSE(written.contains(start_fen));
  EXPECT_EQ(explorer.asked, std::vector<std::string>{*parse_book_uci(start_fen, "e2e4")});
  EXPECT_TRUE(written.contains(*parse_book_uci(start_fen, "e2e4")));
  EXPECT_TRUE(app.explorer_cache.contains(*parse_book_uci(start_fen, "e2e4")));
}

TEST(ExplorerLookup, AsksOnlyInClassroomAndTrainingAndTheCacheFirst) {
  struct Case {
    AppMode mode;
    bool cached;
    std::size_t async, ready;
  };
  const Case cases[] = {
      {AppMode::Classroom, false, 1, 0}, {AppMode::Training, false, 1, 0}, {AppMode::Classroom, true, 0, 1},
      {AppMode::Puzzle, false, 0, 0},    {AppMode::Engine, true, 0, 0},    {AppMode::Course, false, 0, 0},
  };
  for (const auto& c : cases) {
    App app;
    app.mode = c.mode;
    if (c.cached) app.explorer_cache[start_fen] = LichessBookResponse{};
    const Task task = update(app, ExplorerLookup{});
    EXPECT_EQ(count_effects(task, async_index), c.async) << static_cast<int>(c.mode);
    EXPECT_EQ(count_effects(task, ready_index), c.ready) << static_cast<int>(c.mode);
    if (c.ready) {
      const auto& m = std::get<Task::Ready>(task.effects[0]).message;
      ASSERT_TRUE(std::holds_alternative<ExplorerFetched>(m));
      EXPECT_EQ(std::get<ExplorerFetched>(m).fen, start_fen);
      EXPECT_TRUE(std::get<ExplorerFetched>(m).response);
    }
  }
}

TEST(ExplorerLookup, AFailedFetchFallsBackToTheLoadedGames) {
  remove_cache_file();
  LocalHttpServer server;
  server.route("GET", "/masters", [](const TestRequest&, TestResponse& res) {
    res.status = 500;
    res.reason = "Internal Server Error";
    res.body = "down";
  });
  server.start();
  Endpoints e = endpoints();
  e.lichess_explorer = server.base();
  set_endpoints(e);

  App app;
  app.mode = AppMode::Classroom;
  app.reference_games = parse_pgn_games(
      "[Event \"1\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n"
      "[Event \"2\"]\n[White \"C\"]\n[Black \"D\"]\n[Result \"0-1\"]\n\n1. d4 d5 0-1\n");
  ASSERT_EQ(app.reference_games.size(), 2u);
  LoopHarness harness(app);
  // Twice: the lists are built from empty each time, not appended to.
  for (int round = 0; round < 2; ++round) {
    harness.dispatch(ExplorerLookup{});
    ASSERT_TRUE(harness.run_until_quiet());
    EXPECT_EQ(app.explorer_rows.size(), 2u);
    EXPECT_EQ(app.explorer_games.size(), 2u);
    EXPECT_EQ(app.pgn_arrows.size(), 2u);
  }
  EXPECT_TRUE(app.explorer_cache.empty());
  EXPECT_FALSE(std::filesystem::exists(explorer_cache_path()));
  EXPECT_EQ(server.requests(), 2);
}

TEST(ToggleExplorerOnline, FlipsTheFlagAndAsksForTheMatchingFollowUp) {
  App app;
  app.mode = AppMode::Classroom;
  app.explorer_rows = {PgnExplorerRow{"e4", 1, "W:100% D:0% L:0%"}};
  struct Step {
    bool online_after;
    std::size_t message_index;
  };
  const Step steps[] = {{false, Message{TrainingReply{}}.index()}, {true, Message{ExplorerLookup{}}.index()}};
  for (const auto& s : steps) {
    const Task task = update(app, ToggleExplorerOnline{});
    EXPECT_EQ(app.explorer_online, s.online_after);
    ASSERT_EQ(task.effects.size(), 1u);
    ASSERT_EQ(count_effects(task, ready_index), 1u);
    EXPECT_EQ(std::get<Task::Ready>(task.effects[0]).message.index(), s.message_index);
    EXPECT_TRUE(app.explorer_rows.empty()) << "the opening name and explorer are refreshed";
  }
}

TEST(ExplorerGameSelected, AMasterGameIsFetchedWithThePlayersNamed) {
  LocalHttpServer server;
  std::string asked;
  // The loaded game's start position is asked about next; this explorer knows nothing.
  server.route("GET", "/masters", [](const TestRequest&, TestResponse& res) {
    res.status = 404;
    res.reason = "Not Found";
  });
  server.fallback("GET", [&](const TestRequest& req, TestResponse& res) {
    asked = req.path;
    res.body = "[White \"Anand, V.\"]\n[Black \"?\"]\n[Result \"1/2-1/2\"]\n\n1. e4 e5 2. Nf3 1/2-1/2\n";
  });
  server.start();
  Endpoints e = endpoints();
  e.lichess_site = server.base();
  e.lichess_explorer = server.base();
  set_endpoints(e);

  struct Case {
    std::uint32_t index;
    const char* white;
    const char* black;
  };
  const Case cases[] = {{master_game_base, "Carlsen, M. (2863)", "Caruana, F. (2835)"},
                        {master_game_base + 1, "Anand, V.", "Black Player"},
                        {master_game_base + 2, "Kasparov, G.", "Karpov, A. (2780)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.white);
    App app = italian_app();
    app.explorer_cache[app.game.board().fen()] = italian_answer();
    const Task task = update(app, ExplorerGameSelected{c.index});
    // The board still shows the game before: the bars keep its names until the master game is there.
    EXPECT_EQ(app.white_name, "White Player");
    EXPECT_EQ(app.status_text, "Downloading Master Game...");
    ASSERT_EQ(count_effects(task, async_index), 1u);
    std::optional<Message> fetched = std::get<Task::Async>(task.effects[0]).run();
    ASSERT_TRUE(fetched);
    update(app, std::move(*fetched));
    EXPECT_EQ(app.white_name, c.white);
    EXPECT_EQ(app.black_name, c.black);
    EXPECT_EQ(app.game_result, "1/2-1/2");
  }
  App app = italian_app();
  app.explorer_cache[app.game.board().fen()] = italian_answer();
  describe_game(app, "unchanged", "unchanged", "*");
  EXPECT_TRUE(update(app, ExplorerGameSelected{master_game_base + 3}).empty());
  EXPECT_EQ(app.white_name, "unchanged");

  LoopHarness harness(app);
  harness.loop().run(update(app, ExplorerGameSelected{master_game_base + 1}));
  ASSERT_TRUE(harness.run_until_quiet());
  EXPECT_EQ(asked, "/game/export/efgh5678");
  // The fetched game is on the board, rewound to its start with its moves waiting.
  EXPECT_EQ(app.positions.size(), 1u);
  EXPECT_EQ(app.positions_redo.size(), 3u);
}

TEST(MasterGameFetched, ADownloadThatFailedSaysSo) {
  App app = italian_app();
  EXPECT_TRUE(update(app, MasterGameFetched{std::nullopt}).empty());
  EXPECT_EQ(app.status_text, "Failed to download master game. Check internet.");
  EXPECT_EQ(app.positions.size(), 7u);
}

// The exit: an answer for the shown position is in the file afterwards, also when the pool never ran
// its save (it drops queued work when the program ends) and the file holds 20,000 positions.
TEST(ExplorerAtExit, AnAnswerReachesTheFileEvenWhenItsSaveTaskNeverRan) {
  remove_cache_file();
  ExplorerCache many;
  const LichessBookResponse italian = italian_answer();
  for (int i = 0; i < 20000; ++i) {
    LichessBookResponse a = italian;
    a.white = static_cast<std::uint64_t>(i);
    many.emplace("position " + std::to_string(i) + " w - - 0 1", std::move(a));
  }
  ASSERT_TRUE(save_explorer_cache(many));
  LocalExplorer explorer(leaf_answer, /*hold_requests=*/true);
  App app = italian_app();
  const std::string fen = app.game.board().fen();

  const Task task = update(app, ExplorerFetched{fen, italian_answer()});
  ASSERT_FALSE(task.empty());
  finish_before_exit();  // the tasks are dropped unrun

  const ExplorerCache file = cache_file_now();
  EXPECT_EQ(file.size(), 20001u);
  EXPECT_EQ(file.at(fen), italian_answer());
  EXPECT_EQ(file.at("position 19999 w - - 0 1").white, 19999u);
  EXPECT_EQ(explorer.requests(), 0u);
}

// A crawler still waiting for an answer at exit stores nothing more and asks nothing more: what the
// exit wrote is what the file holds.
TEST(ExplorerAtExit, ARunningCrawlerStopsStoring) {
  remove_cache_file();
  LocalExplorer explorer(italian_fixture_body(), /*hold_requests=*/true);
  App app = italian_app();
  const std::string fen = app.game.board().fen();
  LoopHarness harness(app);
  harness.loop().run(update(app, ExplorerFetched{fen, italian_answer()}));
  ASSERT_TRUE(harness.run_until([&] { return explorer.requests() >= 1; }));

  finish_before_exit();
  EXPECT_EQ(cache_file_now(), (ExplorerCache{{fen, italian_answer()}}));
  explorer.gate.open();
  ASSERT_TRUE(harness.run_until_quiet());
  EXPECT_FALSE(explorer_crawl_running());
  EXPECT_EQ(explorer.requests(), 1u);
  EXPECT_EQ(cache_file_now(), (ExplorerCache{{fen, italian_answer()}}));
}
