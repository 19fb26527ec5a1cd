// The game library and online-games messages, with the tasks they start run as the runtime would.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

#include "app/board/board_view.h"
#include "app/board/game_loading.h"
#include "app/exports/update_exports.h"
#include "app/broken_answer_server.h"
#include "app/engine_app_support.h"
#include "app/library/download_games_view.h"
#include "app/library/library_tasks.h"
#include "app/library/library_view.h"
#include "app/task_support.h"
#include "app/shell/contrast.h"
#include "app/shell/styles.h"
#include "app/shell/theme.h"
#include "app/update.h"
#include "services/files/data_folder.h"
#include "services/i18n/lang.h"
#include "services/net/endpoints.h"
#include "services/local_http_server.h"
#include "services/pgn/pgn.h"
#include "services/recording_server.h"
#include "services/scrambled_file.h"
#include "services/settings/settings.h"
#include "support/test_files.h"

namespace {

using namespace msg;
namespace fs = std::filesystem;

// These are two games: "Me" plays White in the first and Black in the second. Several tests count
// two games from this text.
constexpr const char* fetched = "[Event \"a\"]\n[White \"Me\"]\n[Black \"You\"]\n\n1. e4 e5 1-0\n\n"
                                "[Event \"b\"]\n[White \"You\"]\n[Black \"Me\"]\n\n1. d4 d5 0-1\n";

// Runs the task's one async effect and gives its message.
std::optional<Message> run_async(const Task& task) {
  // EXPECT is used and not ASSERT, because gtest's ASSERT only returns from void functions. The
  // check is recorded, and nullopt is returned instead.
  EXPECT_EQ(task.effects.size(), 1u);
  if (task.effects.size() != 1) return std::nullopt;
  // Only an Async effect can be run here. Any other kind fails the check and gives nullopt.
  const auto* async = std::get_if<Task::Async>(&task.effects[0]);
  EXPECT_TRUE(async);
  if (!async) return std::nullopt;
  // The effect's work runs right here on the test thread, and whatever message it returns is
  // handed back, nullopt included.
  return async->run();
}

std::vector<PgnGame> games_of(const std::optional<Message>& m) {
  // A missing message, or any message that is not GamesLoaded, records a failure and gives an
  // empty list, so callers can still count games.
  const auto* loaded = m ? std::get_if<GamesLoaded>(&*m) : nullptr;
  EXPECT_TRUE(loaded) << "the task ends in GamesLoaded";
  return loaded ? loaded->games : std::vector<PgnGame>{};
}

TEST(LibraryMessages, OpenDialogsAnswerWithThePathOrNone) {
  App app;
  // Opening a PGN file gives exactly one platform file dialog, filtered to .pgn files.
  const Task task = update(app, OpenPgnFile{});
  const platform::FileDialog* dialog = only_platform<platform::FileDialog>(task);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->kind, platform::DialogKind::Open);
  EXPECT_EQ(dialog->title, "");
  EXPECT_EQ(dialog->filters, (decltype(dialog->filters){{"pgn", {"pgn"}}}));
  // The dialog's answer turns a chosen path, or nullopt for cancel, into the message the runtime
  // would post.
  const Message cancelled = dialog->answer(std::nullopt);
  ASSERT_TRUE(std::holds_alternative<PgnFileChosen>(cancelled));
  EXPECT_FALSE(std::get<PgnFileChosen>(cancelled).path);
  EXPECT_TRUE(update(app, cancelled).empty()) << "cancel changes nothing";

  // The append dialog is built by a function directly. Its answers become AppendGameChosen, with
  // the path or with none.
  const Task append = append_game_dialog();
  ASSERT_TRUE(only_platform<platform::FileDialog>(append));
  EXPECT_EQ(only_platform<platform::FileDialog>(append)->title, "Select PGN file to append game");
  const Message chosen = only_platform<platform::FileDialog>(append)->answer("/tmp/x.pgn");
  EXPECT_EQ(std::get<AppendGameChosen>(chosen).path, "/tmp/x.pgn");
  EXPECT_FALSE(std::get<AppendGameChosen>(only_platform<platform::FileDialog>(append)->answer(std::nullopt)).path);
}

TEST(LibraryMessages, ChosenFileIsReadAndParsedOffTheUiThread) {
  const fs::path file = scratch_path("library", "three.pgn");
  // The file holds three games: the two fetched games plus a third whose only move is 1. c4.
  std::ofstream(file, std::ios::binary) << fetched << "\n[Event \"c\"]\n\n1. c4 *\n";
  App app;
  app.pgn_text = "old";
  Task task = update(app, PgnFileChosen{file.string()});
  // PgnFileChosen only schedules the read. The text in the app stays untouched until the async
  // effect runs.
  EXPECT_EQ(app.pgn_text, "old") << "nothing is read on the UI thread";
  std::optional<Message> loaded = run_async(task);
  const auto games = games_of(loaded);
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[2].moves, std::vector<std::string>{"c4"});

  // The card names the opened file, though it is not the database of the settings; no copy of the
  // file is kept, Paste & Analyze reads it again and still names it; the database takes over again
  // once its games are loaded.
  app.settings_tab.config.pgn_database_path = "/home/me/db.pgn";
  (void)update(app, std::move(*loaded));
  // Handling the loaded message fills the library with the three games. A database path that was
  // set beforehand does not change the file the card names.
  EXPECT_EQ(app.loaded_games.size(), 3u);
  EXPECT_TRUE(app.pgn_text.empty()) << "the file's text is not held";
  EXPECT_EQ(library_card_view(app, "2026-12-16").file_name, "📂 File Name: three.pgn");
  // A fourth game is appended after loading, so analysing again must read the file once more and
  // not reuse earlier text.
  std::ofstream(file, std::ios::binary | std::ios::app) << "\n[Event \"d\"]\n\n1. d4 *\n";
  (void)update(app, std::move(*run_async(update(app, AnalyzePgnText{}))));
  // Four games prove that the file was read again as it is now.
  EXPECT_EQ(app.loaded_games.size(), 4u) << "the file as it is now";
  EXPECT_EQ(library_card_view(app, "2026-12-16").file_name, "📂 File Name: three.pgn");
  (void)update(app, GamesLoaded{games});
  // A GamesLoaded that names no file makes the card show the settings' database again.
  EXPECT_EQ(library_card_view(app, "2026-12-16").file_name, "📂 File Name: db.pgn") << "games from no file";

  // An unreadable file ends without a message and leaves everything as it was.
  task = update(app, PgnFileChosen{scratch_path("library", "missing.pgn").string()});
  EXPECT_FALSE(run_async(task));
  EXPECT_EQ(app.loaded_games.size(), 3u);

  // A fetch's text is kept again for Paste & Analyze.
  (void)update(app, LichessGamesFetched{std::string(fetched)});
  // A fetch's text is kept in pgn_text, so Paste & Analyze parses that text and not the last
  // opened file.
  EXPECT_EQ(app.pgn_text, fetched);
  EXPECT_EQ(games_of(run_async(update(app, AnalyzePgnText{}))).size(), 2u);
}

