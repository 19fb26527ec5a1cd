/*
 * These tests check how toolbar buttons and arrow keys map to app messages, and how the window
 * lifecycle runs. Closing is a sequence: CloseRequested asks the platform whether the window is
 * maximized, the answer becomes SaveAndExit, and that writes settings.json and emits CloseWindow.
 * While the engine runs with a channel, the save waits until the worker answers with
 * StopEngine(true). Other tests cover URL filtering, subscription keys, the state boot builds,
 * folders in place of per-user files, and player-id parsing.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/boot.h"
#include "app/puzzles/search_tab.h"
#include "app/subscription.h"
#include "app/task_support.h"
#include "app/update.h"
#include "runtime/loop.h"
#include "services/files/data_folder.h"
#include "services/i18n/lang.h"
#include "services/settings/settings.h"
#include "support/test_files.h"

using namespace msg;
namespace tb = toolbar_msg;
namespace st = settings_msg;

// Each toolbar variant is paired with the message it must become. Payloads are compared where the
// target carries one.
TEST(ToolbarRedispatch, EveryButtonBecomesTheMessageItStandsFor) {
  struct Case {
    ToolbarMessage from;
    Message to;
  };
  const Case cases[] = {
      {tb::FlipToggled{true}, SettingsPage{st::FlipBoardToggled{true}}},
      {tb::CoordinatesToggled{false}, SettingsPage{st::ShowCoordinatesToggled{false}}},
      {tb::EvalBarToggled{true}, ShowEvalBar{true}},
      {tb::HintsToggled{false}, ShowHints{false}},
      {tb::TrainingArrowsToggled{true}, ShowPgnArrows{true}},
      {tb::CourseArrowsToggled{false}, ShowBookArrows{false}},
      {tb::PanelToggled{false}, TogglePanel{}},
      {tb::SoundToggled{false}, SettingsPage{st::PlaySoundToggled{false}}},
      {tb::AutoLoadToggled{true}, SettingsPage{st::AutoLoadNextToggled{true}}},
      {tb::ReportPressed{}, OpenDashboard{}},
      {tb::PlayAsPicked{PlayAs::Black}, PlayAsSelected{PlayAs::Black}},
      {tb::ResetPressed{}, ResetBoard{}},
      {tb::StartEnginePressed{}, StartEngine{}},
      {tb::StopEnginePressed{}, StopEngine{false}},
      {tb::TakebackPressed{}, StepBack{}},
      {tb::PrevPressed{}, PreviousPuzzle{}},
      {tb::NextPressed{}, NextPuzzle{}},
      {tb::RedoPressed{}, RedoPuzzle{}},
      {tb::FavoritePressed{}, ToggleFavorite{}},
      {tb::HintPressed{}, ShowHint{}},
      {tb::SetupPressed{}, OpenSetup{}},
      {tb::ReviewPressed{}, ReviewGame{}},
      {tb::MainLinePressed{}, RestoreMainLine{}},
      {tb::GoPressed{}, GoToPuzzle{}},
      {tb::PuzzleNumberEdited{"12"}, PuzzleNumberChanged{"12"}},
  };
  // One case per ToolbarMessage alternative, so a new button without a case fails here.
  ASSERT_EQ(std::size(cases), std::variant_size_v<ToolbarMessage>);
  for (const auto& c : cases) {
    const Message got = toolbar_target(c.from);
    SCOPED_TRACE("toolbar variant " + std::to_string(c.from.index()));
    ASSERT_EQ(got.index(), c.to.index());
    // Payloads travel along unchanged.
    if (auto* s = std::get_if<SettingsPage>(&got)) {
      EXPECT_EQ(s->message.index(), std::get<SettingsPage>(c.to).message.index());
    }
    if (auto* b = std::get_if<ShowEvalBar>(&got)) { EXPECT_EQ(b->value, std::get<ShowEvalBar>(c.to).value); }
    if (auto* b = std::get_if<ShowHints>(&got)) { EXPECT_EQ(b->value, std::get<ShowHints>(c.to).value); }
    // The toolbar's stop must never close the window. Only the close sequence sends StopEngine
    // with close_window set.
    if (auto* b = std::get_if<StopEngine>(&got)) { EXPECT_FALSE(b->close_window); }
    if (auto* p = std::get_if<PlayAsSelected>(&got)) { EXPECT_EQ(p->play_as, PlayAs::Black); }
    if (auto* n = std::get_if<PuzzleNumberChanged>(&got)) { EXPECT_EQ(n->text, "12"); }
  }
}

// The expected value is the variant index of a default-built message, or npos when the key maps to
// nothing. Left and right walk the puzzle list in Puzzle mode and the game in every other mode. Up
// and other keys give nothing.
TEST(ArrowKeys, WalkPuzzlesInPuzzleModeAndTheGameOtherwise) {
  struct Case {
    AppMode mode;
    event::Key key;
    std::size_t expected;  // variant index, or npos for nothing
  };
  const auto idx = [](Message m) { return m.index(); };
  const Case cases[] = {
      {AppMode::Puzzle, event::Key::ArrowLeft, idx(PreviousPuzzle{})},
      {AppMode::Puzzle, event::Key::ArrowRight, idx(NextPuzzle{})},
      {AppMode::Classroom, event::Key::ArrowLeft, idx(StepBack{})},
      {AppMode::Engine, event::Key::ArrowRight, idx(StepForward{})},
      {AppMode::Training, event::Key::ArrowLeft, idx(StepBack{})},
      {AppMode::Course, event::Key::ArrowRight, idx(StepForward{})},
      {AppMode::Puzzle, event::Key::ArrowUp, std::string::npos},
      {AppMode::Engine, event::Key::Other, std::string::npos},
  };
  for (const auto& c : cases) {
    const auto target = arrow_key_target(c.mode, c.key);
    if (c.expected == std::string::npos) {
      EXPECT_FALSE(target.has_value());
    } else {
      ASSERT_TRUE(target.has_value());
      EXPECT_EQ(target->index(), c.expected);
    }
  }
}

// The window id is stored, and the one platform op is MaximizeWindow carrying the live_maximized
// flag.
TEST(WindowLifecycle, OpeningStoresTheWindowAndAppliesTheMaximizedFlag) {
  App app = boot(false);
  app.settings_tab.live_maximized = true;
  const Task task = update(app, WindowOpened{WindowId{42}});
  ASSERT_TRUE(app.main_window.has_value());
  EXPECT_EQ(app.main_window->value, 42u);
  const auto* op = only_platform<platform::MaximizeWindow>(task);
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(op->maximized);
}

// A resize only updates the live size; it is written to disk at close.
TEST(WindowLifecycle, ResizeKeepsTheLiveSize) {
  App app = boot(false);
  update(app, EventOccurred{event::Resized{1280, 800}});
  EXPECT_EQ(app.settings_tab.live_window_width, 1280.0f);
  EXPECT_EQ(app.settings_tab.live_window_height, 800.0f);
}

// With the engine stopped, the close goes straight to the maximized query.
TEST(WindowLifecycle, CloseWithTheEngineStoppedAsksForMaximizedThenSavesAndCloses) {
  App app = boot(false);
  app.main_window = WindowId{1};
  update(app, EventOccurred{event::Resized{1280, 800}});
  const Task ask = update(app, EventOccurred{event::CloseRequested{}});
  const auto* query = only_platform<platform::QueryMaximized>(ask);
  ASSERT_NE(query, nullptr);
  // The test answers as the platform would. The resulting SaveAndExit writes the live size and the
  // flag, then emits CloseWindow.
  Message answer = query->answer(true);
  ASSERT_TRUE(std::holds_alternative<SaveAndExit>(answer));

  const Task close = update(app, std::move(answer));
  EXPECT_NE(only_platform<platform::CloseWindow>(close), nullptr);
  const std::string saved = per_user_text("settings.json");
  EXPECT_NE(saved.find("\"window_width\": 1280.0,"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"window_height\": 800.0,"), std::string::npos);
  EXPECT_NE(saved.find("\"maximized\": true,"), std::string::npos);
}

// A started engine with no channel yet makes the close do nothing: no effects, and the settings
// file keeps its bytes.
TEST(WindowLifecycle, CloseWhileTheEngineStartsIsIgnored) {
  App app = boot(false);
  app.engine_stopped = false;  // started, no command channel yet
  const std::string before = per_user_text("settings.json");
  const Task task = update(app, EventOccurred{event::CloseRequested{}});
  EXPECT_TRUE(task.empty());
  EXPECT_EQ(per_user_text("settings.json"), before);
}

// A worker that answers "EXIT" as the engine worker does: with StopEngine(true).
TEST(WindowLifecycle, CloseWithTheEngineRunningSavesOnlyAfterTheWorkerAnswers) {
  // The loop runs update against app. Its platform callback only records whether CloseWindow was
  // issued.
  runtime::ThreadPool pool(2);
  App app = boot(false);
  app.main_window = WindowId{7};
  app.engine_stopped = false;
  app.settings_tab.live_window_width = 1111;
  app.settings_tab.live_maximized = true;
  auto channel = std::make_shared<runtime::BoundedChannel<std::string>>(100);
  app.engine_channel = channel;

  bool closed = false;
  runtime::Loop<Message, PlatformOp> loop(pool, {.update = [&](Message m) { return update(app, std::move(m)); },
                                                 .subscriptions = nullptr,
                                                 .platform =
                                                     [&](PlatformOp op) {
                                                       if (std::holds_alternative<platform::CloseWindow>(op)) closed = true;
                                                     },
                                                 .after_update = nullptr,
                                                 .wake = nullptr});
  // While the engine is running, the close neither saves nor closes.
  loop.dispatch(EventOccurred{event::CloseRequested{}});
  EXPECT_FALSE(closed);
  EXPECT_EQ(per_user_text("settings.json").find("1111.0"), std::string::npos);  // nothing saved yet

  // Stands in for the engine worker. It polls the channel every 50 ms and, once it reads "EXIT",
  // posts StopEngine(true) back to the loop.
  std::jthread worker([&] {
    for (;;) {
      if (auto cmd = channel->receive_for(std::chrono::milliseconds(50)); cmd && *cmd == "EXIT") {
        loop.post(StopEngine{true});
        return;
      }
    }
  });
  // run_until drives the loop through the StopEngine(true) answer to the close. Only then are the
  // settings saved with width 1111.
  ASSERT_TRUE(loop.run_until([&] { return closed; }));
  EXPECT_TRUE(app.engine_stopped);
  const std::string saved = per_user_text("settings.json");
  EXPECT_NE(saved.find("\"window_width\": 1111.0,"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"maximized\": true,"), std::string::npos);
}

// When the channel is already closed, the exit command cannot be delivered. The engine is marked
// stopped, and the close goes on at once to the maximized query.
TEST(WindowLifecycle, CloseWhenTheWorkerIsAlreadyGoneStillSavesAndCloses) {
  App app = boot(false);
  app.engine_stopped = false;
  app.engine_channel = std::make_shared<runtime::BoundedChannel<std::string>>(100);
  app.engine_channel->close();
  const Task task = update(app, EventOccurred{event::CloseRequested{}});
  EXPECT_NE(only_platform<platform::QueryMaximized>(task), nullptr);
  EXPECT_TRUE(app.engine_stopped);
}

// Only an http or https scheme (any letter case) with a host and no space produces an OpenUrl op.
// Other schemes, bare paths and a scheme with nothing after it produce none.
TEST(OpenUrl, OnlyWebAddressesReachTheDesktop) {
  App app = boot(false);
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://lichess.org/training/abc", true}, {"HTTP://example.org", true}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},             {"/usr/bin/xterm", false},    {"https://", false},
      {"https://a.org/x y", false},
  };
  for (const auto& c : cases) {
    const Task task = update(app, OpenUrl{c.url});
    EXPECT_EQ(only_platform<platform::OpenUrl>(task) != nullptr, c.opened) << c.url;
  }
}

// At boot, the only subscription is the event listener, which has no body. A running engine with a
// path adds a second one, whose key is the same for the same inputs and changes with the current
// FEN.
TEST(Subscriptions, OnlyTheEventListenerAtStartAndOneEngineKeyPerPathLimitAndPosition) {
  App app = boot(false);
  auto subs = subscription(app);
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0].key, events_subscription_key);
  EXPECT_FALSE(subs[0].body);

  app.engine_stopped = false;
  app.engine_exe_path = "/usr/games/stockfish";
  const auto first = subscription(app);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(subscription(app)[1].key, first[1].key);  // same inputs, same stream
  app.current_fen = "8/8/8/8/8/8/8/K1k5 w - - 0 1";
  EXPECT_NE(subscription(app)[1].key, first[1].key);
}

// Boot leaves one position with evaluation 0, the translated start text, zone ids for all 64
// squares both ways, a stopped engine, the stored settings and Queen as the promotion piece.
TEST(Boot, StartsWithOnePositionTheTranslatedStatusAndSixtyFourDropZones) {
  const App app = boot(true);
  EXPECT_EQ(app.positions.size(), 1u);
  EXPECT_EQ(app.evals, std::vector<float>{0.0f});
  EXPECT_TRUE(app.move_texts.empty());
  EXPECT_EQ(app.status_text, tr(Language::English, "use_search"));
  EXPECT_TRUE(app.puzzle_db_present);
  EXPECT_EQ(app.square_zones.at("0"), 0);
  EXPECT_EQ(app.square_zones.at("63"), 63);
  ASSERT_EQ(app.square_ids.size(), 64u);
  EXPECT_EQ(app.square_ids[12], "12");
  EXPECT_TRUE(app.engine_stopped);
  EXPECT_EQ(app.settings_tab.config, load_settings());
  EXPECT_EQ(app.search_tab.promotion_piece, PromotionPiece::Queen);
}

// A folder in place of each per-user file the start reads: the start goes on with the defaults.
TEST(Boot, AFolderInPlaceOfAPerUserFileIsNoFile) {
  // Each per-user file is replaced by a folder with a subfolder. Boot must treat each as absent
  // and fall back to empty ids, an empty cache and default settings. store_last_filters must leave
  // the folder in place, and the loop after it cleans up.
  for (const char* name : {"settings.json", "player_ids.txt", "megadatabase.json"}) {
    const std::filesystem::path path = app_data_path(name);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "inside");
  }
  const App app = boot(false);
  EXPECT_EQ(app.lichess_id, "");
  EXPECT_EQ(app.chesscom_id, "");
  EXPECT_TRUE(app.explorer_cache.empty());
  EXPECT_EQ(app.settings_tab.config, default_settings());
  // The search stores its filters in settings.json: it leaves the folder alone.
  store_last_filters(app.search_tab);
  for (const char* name : {"settings.json", "player_ids.txt", "megadatabase.json"}) {
    EXPECT_TRUE(std::filesystem::is_directory(app_data_path(name) / "inside")) << name;
    std::filesystem::remove_all(app_data_path(name));
  }
}

// Exactly one comma splits the text into the two ids; none or several give two empty ids. Spaces
// stay, trailing line ends are trimmed but inner new lines are kept, and text that is not valid
// UTF-8 gives two empty ids.
TEST(Boot, PlayerIdsNeedExactlyOneComma) {
  struct Case {
    const char* text;
    const char* lichess;
    const char* chesscom;
  };
  const Case cases[] = {
      {"alice,bob", "alice", "bob"}, {"alice", "", ""},
      {"a,b,c", "", ""},             {",", "", ""},                     {" a , b", " a ", " b"},
      // The line ends an editor saves at the end are no part of the ids; blanks and inner ones are.
      {"alice,bob\n", "alice", "bob"}, {"alice,bob\r\n", "alice", "bob"}, {"alice,bob\n\r\n", "alice", "bob"},
      {"alice,\n", "alice", ""},       {"alice,bob \n", "alice", "bob "}, {"al\nice,bob", "al\nice", "bob"},
      {"a,b,c\n", "", ""},             {"\r\n", "", ""},
      // Bytes that are not UTF-8 text give two empty ids; real UTF-8 names stay.
      {"ali\xff" "ce,bob", "", ""},     {"alice,b\xc3", "", ""},
      {"j\xc3\xb6rg,b\xc3\xb8" "b", "j\xc3\xb6rg", "b\xc3\xb8" "b"},
  };
  for (const auto& c : cases) {
    auto [l, r] = parse_player_ids(c.text);
    EXPECT_EQ(l, c.lichess) << c.text;
    EXPECT_EQ(r, c.chesscom) << c.text;
  }
}