TEST(LibraryMessages, PasteAndAnalyzeParsesTheKeptText) {
  App app;
  app.pgn_text = fetched;
  // Paste & Analyze works on the kept text. An empty text parses to no games and not to a missing
  // message.
  EXPECT_EQ(games_of(run_async(update(app, AnalyzePgnText{}))).size(), 2u);
  app.pgn_text.clear();
  EXPECT_TRUE(games_of(run_async(update(app, AnalyzePgnText{}))).empty());
}

TEST(LibraryMessages, GameFileTaskReadsScrambledAndPlainFiles) {
  const fs::path plain = scratch_path("library", "db.pgn");
  std::ofstream(plain, std::ios::binary) << fetched;
  // The loaded message carries the path it read, so later handling can name where the games came
  // from.
  const std::optional<Message> loaded = run_async(load_game_file_task(plain.string(), GameFileRead::Limited));
  EXPECT_EQ(games_of(loaded).size(), 2u);
  EXPECT_EQ(std::get<GamesLoaded>(*loaded).file, plain.string()) << "the games say where they came from";
  // A file that does not exist still ends in GamesLoaded, with an empty list and not with no
  // message.
  EXPECT_TRUE(games_of(run_async(load_game_file_task(scratch_path("library", "none.dat").string(), GameFileRead::WholeFile))).empty());
}

TEST(LibraryMessages, SearchAndLineTextsAreStored) {
  App app;
  // Both text fields are simply stored, and neither starts a task.
  EXPECT_TRUE(update(app, LibrarySearchChanged{"Carlsen"}).empty());
  EXPECT_EQ(app.library_search, "Carlsen");
  EXPECT_TRUE(update(app, PgnLineChanged{"1. e4"}).empty());
  EXPECT_EQ(app.pgn_line_text, "1. e4");
}

TEST(LibraryMessages, AnalyzePgnLineNamesThePlayersAndLoadsTheGame) {
  App app;
  app.loaded_games_file = "/home/me/opened.pgn";
  // The header tags give the player names. A WhiteElo tag is shown in brackets after the name, as
  // in "Kasparov (2851)".
  update(app, PgnLineChanged{"[White \"Kasparov\"]\n[WhiteElo \"2851\"]\n[Black \"Topalov\"]\n\n1. e4 d6 2. d4 Nf6 *"});
  update(app, AnalyzePgnLine{});
  EXPECT_EQ(app.white_name, "Kasparov (2851)");
  EXPECT_EQ(app.black_name, "Topalov");
  // All four plies wait ahead, so the board stands at the start of the game.
  EXPECT_EQ(app.san_moves_redo.size(), 4u);
  EXPECT_EQ(app.mode, AppMode::Classroom);
  EXPECT_EQ(library_card_view(app, "2026-12-16").file_name, "📂 File Name: Pasted PGN text")
      << "the library now holds the typed game, not the opened file";

  // A line with no tags falls back to the default names and does not keep the last ones.
  update(app, PgnLineChanged{"1. d4"});
  update(app, AnalyzePgnLine{});
  EXPECT_EQ(app.white_name, "White Player");
  EXPECT_EQ(app.black_name, "Black Player");
}

TEST(LibraryMessages, TheCardNamesAPastedLineAsWhatTheLibraryHolds) {
  App app;
  app.settings_tab.config.pgn_database_path = "/home/me/Kasparov.pgn";
  // These games come from the file that is also the settings' database, so the card names that
  // file.
  update(app, GamesLoaded{parse_pgn_games(fetched), "/home/me/Kasparov.pgn"});
  ASSERT_EQ(library_card_view(app, "2026-12-17").file_name, "📂 File Name: Kasparov.pgn");
  update(app, PgnLineChanged{"[White \"Kasparov\"]\n[Black \"Topalov\"]\n\n1. e4 d6 2. d4 Nf6 *"});
  update(app, AnalyzePgnLine{});
  ASSERT_EQ(app.loaded_games.size(), 1u);
  struct Case {
    Language lang;
    const char* file_name;
  };
  // The card's text is translated for each language, and the loaded count reads the same in all
  // three.
  for (const Case& c : {Case{Language::English, "📂 File Name: Pasted PGN text"},
                        Case{Language::Spanish, "📂 File Name: Texto PGN pegado"},
                        Case{Language::Chinese, "📂 File Name: 粘贴的 PGN 文本"}}) {
    app.ui_lang = c.lang;
    const LibraryCardView card = library_card_view(app, "2026-12-17");
    EXPECT_EQ(card.file_name, c.file_name);
    EXPECT_EQ(card.loaded, "📊 Loaded Games: 1");
  }
  // English is restored so the file-name strings below compare in English.
  app.ui_lang = Language::English;
  // The file's games back in the library, the card names the file again.
  update(app, GamesLoaded{parse_pgn_games(fetched), "/home/me/Kasparov.pgn"});
  EXPECT_EQ(library_card_view(app, "2026-12-17").file_name, "📂 File Name: Kasparov.pgn");
  // Analysing again puts the pasted game back. A GamesLoaded that names no file then returns the
  // card to the database file.
  update(app, AnalyzePgnLine{});
  update(app, GamesLoaded{parse_pgn_games(fetched)});
  EXPECT_EQ(library_card_view(app, "2026-12-17").file_name, "📂 File Name: Kasparov.pgn") << "the database's games";
}

TEST(LibraryMessages, SelectingAFilteredRowLoadsThatGame) {
  // 1500 games: rows past the first thousand are library games too.
  std::string text;
  // Of 1500 games only index 1203 has White "Needle" and its own moves, so both the search and the
  // loaded moves single it out.
  for (int i = 0; i < 1500; ++i)
    text += "[Event \"e\"]\n[White \"" + std::string(i == 1203 ? "Needle" : "Hay") + "\"]\n\n1. " +
            (i == 1203 ? "c4 e5 2. Nc3" : "e4") + " *\n\n";
  App app;
  // pgn_no_game_limit lets the parse keep all 1500 games.
  set_game_list(app, parse_pgn_games(text, pgn_no_game_limit));
  ASSERT_EQ(app.loaded_games.size(), 1500u);
  // The search matches regardless of case: "NEEDLE" finds "Needle".
  update(app, LibrarySearchChanged{"NEEDLE"});
  const auto listed = filter_library(app.loaded_games, app.library_search);
  ASSERT_EQ(listed, std::vector<std::uint32_t>{1203});
  // Row numbers count from one, so index 1203 shows as "1204.".
  EXPECT_EQ(library_row(app.loaded_games[listed[0]], listed[0]).number, "1204.");

  update(app, ExplorerGameSelected{listed[0]});
  EXPECT_EQ(app.white_name, "Needle");
  // The moves ahead wait in reverse order, with the next one, c4, at the back of san_moves_redo.
  EXPECT_EQ(app.san_moves_redo, (std::vector<std::string>{"Nc3", "e5", "c4"}));
  EXPECT_EQ(app.panel_tab, PanelTab::Notation);
  EXPECT_EQ(app.mode, AppMode::Classroom);
}

class FetchMessages : public RecordingServerTest {
 protected:
  void SetUp() override {
    RecordingServerTest::SetUp();
    // One handler serves every route: the Lichess game export, the Chess.com archive list and the
    // month that list points to.
    handler_ = [this](const TestRequest& req, TestResponse& res) {
      if (req.path.starts_with("/api/games/user/")) {
        res.body = fetched;
      } else if (req.path.ends_with("/archives")) {
        // The archive list points back at this same server, so the month request comes here as
        // well.
        res.body = R"({"archives":[")" + server_.base() + R"(/pub/player/me/games/2024/01"]})";
      } else {
        res.body = R"({"games":[{"white":{"username":"Me"},"black":{"username":"x"},"pgn":"[Event \"w\"]\n\n1. e4 *"},)"
                   R"({"white":{"username":"x"},"black":{"username":"ME"},"pgn":"[Event \"b\"]\n\n1. d4 *"}]})";
      }
    };
  }
};

TEST_F(FetchMessages, LichessFetchFromButtonToLibrary) {
  App app;
  // With no username there is no task, and the card asks for a name.
  EXPECT_TRUE(update(app, FetchLichessGames{}).empty());
  EXPECT_EQ(app.lichess_fetch_status, "Please enter a Lichess username.");
  // A name made only of white space counts as no name, so no fetch starts.
  update(app, LichessUsernameChanged{"  \t"});
  EXPECT_TRUE(update(app, FetchLichessGames{}).empty());
  EXPECT_FALSE(app.lichess_fetching);

  update(app, LichessUsernameChanged{" Me "});
  // Colour index 1 picks Black, as the LichessBlack.pgn file name confirms. The Chess.com card
  // keeps its own colour.
  update(app, LichessColorSelected{1});
  EXPECT_TRUE(app.lichess_color);
  EXPECT_FALSE(app.chesscom_color) << "the cards' colours are independent";
  const Task task = update(app, FetchLichessGames{});
  EXPECT_TRUE(app.lichess_fetching);
  EXPECT_EQ(app.lichess_fetch_status, "Fetching last 1000 games for Me...");
  std::optional<Message> done = run_async(task);
  ASSERT_TRUE(done && std::holds_alternative<LichessGamesFetched>(*done));
  EXPECT_EQ(std::get<LichessGamesFetched>(*done).pgn, fetched);

  // Handling the fetched text saves it, records the file as the database in memory and in
  // settings.json, and returns the task that parses it.
  const Task parse = update(app, std::move(*done));
  EXPECT_FALSE(app.lichess_fetching);
  EXPECT_EQ(app.lichess_fetch_status, "Games fetched successfully! Loading into PGN...");
  EXPECT_EQ(app.pgn_text, fetched);
  EXPECT_EQ(app.panel_tab, PanelTab::Explorer);
  const std::string path = app_data_path("LichessBlack.pgn").string();
  EXPECT_EQ(app.settings_tab.pgn_path_input, path);
  EXPECT_EQ(app.settings_tab.config.pgn_database_path, path);
  EXPECT_EQ(load_settings().pgn_database_path, path) << "written into settings.json";
  EXPECT_EQ(per_user_text("LichessBlack.pgn"), fetched);
  // Running the parse task yields both fetched games.
  EXPECT_EQ(games_of(run_async(parse)).size(), 2u);
}

TEST_F(FetchMessages, FailedFetchesEndTheBusyState) {
  App app;
  // Both cards are marked busy, so the test can show that each failure ends only its own card's
  // busy state.
  app.lichess_fetching = app.chesscom_fetching = true;
  app.panel_tab = PanelTab::DownloadGames;
  // A failed fetch starts no task and leaves the panel on Download Games, so the failure text
  // stays in view.
  EXPECT_TRUE(update(app, LichessGamesFetched{std::nullopt}).empty());
  EXPECT_FALSE(app.lichess_fetching);
  EXPECT_EQ(app.lichess_fetch_status, "Failed to fetch. Check username or internet connection.");
  EXPECT_TRUE(app.chesscom_fetching) << "the other card is unaffected";
  EXPECT_TRUE(update(app, ChessComGamesFetched{std::nullopt}).empty());
  EXPECT_FALSE(app.chesscom_fetching);
  EXPECT_EQ(app.chesscom_fetch_status, "Failed to fetch Chess.com games.");
  EXPECT_EQ(app.panel_tab, PanelTab::DownloadGames);
  EXPECT_TRUE(app.pgn_text.empty());
}

// A new fetch is about itself: the last one's success or failure goes from the card while it runs.
TEST_F(FetchMessages, ANewFetchClearsTheLastResultFromItsCard) {
  // Each case leaves a different last result on the Chess.com card, and then a new fetch must hide
  // it.
  struct Case {
    const char* name;
    std::function<void(App&)> last;
  };
  const Case cases[] = {
      {"games loaded", [](App& app) { run_every_task(app, update(app, FetchChessComGames{})); }},
      {"a failure", [](App& app) { update(app, ChessComGamesFetched{std::nullopt, {FetchFailure::error_status, 404}}); }},
      {"a name missing", [](App& app) {
         // The empty name leaves the missing-name status behind as the last result.
         update(app, ChessComUsernameChanged{""});
         update(app, FetchChessComGames{});
       }},
  };
  for (const Case& c : cases) {
    App app;
    update(app, ChessComUsernameChanged{"me"});
    c.last(app);
    ASSERT_FALSE(app.chesscom_fetch_status.empty()) << c.name;
    // The name is set again because the missing-name case emptied it.
    update(app, ChessComUsernameChanged{"me"});
    const Task task = update(app, FetchChessComGames{});
    EXPECT_FALSE(task.empty()) << c.name;
    const FetchCardView v = chesscom_card_view(app);
    EXPECT_TRUE(v.fetching) << c.name;
    // While fetching, the view shows no status even though the field may still hold the old text,
    // which the failure message prints.
    EXPECT_EQ(v.status, std::nullopt) << c.name << ": " << app.chesscom_fetch_status;
    EXPECT_EQ(v.failure_colour, std::nullopt) << c.name;
    EXPECT_EQ(lichess_card_view(app).status, std::nullopt) << c.name << ": the other card is its own";
  }
  // Lichess's card says what runs in place of the last result.
  App app;
  // A timeout on the Lichess card comes first. The next fetch then shows the fetching text and no
  // failure colour.
  update(app, LichessGamesFetched{std::nullopt, {FetchFailure::timed_out}});
  update(app, LichessUsernameChanged{"Me"});
  update(app, FetchLichessGames{});
  EXPECT_EQ(lichess_card_view(app).status, "Fetching last 1000 games for Me...");
  EXPECT_EQ(lichess_card_view(app).failure_colour, std::nullopt);
}

// Why a fetch gave nothing, on both cards and in the report, in the same words.
TEST(FetchFailureTexts, TheCardsAndTheReportSayWhatHappened) {
  struct Case {
    FetchProblem problem;
    const char* lichess_card;
    const char* chesscom_card;
    const char* report;
  };
  const Case cases[] = {
      {{FetchFailure::timed_out}, "Failed to fetch: Lichess did not answer. Try again later.",
       "Failed to fetch Chess.com games: Chess.com did not answer. Try again later.",
       "Failed to fetch games. Lichess did not answer. Chess.com did not answer. Try again later."},
      {{FetchFailure::too_slow}, "Failed to fetch: Lichess answered too slowly. Try again later.",
       "Failed to fetch Chess.com games: Chess.com answered too slowly. Try again later.",
       "Failed to fetch games. Lichess answered too slowly. Chess.com answered too slowly. Try again later."},
      {{FetchFailure::too_large}, "Failed to fetch: Lichess's answer was too large.",
       "Failed to fetch Chess.com games: Chess.com's answer was too large.",
       "Failed to fetch games. Lichess's answer was too large. Chess.com's answer was too large."},
      {{FetchFailure::redirect_loop}, "Failed to fetch: Lichess redirected the request too many times.",
       "Failed to fetch Chess.com games: Chess.com redirected the request too many times.",
       "Failed to fetch games. Lichess redirected the request too many times. Chess.com redirected the request too "
       "many times."},
      {{FetchFailure::error_status, 302}, "Failed to fetch: Lichess answered 302 Found.",
       "Failed to fetch Chess.com games: Chess.com answered 302 Found.",
       "Failed to fetch games. Lichess answered 302 Found. Chess.com answered 302 Found."},
      {{FetchFailure::not_games}, "Failed to fetch: Lichess's answer could not be read as games. Your saved games are kept.",
       "Failed to fetch Chess.com games: Chess.com's answer could not be read as games. Your saved games are kept.",
       "Failed to fetch games. Lichess's answer could not be read as games. Chess.com's answer could not be read as "
       "games."},
  };
  // Each problem is fed to both cards and then to the report, and all three must describe it in
  // the same words.
  for (const Case& c : cases) {
    App app;
    update(app, LichessGamesFetched{std::nullopt, c.problem});
    update(app, ChessComGamesFetched{std::nullopt, c.problem});
    EXPECT_EQ(app.lichess_fetch_status, c.lichess_card);
    EXPECT_EQ(app.chesscom_fetch_status, c.chesscom_card);
    EXPECT_TRUE(lichess_card_view(app).failure_colour && chesscom_card_view(app).failure_colour) << c.lichess_card;
    // The report is started with both ids before the two answers arrive. Its status joins both
    // services' reasons in one sentence, marked as a failure.
    update(app, Report{report_msg::LichessIdChanged{"me"}});
    update(app, Report{report_msg::ChessComIdChanged{"me"}});
    update(app, Report{report_msg::GenerateReport{}});
    update(app, Report{report_msg::LichessReportReady{std::nullopt, c.problem}});
    update(app, Report{report_msg::ChessComReportReady{std::nullopt, c.problem}});
    EXPECT_EQ(app.report_status, c.report);
    EXPECT_TRUE(app.report_status_failed) << c.report;
  }
}

TEST_F(FetchMessages, ChessComFetchFromButtonToLibrary) {
  App app;
  // With no username there is no task, and the card asks for a name.
  EXPECT_TRUE(update(app, FetchChessComGames{}).empty());
  EXPECT_EQ(app.chesscom_fetch_status, "Please enter a Chess.com username.");
  update(app, ChessComUsernameChanged{"me"});
  update(app, ChessComColorSelected{1});
  const Task task = update(app, FetchChessComGames{});
  EXPECT_TRUE(app.chesscom_fetching);
  std::optional<Message> done = run_async(task);
  ASSERT_TRUE(done && std::holds_alternative<ChessComGamesFetched>(*done));
  // Only the game where "ME" plays Black is kept, as its PGN followed by a blank line.
  EXPECT_EQ(std::get<ChessComGamesFetched>(*done).text, "[Event \"b\"]\n\n1. d4 *\n\n");

  const Task parse = update(app, std::move(*done));
  EXPECT_FALSE(app.chesscom_fetching);
  EXPECT_EQ(app.chesscom_fetch_status, "Chess.com games loaded!");
  EXPECT_EQ(app.panel_tab, PanelTab::Explorer);
  const std::string path = app_data_path("ChessComBlack.dat").string();
  EXPECT_EQ(app.settings_tab.config.pgn_database_path, path);
  EXPECT_EQ(load_settings().pgn_database_path, path);
  const auto games = games_of(run_async(parse));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].moves, std::vector<std::string>{"d4"});
  // The saved file reads back through the game-file task as the same games.
  EXPECT_EQ(games_of(run_async(load_game_file_task(path, GameFileRead::Limited))), games);
}

// Broken answers through the messages the Download Games cards send: a good fetch, then each
// broken answer; the saved games, the library and the database path stay those of the good fetch,
// and the card says why in the error colour.
using BrokenDownloads = BrokenAnswerTest;

TEST_F(BrokenDownloads, LichessKeepsTheSavedGamesAndSaysWhy) {
  // Both themes are tried because the failure colour is worked out from the theme's card
  // background.
  for (BoardTheme board_theme : {BoardTheme::Blue, BoardTheme::BlueDark}) {
    App app;
    app.settings_tab.board_theme = board_theme;
    // A good fetch of five games comes first, so each broken answer can be checked against what it
    // saved.
    const std::string good = won_games("Me", 5);
    answer_with([good](const TestRequest&, TestResponse& res) { res.body = good; });
    update(app, LichessUsernameChanged{"Me"});
    run_every_task(app, update(app, FetchLichessGames{}));
    ASSERT_EQ(app.loaded_games.size(), 5u);
    EXPECT_EQ(app.lichess_fetch_status, "Games fetched successfully! Loading into PGN...");
    EXPECT_FALSE(lichess_card_view(app).failure_colour) << "success is not said in the error colour";
    const std::string saved_path = app_data_path("LichessWhite.pgn").string();
    ASSERT_EQ(per_user_text("LichessWhite.pgn"), good);

    // Each broken answer is served in turn. Its text (says) must appear in the card's status, and
    // the good fetch's file, library and database path must all survive.
    for (const Broken& b : broken_answers()) {
      answer_with(b.answer);
      app.panel_tab = PanelTab::DownloadGames;
      run_every_task(app, update(app, FetchLichessGames{}));
      EXPECT_FALSE(app.lichess_fetching) << b.name;
      EXPECT_EQ(per_user_text("LichessWhite.pgn"), good) << b.name << ": the saved games stay";
      EXPECT_EQ(app.loaded_games.size(), 5u) << b.name << ": the library keeps its games";
      EXPECT_EQ(app.settings_tab.config.pgn_database_path, saved_path) << b.name;
      EXPECT_EQ(app.panel_tab, PanelTab::DownloadGames) << b.name << ": the card that says why stays in view";
      EXPECT_TRUE(app.lichess_fetch_failed) << b.name;
      EXPECT_NE(app.lichess_fetch_status.find(b.says), std::string::npos) << b.name << ": " << app.lichess_fetch_status;
      const AppTheme t = theme(app);
      // The failure colour is error text over the raised card's background, worked out for the
      // same theme.
      EXPECT_EQ(lichess_card_view(app).failure_colour, error_text_on(t, *raised_card_style(t).background)) << b.name;
    }
  }
}

// At the user's own limits: a Lichess answer sent a byte a second ends the download (after the
// low-speed time, half a minute), the card says so in the error colour and the saved games stay.
TEST_F(BrokenDownloads, AByteASecondEndsTheDownloadAtTheUsersOwnLimits) {
  App app;
  const std::string good = won_games("Me", 5);
  answer_with([good](const TestRequest&, TestResponse& res) { res.body = good; });
  update(app, LichessUsernameChanged{"Me"});
  run_every_task(app, update(app, FetchLichessGames{}));
  ASSERT_EQ(per_user_text("LichessWhite.pgn"), good);

  // Default HttpTimeouts take the place of whatever the fixture set, so the low-speed limit is the
  // one a user would get.
  set_default_http_timeouts(HttpTimeouts{});
  answer_with([](const TestRequest&, TestResponse& res) {
    using namespace std::chrono_literals;
    // One byte is sent per second, too slow for the low-speed limit, so the download ends as too
    // slow.
    res.trickle(won_games("Me", 50), 1s);
  });
  run_every_task(app, update(app, FetchLichessGames{}));
  EXPECT_FALSE(app.lichess_fetching);
  EXPECT_EQ(app.lichess_fetch_status, "Failed to fetch: Lichess answered too slowly. Try again later.");
  EXPECT_TRUE(lichess_card_view(app).failure_colour);
  EXPECT_EQ(per_user_text("LichessWhite.pgn"), good);
  EXPECT_EQ(app.loaded_games.size(), 5u);
}

// The loop as the tests run it goes while a download is stalled: its pool, which goes after it,
// waits for the download to give up, and the answer that comes then finds no loop to post into.
TEST_F(BrokenDownloads, TheLoopGoesWhileADownloadIsStalled) {
  App app;
  // The server holds back its answer, so the download stays stalled.
  answer_with(held());
  // The harness is held by a unique_ptr so it can be destroyed while the download is still
  // stalled.
  auto harness = std::make_unique<LoopHarness>(app, /*with_subscriptions=*/false);
  harness->dispatch(LichessUsernameChanged{"Me"});
  harness->dispatch(FetchLichessGames{});
  // The test waits until the server has seen the request, so the download is really under way
  // before the loop goes.
  ASSERT_TRUE(harness->run_until([&] { return !requests().empty(); }));
  // Destroying the harness ends the loop. Its pool then waits for the stalled download to give up.
  harness.reset();
  // The failure came after the loop was gone, so it was never handled: the busy flag stays set and
  // no file was saved.
  EXPECT_TRUE(app.lichess_fetching) << "the download's answer came after the loop had gone";
  EXPECT_FALSE(fs::exists(app_data_path("LichessWhite.pgn")));
}

TEST_F(BrokenDownloads, ChessComKeepsTheSavedGamesAndSaysWhy) {
  App app;
  // The archive list names one month on the same server, and that month holds four games.
  const std::string list = R"({"archives":[")" + server_.base() + R"(/pub/player/Me/games/2024/03"]})";
  answer_with([list](const TestRequest& req, TestResponse& res) {
    res.body = req.path.ends_with("/archives") ? list : chesscom_month(4);
  });
  update(app, ChessComUsernameChanged{"Me"});
  run_every_task(app, update(app, FetchChessComGames{}));
  ASSERT_EQ(app.loaded_games.size(), 4u);
  // The scrambled file from the good fetch is kept, so each broken answer can be shown to leave it
  // byte for byte.
  const auto good = read_scrambled_file(app_data_path("ChessComWhite.dat"));
  ASSERT_TRUE(good);

  // Broken answers for the archive list, and for the month it points at.
  for (bool month : {false, true}) {
    for (const Broken& b : broken_answers()) {
      // When month is true, the archive list is answered well, so the broken answer reaches only
      // the month request.
      answer_with([list, month, answer = b.answer](const TestRequest& req, TestResponse& res) {
        if (month && req.path.ends_with("/archives")) res.body = list;
        else answer(req, res);
      });
      run_every_task(app, update(app, FetchChessComGames{}));
      const std::string where = std::string(month ? "month: " : "archive list: ") + b.name;
      EXPECT_FALSE(app.chesscom_fetching) << where;
      EXPECT_EQ(read_scrambled_file(app_data_path("ChessComWhite.dat")), good) << where;
      EXPECT_EQ(app.loaded_games.size(), 4u) << where;
      EXPECT_TRUE(chesscom_card_view(app).failure_colour) << where;
      EXPECT_NE(app.chesscom_fetch_status.find(b.says), std::string::npos) << where << ": " << app.chesscom_fetch_status;
    }
  }
}

// Games that came but whose file cannot be written (a folder at its place): the library holds
// them, the card says the file could not be saved and why, in the error colour, and stays in view,
// and the database setting keeps the file it named, which does not hold them.
TEST_F(BrokenDownloads, AGameFileThatCannotBeSavedIsSaidOnTheCard) {
  const std::string list = R"({"archives":[")" + server_.base() + R"(/pub/player/Me/games/2024/03"]})";
  const std::string games = won_games("Me", 5);
  answer_with([list, games](const TestRequest& req, TestResponse& res) {
    if (req.path.starts_with("/api/games/user/")) res.body = games;
    else res.body = req.path.ends_with("/archives") ? list : chesscom_month(4);
  });
  // Each card names its save file, how to fetch, where its status lives, its view and card style,
  // how many games it gets and the exact text wanted.
  struct Card {
    const char* file;
    std::function<Task(App&)> fetch;
    std::function<const std::string&(const App&)> status;
    std::function<FetchCardView(const App&)> view;
    std::function<ContainerStyle(const AppTheme&)> card_style;
    std::size_t games;
    std::string says;
  };
  const Card cards[] = {
      {"LichessWhite.pgn",
       [](App& app) {
         update(app, LichessUsernameChanged{"Me"});
         return update(app, FetchLichessGames{});
       },
       [](const App& app) -> const std::string& { return app.lichess_fetch_status; }, lichess_card_view,
       raised_card_style, 5,
       "Games fetched, but LichessWhite.pgn could not be saved: Is a directory. The games are in the library until "
       "the program closes."},
      {"ChessComWhite.dat",
       [](App& app) {
         update(app, ChessComUsernameChanged{"Me"});
         return update(app, FetchChessComGames{});
       },
       [](const App& app) -> const std::string& { return app.chesscom_fetch_status; }, chesscom_card_view,
       green_card_style, 4,
       "Chess.com games loaded, but ChessComWhite.dat could not be saved: Is a directory. The games are in the "
       "library until the program closes."},
  };
  for (const Card& card : cards) {
    for (BoardTheme board_theme : {BoardTheme::Blue, BoardTheme::BlueDark}) {
      SCOPED_TRACE(std::string(card.file) + (board_theme == BoardTheme::Blue ? ", light" : ", dark"));
      // A database path is saved first. The failed save must leave it both in memory and in
      // settings.json.
      PellumarConfig stored = default_settings();
      stored.pgn_database_path = "/home/ana/games/my.pgn";
      ASSERT_TRUE(save_settings(stored).ok());
      App app;
      app.settings_tab.config = stored;
      app.settings_tab.board_theme = board_theme;
      app.panel_tab = PanelTab::DownloadGames;
      // A folder holding a file is put where the save file should go, so writing fails with "Is a
      // directory".
      fs::remove_all(app_data_path(card.file));
      fs::create_directories(app_data_path(card.file) / "inside");
      run_every_task(app, card.fetch(app));
      EXPECT_EQ(app.loaded_games.size(), card.games) << "the library holds them";
      EXPECT_EQ(app.panel_tab, PanelTab::DownloadGames) << "the card that says so stays in view";
      EXPECT_EQ(card.status(app), card.says);
      const AppTheme t = theme(app);
      EXPECT_EQ(card.view(app).failure_colour, error_text_on(t, *card.card_style(t).background));
      EXPECT_EQ(app.settings_tab.config.pgn_database_path, "/home/ana/games/my.pgn");
      EXPECT_EQ(load_settings().pgn_database_path, "/home/ana/games/my.pgn");
      // The folder at the save path is left as it was.
      EXPECT_TRUE(fs::is_directory(app_data_path(card.file) / "inside"));
      // The folder is removed so the next theme and card start clean.
      fs::remove_all(app_data_path(card.file));
    }
  }
}

}  // namespace

namespace {

// The games a file gives when chosen as the PGN database (read as at start-up) and when opened in
// the library, each message handled as the runtime would; `app` ends as the last of them left it.
struct BothReads {
  // The games, the status text and the left-out counts are kept separately from each of the two
  // reads.
  std::vector<PgnGame> database, library;
  std::string database_status, library_status;
  PgnLeftOut database_left_out, library_left_out;
};

// The database read runs first and the library read second, so app is left as the library read
// left it.
BothReads read_both_ways(App& app, const std::string& path) {
  BothReads out;
  std::optional<Message> loaded = run_async(update(app, PgnDatabaseChosen{path}));
  out.database = games_of(loaded);
  // A read that gave no message is not handled, so app keeps what it had.
  if (loaded) (void)update(app, std::move(*loaded));
  out.database_status = app.status_text;
  out.database_left_out = app.loaded_games_left_out;
  loaded = run_async(update(app, PgnFileChosen{path}));
  out.library = games_of(loaded);
  if (loaded) (void)update(app, std::move(*loaded));
  out.library_status = app.status_text;
  out.library_left_out = app.loaded_games_left_out;
  return out;
}

TEST(LibraryMessages, DatabaseAndLibraryReadAFileAlike) {
  // A Latin-1 collection: both reads keep the game and read its names as Latin-1.
  App app;
  const BothReads latin1 = read_both_ways(app, std::string(TALVORIC_FIXTURES) + "/pgn/latin1.pgn");
  ASSERT_EQ(latin1.database.size(), 1u);
  EXPECT_EQ(latin1.database[0].white, "M\xC3\xBCller");
  EXPECT_EQ(latin1.database[0].moves, (std::vector<std::string>{"e4", "e5"}));
  // The library read gives the same games as the database read.
  EXPECT_EQ(latin1.library, latin1.database);
  EXPECT_EQ(latin1.database_status, "");

  // A collection with a game set up from a position: both reads leave it out and say so.
  const BothReads old = read_both_ways(app, std::string(TALVORIC_FIXTURES) + "/pgn/old_collection.pgn");
  EXPECT_EQ(old.database.size(), 3u);
  EXPECT_EQ(old.library, old.database);
  // A count of 1 in the first field records the one game left out, the one set up from a position.
  EXPECT_EQ(old.database_left_out, (PgnLeftOut{1, 0}));
  EXPECT_EQ(old.library_left_out, (PgnLeftOut{1, 0}));
  // The next collection read says only what it left out itself.
  (void)read_both_ways(app, std::string(TALVORIC_FIXTURES) + "/pgn/latin1.pgn");
  EXPECT_EQ(app.loaded_games_left_out, PgnLeftOut{});
}

TEST(LibraryMessages, Utf16FileSaysWhyItHasNoGames) {
  std::string utf16 = "\xFF\xFE";
  // Each character of the fetched text is followed by a zero byte, after the two leading bytes,
  // giving the UTF-16 form named in the test.
  for (char c : std::string_view(fetched)) utf16 += std::string{c, '\0'};
  const fs::path path = scratch_path("library", "utf16.pgn");
  std::ofstream(path, std::ios::binary) << utf16;
  for (Language lang : {Language::English, Language::Spanish, Language::Chinese}) {
    App app;
    app.ui_lang = lang;
    // The ASSERT below treats a tr result equal to its key as a missing translation.
    const std::string why = tr(lang, "games_file_utf16");
    ASSERT_NE(why, "games_file_utf16") << "the text is translated";
    const BothReads both = read_both_ways(app, path.string());
    EXPECT_TRUE(both.database.empty());
    EXPECT_TRUE(both.library.empty());
    EXPECT_EQ(both.database_status, why);
    EXPECT_EQ(both.library_status, why);
    // The next file that reads well takes the words away; a status of something else stays.
    const fs::path good = scratch_path("library", "good.pgn");
    std::ofstream(good, std::ios::binary) << fetched;
    EXPECT_EQ(read_both_ways(app, good.string()).database_status, "");
    app.status_text = "Correct!";
    EXPECT_EQ(read_both_ways(app, good.string()).database_status, "Correct!");
  }
}

// Runs what `task` runs off the UI thread, as the given user when one is given (root reads every
// file, so a file it may not read is tried as nobody), and gives the first GamesLoaded or
// PgnFileChosen it ends in.
std::optional<Message> run_file_reads(const Task& task, std::optional<uid_t> as = std::nullopt) {
  // Each Async effect runs in turn. The first one ending in GamesLoaded or PgnFileChosen is
  // returned, and any other message moves on to the next effect.
  for (const auto& effect : task.effects)
    if (const auto* async = std::get_if<Task::Async>(&effect)) {
      // seteuid changes only the effective user. If it fails, nothing is run and nullopt is
      // returned.
      if (as && ::seteuid(*as) != 0) return std::nullopt;
      std::optional<Message> m = async->run();
      // The effective user goes back to root once the read is done, so the rest of the test runs
      // as before.
      if (as) EXPECT_EQ(::seteuid(0), 0);
      if (m && (std::holds_alternative<GamesLoaded>(*m) || std::holds_alternative<PgnFileChosen>(*m))) return m;
    }
  return std::nullopt;
}

// A PGN database that cannot be opened says why, on the library card and on the status line in the
// error colour: at the start, from the settings page, and for Library -> Open File (which leaves the
// library as it was).
TEST(LibraryMessages, AGameFileThatCannotBeOpenedSaysWhy) {
  const ScratchFolder scratch("unopenable");
  // Each link points at its own name, so opening it loops.
  fs::create_symlink("loop.pgn", scratch.path / "loop.pgn");
  fs::create_symlink("loop.dat", scratch.path / "loop.dat");
  write_file(scratch.path / "locked.pgn", fetched);
  ::chmod((scratch.path / "locked.pgn").c_str(), 0);
  ::chmod(scratch.path.c_str(), 0755);
  const ::mode_t fifo_mode = 0600;
  ASSERT_EQ(::mkfifo((scratch.path / "games.fifo").c_str(), fifo_mode), 0);
  // Root can read a file with mode 0, so when running as root the no-permission case reads as uid
  // 65534. Otherwise the current user reads it.
  const std::optional<uid_t> as_nobody = ::geteuid() == 0 ? std::optional<uid_t>(65534) : std::nullopt;
  struct Case {
    const char* name;
    fs::path path;
    const char* key;
    std::optional<uid_t> as;
  };
  const Case cases[] = {
      {"a loop of links", scratch.path / "loop.pgn", "games_file_link_loop", std::nullopt},
      {"a scrambled file in a loop of links", scratch.path / "loop.dat", "games_file_link_loop", std::nullopt},
      {"no permission", scratch.path / "locked.pgn", "games_file_no_access", as_nobody},
      {"a FIFO", scratch.path / "games.fifo", "games_file_not_a_file", std::nullopt},
      {"a device", "/dev/zero", "games_file_not_a_file", std::nullopt},
  };
  const fs::path good = scratch.path / "good.pgn";
  write_file(good, fetched);
  // Every case is tried in two languages and in three ways: at start-up, from the settings page
  // and through Library -> Open File.
  for (Language lang : {Language::English, Language::Chinese})
    for (const Case& c : cases)
      for (const char* how : {"at the start", "from the settings page", "Library -> Open File"}) {
        SCOPED_TRACE(std::string(c.name) + ", " + how);
        App app;
        app.ui_lang = lang;
        const std::string why = tr(lang, c.key);
        ASSERT_NE(why, c.key) << "the text is translated";
        // The expected colour is error text over the theme's plain background, where the status
        // line is drawn.
        const Rgba error = error_text_on(theme(app), theme(app).background);
        if (std::string_view(how) == "Library -> Open File") {
          // The library is first given two games, so the failed open can be seen to leave them.
          app.loaded_games = parse_pgn_games(fetched);
          std::optional<Message> read = run_file_reads(update(app, PgnFileChosen{c.path.string()}), c.as);
          ASSERT_TRUE(read) << "the read says why it gave nothing";
          update(app, std::move(*read));
          EXPECT_EQ(app.status_text, why);
          EXPECT_EQ(board_view(app, theme(app), 60).status_colour, error);
          EXPECT_EQ(app.loaded_games.size(), 2u) << "the library is as it was";
          continue;
        }
        app.settings_tab.config.pgn_database_path = c.path.string();
        // Start-up reads the database path from the settings, while the settings page sends the
        // chosen path. Both must report the same reason.
        const Task task = std::string_view(how) == "at the start" ? update(app, Startup{})
                                                                  : update(app, PgnDatabaseChosen{c.path.string()});
        std::optional<Message> loaded = run_file_reads(task, c.as);
        ASSERT_TRUE(loaded);
        update(app, std::move(*loaded));
        EXPECT_EQ(app.status_text, why);
        EXPECT_EQ(board_view(app, theme(app), 60).status_colour, error);
        const LibraryCardView card = library_card_view(app, "2026-12-17");
        // The library card repeats the reason after a warning sign and shows zero games loaded.
        EXPECT_EQ(card.left_out, "⚠ " + why) << "the card says it too";
        EXPECT_EQ(card.loaded, "📊 Loaded Games: 0");
        // A file that reads takes the words away.
        std::optional<Message> next = run_file_reads(update(app, PgnDatabaseChosen{good.string()}));
        ASSERT_TRUE(next);
        update(app, std::move(*next));
        EXPECT_EQ(app.status_text, "");
        EXPECT_EQ(library_card_view(app, "2026-12-17").left_out, std::nullopt);
      }
}

TEST(LibraryMessages, AFifoAsTheDatabaseSaysWhyItHasNoGames) {
  // Opened for reading, a FIFO would hold the reader's thread until a writer came, and the exit with it.
  const fs::path fifo = scratch_path("library", "games.fifo");
  // A FIFO left over from an earlier run is removed, because mkfifo fails on a path that already
  // exists.
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (Language lang : {Language::English, Language::Spanish, Language::Chinese}) {
    App app;
    app.ui_lang = lang;
    const std::string why = tr(lang, "games_file_not_a_file");
    ASSERT_NE(why, "games_file_not_a_file") << "the text is translated";
    // The read must end with no games and the not-a-file reason, rather than waiting for a writer.
    std::optional<Message> loaded = run_async(update(app, PgnDatabaseChosen{fifo.string()}));
    EXPECT_TRUE(games_of(loaded).empty());
    if (loaded) (void)update(app, std::move(*loaded));
    EXPECT_EQ(app.status_text, why);
    EXPECT_EQ(library_card_view(app, "2026-12-17").left_out, "⚠ " + why) << "the card says it too";
    // A file that reads well takes the words away from both.
    const fs::path good = scratch_path("library", "good.pgn");
    std::ofstream(good, std::ios::binary) << fetched;
    loaded = run_async(update(app, PgnDatabaseChosen{good.string()}));
    if (loaded) (void)update(app, std::move(*loaded));
    EXPECT_EQ(app.status_text, "");
    EXPECT_EQ(library_card_view(app, "2026-12-17").left_out, std::nullopt);
  }
  // The FIFO is removed, so later runs and tests find the path free.
  fs::remove(fifo);
}

}  // namespace
