// Per-user files that exist but cannot be read: the start survives them and says so where the user
// looks, no write replaces one without keeping it beside, writes go through links, and a write
// that fails says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/board/board_view.h"
#include "app/boot.h"
#include "app/dispatcher_tasks.h"
#include "app/downloads/puzzle_db_prompt_view.h"
#include "app/pages/settings_page_view.h"
#include "app/puzzles/puzzle_status_line.h"
#include "app/report/report_overlay_view.h"
#include "app/shell/contrast.h"
#include "app/shell/styles.h"
#include "app/shell/theme.h"
#include "app/side/reference_db_view.h"
#include "app/shell/file_problems.h"
#include "app/shell/installer_view.h"
#include "app/shell/screen_choice.h"
#include "app/task_support.h"
#include "app/update.h"
#include "services/engine/system_engine.h"
#include "services/explorer/explorer_cache.h"
#include "services/i18n/lang.h"
#include "services/puzzles/favorites_db.h"
#include "services/puzzles/puzzle_file_check.h"
#include "services/settings/settings.h"
#include "support/special_nodes.h"
#include "support/test_files.h"

namespace fs = std::filesystem;
using namespace msg;

namespace {

// Runs a task's one asynchronous effect here and gives its message.
Message run_only_effect(const Task& task) {
  EXPECT_EQ(task.effects.size(), 1u);
  const auto* async = task.effects.empty() ? nullptr : std::get_if<Task::Async>(&task.effects[0]);
  if (!async) return ExplorerSaved{};
  std::optional<Message> message = async->run();
  EXPECT_TRUE(message);
  return message ? std::move(*message) : Message{ExplorerSaved{}};
}

// boot, with the puzzle file looked for at `path` (the process's settings hold another).
App boot_with_puzzle_location(const fs::path& path) {
  App app = boot(false);
  app.puzzle_db_path = path.string();
  app.puzzle_db_problem = puzzle_db_problem_at(path);
  return app;
}

// The user's file with one slip: a comma after the last entry. It names a database and a theme.
std::string users_file_with_a_trailing_comma() {
  PellumarConfig mine = default_settings();
  mine.pgn_database_path = "/home/ana/games/my.pgn";
  mine.board_theme = BoardTheme::BlueDark;
  mine.export_pgs = 12;
  std::string text = write_settings_text(mine);
  text.insert(text.rfind('"') + 1, ",");
  return text;
}

// A clean per-user folder holding `bytes` as settings.json (and no cache file).
void start_with_settings(const std::string& bytes) {
  fs::remove_all(settings_path().parent_path());
  fs::create_directories(settings_path().parent_path());
  write_file(settings_path(), bytes);
}

std::vector<std::string> kept_copies() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(settings_path().parent_path()))
    if (entry.path().filename().string().rfind("settings.json.unreadable", 0) == 0)
      names.push_back(entry.path().filename().string());
  return names;
}

// Stands for a machine whose package manager installed the engine at `place`.
struct SystemEngineAt {
  SystemEngineLocations saved = system_engine_locations();
  explicit SystemEngineAt(std::string place) {
    set_system_engine_locations({.program = "stockfish", .fixed = {std::move(place)}, .search_path = false});
  }
  ~SystemEngineAt() { set_system_engine_locations(saved); }
};

}  // namespace

// Each way a settings.json can fail to read: the program starts with the defaults, the installer
// screen (the engine path is unknown) and the status line say which file and why, and the file is
// left as it is.
TEST(UnreadableSettings, TheStartSaysWhyOnTheInstallerAndTheStatusLine) {
  struct Case {
    const char* name;
    std::string bytes;
    unsigned mode;
    std::string why_start;
  };
  const std::string comma = users_file_with_a_trailing_comma();
  const long last_line = 1 + std::count(comma.begin(), comma.end(), '\n');
  const Case cases[] = {
      {"a trailing comma", comma, 0644, "line " + std::to_string(last_line) + ", column 1: syntax error"},
      {"a wrong type", "{\"engine_path\": 5}", 0644, "\"engine_path\" has a value it cannot take"},
      {"bytes that are no text", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 0644, "line 1, column 1: syntax error"},
      {"no read permission", comma, 0200, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mode == 0200 && geteuid() == 0) continue;  // root reads every file
    start_with_settings(c.bytes);
    chmod(settings_path().c_str(), c.mode);
    const App app = boot(true);
    ASSERT_TRUE(app.file_problems.settings);
    EXPECT_EQ(app.file_problems.settings->rfind(c.why_start, 0), 0u) << *app.file_problems.settings;
    EXPECT_EQ(app.settings_tab.config, default_settings());
    EXPECT_EQ(choose_screen(app), Screen::EngineInstaller);
    const std::string said = "settings.json could not be read: " + *app.file_problems.settings +
                             "\nThe default settings are in use. Your file is kept beside it before anything replaces it.";
    EXPECT_EQ(installer_view(app).file_problem_text, said);
    EXPECT_EQ(app.status_text, said);
    EXPECT_TRUE(status_shows_file_problems(app));
    chmod(settings_path().c_str(), 0644);
    EXPECT_EQ(read_text(settings_path()), c.bytes);
    EXPECT_TRUE(kept_copies().empty());
  }
}

TEST(UnreadableSettings, TheWordsFollowTheLanguageAndGoWhenTheStatusLineChanges) {
  start_with_settings(users_file_with_a_trailing_comma());
  App app = boot(true);
  app.ui_lang = Language::Chinese;
  const auto text = installer_view(app).file_problem_text;
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("无法读取 settings.json： line ", 0), 0u) << *text;
  // A language change carries the status line over.
  app.ui_lang = Language::English;
  update(app, SettingsLoaded{[] {
                               PellumarConfig c = default_settings();
                               c.lang = Language::Chinese;
                               return c;
                             }(),
                             0});
  EXPECT_TRUE(status_shows_file_problems(app));
  EXPECT_EQ(app.status_text.rfind("无法读取 settings.json", 0), 0u) << app.status_text;
  // Another status text takes its place; the installer screen still says it.
  app.status_text = "Correct!";
  EXPECT_FALSE(status_shows_file_problems(app));
  EXPECT_TRUE(installer_view(app).file_problem_text);
}

// Every write of settings.json after such a start keeps the user's file beside it first, and the
// window names the copy; the window size at exit writes nothing over it.
TEST(UnreadableSettings, EveryWriteKeepsTheUsersFileAndTheWindowNamesTheCopy) {
  const std::string engine = fake_engine("deaf.sh");
  const std::string users = users_file_with_a_trailing_comma();
  struct Case {
    const char* name;
    std::function<void(App&)> act;
    bool writes;
  };
  const Case cases[] = {
      {"the installer's button", [&](App& app) { update(app, EngineInstaller{installer_msg::InstallPressed{}}); }, true},
      {"an engine file chosen", [&](App& app) { update(app, EngineFileChosen{engine}); }, true},
      {"settings Save", [&](App& app) { update(app, SettingsPage{settings_msg::SaveSettings{}}); }, true},
      {"an opening book chosen", [&](App& app) { update(app, BookFileChosen{std::string("bin/gnuchess.bin")}); }, true},
      {"fetched games", [&](App& app) { update(app, LichessGamesFetched{std::string("[Event \"x\"]\n\n1. e4 *\n")}); }, true},
      {"the window size at exit", [&](App& app) { update(app, SaveAndExit{true}); }, false},
  };
  SystemEngineAt installed(engine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_with_settings(users);
    App app = boot(true);
    c.act(app);
    if (!c.writes) {
      EXPECT_EQ(read_text(settings_path()), users);
      EXPECT_TRUE(kept_copies().empty());
      EXPECT_FALSE(app.file_problems.settings_kept_as);
      continue;
    }
    ASSERT_EQ(kept_copies(), std::vector<std::string>{"settings.json.unreadable"});
    EXPECT_EQ(per_user_text("settings.json.unreadable"), users);
    EXPECT_TRUE(parse_settings_text(read_text(settings_path()))) << "the new file reads";
    EXPECT_EQ(app.file_problems.settings_kept_as, "settings.json.unreadable");
    const std::string kept_line = "Your file is kept as settings.json.unreadable";
    EXPECT_NE(app.status_text.find(kept_line), std::string::npos) << app.status_text;
    EXPECT_TRUE(status_shows_file_problems(app));
    EXPECT_NE(installer_view(app).file_problem_text.value_or("").find(kept_line), std::string::npos);
    // The next writes find a file that reads: no more copies.
    update(app, SaveAndExit{false});
    EXPECT_EQ(kept_copies().size(), 1u);
  }
}

// Something at the path that cannot be kept (a folder): no write replaces it, and the window says
// the settings could not be saved, and why.
TEST(UnreadableSettings, WhatCannotBeKeptIsNotReplacedAndTheWindowSaysSo) {
  fs::remove_all(settings_path().parent_path());
  fs::create_directories(settings_path() / "inside");
  SystemEngineAt installed(fake_engine("deaf.sh"));
  App app = boot(true);
  update(app, EngineInstaller{installer_msg::InstallPressed{}});
  EXPECT_TRUE(fs::is_directory(settings_path() / "inside"));
  EXPECT_TRUE(kept_copies().empty());
  EXPECT_EQ(app.file_problems.settings_not_kept, "Is a directory");
  EXPECT_EQ(app.status_text, "settings.json could not be read: Is a directory\nCould not save the settings. Is a directory");
  EXPECT_TRUE(status_shows_file_problems(app));
  fs::remove_all(settings_path().parent_path());
}

// A broken explorer cache: the start survives it and says so, also where the answers are shown; the
// first save keeps it beside itself, then saves answer again, and the window names the copy.
TEST(UnreadableExplorerCache, TheStartSaysSoAndTheFirstSaveKeepsTheFile) {
  start_with_settings(write_settings_text(default_settings()));
  ExplorerCache many;
  for (int i = 0; i < 500; ++i) many.emplace("fen " + std::to_string(i), LichessBookResponse{});
  const std::string cut = serialize_explorer_cache(many).substr(0, 5000);
  write_file(explorer_cache_path(), cut);
  App app = boot(true);
  EXPECT_TRUE(app.explorer_cache.empty());
  ASSERT_TRUE(app.file_problems.explorer_cache);
  EXPECT_FALSE(app.file_problems.settings);
  EXPECT_EQ(app.status_text.rfind("megadatabase.json could not be read: line 1, column ", 0), 0u) << app.status_text;
  EXPECT_NE(app.status_text.find("\nYour file is kept beside it before the next explorer answer is saved."), std::string::npos);
  EXPECT_TRUE(status_shows_file_problems(app));
  app.status_text = "another mode's text";
  EXPECT_EQ(reference_db_view(app).explorer_problem.value_or("").rfind("megadatabase.json could not be read: ", 0), 0u);

  update(app, run_only_effect(store_explorer_answer_task("new", LichessBookResponse{})));
  EXPECT_EQ(per_user_text("megadatabase.json.unreadable"), cut);
  EXPECT_EQ(deserialize_explorer_cache(read_text(explorer_cache_path())), (ExplorerCache{{"new", LichessBookResponse{}}}));
  EXPECT_EQ(app.file_problems.explorer_cache_kept_as, "megadatabase.json.unreadable");
  const std::string kept_line = "Your file is kept as megadatabase.json.unreadable";
  EXPECT_NE(app.status_text.find(kept_line), std::string::npos) << app.status_text;
  EXPECT_TRUE(status_shows_file_problems(app));
  EXPECT_NE(reference_db_view(app).explorer_problem.value_or("").find(kept_line), std::string::npos);
  // Once: the next answers go into the new file, and no second copy is made.
  store_explorer_answers({{"newer", LichessBookResponse{}}});
  EXPECT_EQ(deserialize_explorer_cache(read_text(explorer_cache_path()))->size(), 2u);
  std::size_t copies = 0;
  for (const auto& entry : fs::directory_iterator(explorer_cache_path().parent_path()))
    copies += entry.path().filename().string().rfind("megadatabase.json.unreadable", 0) == 0;
  EXPECT_EQ(copies, 1u);
}

// A save of explorer answers that writes nothing is said on the status line and where the answers
// are shown, with the system's words; the next save that writes ends it.
TEST(UnreadableExplorerCache, AFailedSaveIsSaidUntilASaveWrites) {
  start_with_settings(write_settings_text(default_settings()));
  App app = boot(true);
  ASSERT_FALSE(app.file_problems.explorer_cache);
  const fs::path folder = explorer_cache_path().parent_path();
  // The per-user folder gone and a file in its place: the write cannot be made there.
  fs::remove_all(folder);
  write_file(folder, "x");
  update(app, run_only_effect(store_explorer_answer_task("fen", LichessBookResponse{})));
  EXPECT_EQ(app.file_problems.explorer_save_failed, "Not a directory");
  EXPECT_EQ(app.status_text, "Explorer answers could not be saved: Not a directory");
  EXPECT_TRUE(status_shows_file_problems(app));
  app.mode = AppMode::Training;
  EXPECT_EQ(reference_db_view(app).explorer_problem, "Explorer answers could not be saved: Not a directory");
  fs::remove(folder);
  fs::create_directories(folder);
  update(app, run_only_effect(store_explorer_answer_task("fen", LichessBookResponse{})));
  EXPECT_FALSE(app.file_problems.explorer_save_failed);
  EXPECT_FALSE(reference_db_view(app).explorer_problem);
  EXPECT_FALSE(status_shows_file_problems(app));
  EXPECT_EQ(deserialize_explorer_cache(read_text(explorer_cache_path()))->count("fen"), 1u);
}

// In every mode a failed save of explorer answers is said on the status line in the error colour
// and in the Reference DB panel.
TEST(UnreadableExplorerCache, AFailedSaveIsSaidInEveryMode) {
  const fs::path folder = explorer_cache_path().parent_path();
  for (const AppMode mode : {AppMode::Puzzle, AppMode::Classroom, AppMode::Engine, AppMode::Training, AppMode::Course}) {
    SCOPED_TRACE(static_cast<int>(mode));
    start_with_settings(write_settings_text(default_settings()));
    App app = boot(true);
    app.mode = mode;
    fs::remove_all(folder);
    write_file(folder, "x");  // a file where the per-user folder should be
    update(app, run_only_effect(store_explorer_answer_task("fen", LichessBookResponse{})));
    fs::remove(folder);
    const std::string said = "Explorer answers could not be saved: Not a directory";
    EXPECT_EQ(app.status_text, said);
    EXPECT_EQ(board_view(app, theme(app), 40).status_colour, error_text_on(theme(app), theme(app).background));
    EXPECT_EQ(reference_db_view(app).explorer_problem, said);
  }
  fs::create_directories(folder);
}

// player_ids.txt that cannot be read: the report screen says why where the ids are shown, Save IDs
// keeps the file beside itself first, and the new file reads next time whatever the old mode was.
TEST(UnreadablePlayerIds, TheReportSaysWhyAndSaveIdsKeepsTheFile) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string why;
    bool kept;
  };
  const std::string not_text("lich\xff\xfe,chess\x80", 12);
  const Case cases[] = {
      {"bytes that are no text", [&](const fs::path& p) { write_file(p, not_text); }, "the file is not UTF-8 text", true},
      {"no read permission",
       [](const fs::path& p) {
         write_file(p, "mine,also_mine");
         chmod(p.c_str(), 0);
       },
       "Permission denied", true},
      {"one id written by hand", [](const fs::path& p) { write_file(p, "mine"); },
       "the file does not hold two IDs separated by one comma", true},
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "Is a directory", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.why == "Permission denied" && geteuid() == 0) continue;  // root reads every file
    start_with_settings(write_settings_text(default_settings()));
    const fs::path path = app_data_path("player_ids.txt");
    c.make(path);
    App app = boot(true);
    EXPECT_EQ(app.file_problems.player_ids, c.why);
    EXPECT_EQ(app.lichess_id, "");
    // A folder cannot be kept beside itself, so no save replaces it: the words say so.
    EXPECT_EQ(report_overlay_view(app).ids_problem,
              "player_ids.txt could not be read: " + c.why +
                  (c.kept ? "\nThe IDs start empty. Save IDs keeps your file beside it before replacing it."
                          : "\nThe IDs start empty, and Save IDs writes nothing there: remove it, or make it a file, to save them."));
    EXPECT_FALSE(file_problems_text(app.file_problems, Language::English).find("player_ids") != std::string::npos)
        << "said on the report screen, not over the board";
    app.lichess_id = "kestrel";
    app.chesscom_id = "Kestrel_C";
    update(app, Report{report_msg::SaveIds{}});
    if (!c.kept) {
      EXPECT_EQ(app.report_status, "Failed to save IDs: " + c.why);
      EXPECT_TRUE(report_overlay_view(app).failed);
      EXPECT_TRUE(fs::is_directory(path / "inside"));
      EXPECT_NE(report_overlay_view(app).ids_problem, "");
      // Taken away: the next Save IDs writes, and the words about it go.
      fs::remove_all(path);
      update(app, Report{report_msg::SaveIds{}});
      EXPECT_EQ(app.report_status, "IDs Saved Successfully!");
      EXPECT_EQ(report_overlay_view(app).ids_problem, "");
      EXPECT_EQ(per_user_text("player_ids.txt"), "kestrel,Kestrel_C");
      continue;
    }
    EXPECT_EQ(app.report_status, "IDs Saved Successfully!");
    EXPECT_FALSE(report_overlay_view(app).failed);
    EXPECT_EQ(report_overlay_view(app).ids_problem,
              "player_ids.txt could not be read: " + c.why + "\nYour file is kept as player_ids.txt.unreadable");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0600, 0600u) << "the new file reads next time";
    EXPECT_EQ(per_user_text("player_ids.txt"), "kestrel,Kestrel_C");
    chmod(app_data_path("player_ids.txt.unreadable").c_str(), 0600);
    const std::string old = c.why == "Permission denied" ? "mine,also_mine" : c.why == "the file is not UTF-8 text" ? not_text : "mine";
    EXPECT_EQ(read_text(app_data_path("player_ids.txt.unreadable")), old);
    const App next = boot(true);
    EXPECT_EQ(next.lichess_id, "kestrel");
    EXPECT_FALSE(next.file_problems.player_ids);
  }
}

// A mode-000 file that root can read still becomes one its owner can read and write.
TEST(UnreadablePlayerIds, AFileWithoutPermissionsIsWrittenReadable) {
  start_with_settings(write_settings_text(default_settings()));
  const fs::path path = app_data_path("player_ids.txt");
  write_file(path, "a,b");
  chmod(path.c_str(), 0);
  App app = boot(true);
  app.lichess_id = "c";
  update(app, Report{report_msg::SaveIds{}});
  EXPECT_EQ(app.report_status, "IDs Saved Successfully!");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// An empty plm.db gets the favourites table and a Fav works; one that is not a database is said
// at start in the error colour, a Fav says why in the error colour, and the file stays as it was.
TEST(UnreadableFavourites, AnEmptyDatabaseWorksAndANonDatabaseSaysWhy) {
  start_with_settings(write_settings_text(default_settings()));
  const fs::path path = app_data_path("plm.db");
  Puzzle puzzle;
  puzzle.puzzle_id = "fav-empty-db";
  puzzle.fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  puzzle.moves = "e2e4 e7e5";

  write_file(path, "");
  App app = boot(true);
  EXPECT_FALSE(app.file_problems.favorites);
  app.puzzle_list = {puzzle};
  update(app, ToggleFavorite{});
  EXPECT_TRUE(app.puzzle_is_favorite);
  EXPECT_TRUE(is_favorite_puzzle(puzzle.puzzle_id));

  const std::string not_a_database(8192, 'x');
  write_file(path, not_a_database);
  app = boot(true);
  EXPECT_EQ(app.file_problems.favorites, "file is not a database");
  EXPECT_NE(app.status_text.find("plm.db could not be read: file is not a database\nFavourites cannot be saved until the file is put right or removed."),
            std::string::npos) << app.status_text;
  EXPECT_TRUE(board_view(app, theme(app), 40).status_colour);
  app.puzzle_list = {puzzle};
  testing::internal::CaptureStderr();
  update(app, ToggleFavorite{});
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(app.status_text, "Error saving new favorite: file is not a database");
  EXPECT_TRUE(status_line_says_failure(app));
  EXPECT_EQ(board_view(app, theme(app), 40).status_colour, error_text_on(theme(app), theme(app).background));
  EXPECT_EQ(read_text(path), not_a_database);
  fs::remove(path);
}

// A plm.db that is no database taken away: the next Fav works, and what said the file could not hold
// the favourites goes (the words of the start, or of the Fav that failed), giving the puzzle's
// prompt back.
TEST(UnreadableFavourites, TheWordsGoOnceAFavIsTaken) {
  Puzzle puzzle;
  puzzle.puzzle_id = "fav-again";
  puzzle.fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  puzzle.moves = "e2e4 e7e5";
  for (const bool failed_first : {false, true}) {
    SCOPED_TRACE(failed_first ? "after a failed Fav" : "the start's words");
    start_with_settings(write_settings_text(default_settings()));
    const fs::path path = app_data_path("plm.db");
    write_file(path, std::string(8192, 'x'));
    App app = boot(true);
    ASSERT_TRUE(app.file_problems.favorites);
    app.puzzle_list = {puzzle};
    app.puzzle_status = 0;
    if (failed_first) {
      testing::internal::CaptureStderr();
      update(app, ToggleFavorite{});
      testing::internal::GetCapturedStderr();
      ASSERT_TRUE(status_line_says_failure(app));
    } else {
      ASSERT_TRUE(status_shows_file_problems(app));
    }
    fs::remove(path);
    update(app, ToggleFavorite{});
    EXPECT_TRUE(app.puzzle_is_favorite);
    EXPECT_FALSE(app.file_problems.favorites);
    EXPECT_EQ(app.status_text, "White to move");
    EXPECT_FALSE(board_view(app, theme(app), 40).status_colour);
  }
  fs::remove(app_data_path("plm.db"));
}

// settings.json and megadatabase.json kept as links (a dotfiles folder): writes go through them,
// and the links stay.
TEST(LinkedUserFiles, WritesGoThroughTheLinks) {
  start_with_settings("");
  fs::remove(settings_path());
  const fs::path dotfiles = test_home() / "dotfiles";
  fs::remove_all(dotfiles);
  fs::create_directories(dotfiles);
  write_file(dotfiles / "settings.json", write_settings_text(default_settings()));
  write_file(dotfiles / "megadatabase.json", "{}");
  fs::create_symlink(dotfiles / "settings.json", settings_path());
  fs::create_symlink(dotfiles / "megadatabase.json", explorer_cache_path());
  App app = boot(true);
  app.settings_tab.export_pages_input = "7";
  update(app, SettingsPage{settings_msg::SaveSettings{}});
  EXPECT_EQ(app.settings_tab.settings_status, "Settings saved.");
  store_explorer_answers({{"fen", LichessBookResponse{}}});
  EXPECT_TRUE(fs::is_symlink(settings_path()));
  EXPECT_TRUE(fs::is_symlink(explorer_cache_path()));
  EXPECT_EQ(parse_settings_text(read_text(dotfiles / "settings.json"))->export_pgs, 7);
  EXPECT_EQ(deserialize_explorer_cache(read_text(dotfiles / "megadatabase.json"))->count("fen"), 1u);
  fs::remove(settings_path());
  fs::remove(explorer_cache_path());
  fs::remove_all(dotfiles);
}

// settings.json, megadatabase.json and player_ids.txt kept as links to a device or a FIFO (a link
// to /dev/null to keep nothing): the start says each is no regular file, no write replaces the
// node or keeps a second name for it, and every save says why, in the error colour.
TEST(LinkedUserFiles, ALinkToADeviceOrAFifoIsNeverWrittenNorKept) {
  struct Kind {
    const char* name;
    std::function<bool(const fs::path&)> make;
  };
  const Kind kinds[] = {
      {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
      // As /dev/null, made in the test's folder (only root may make one).
      {"a device", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
  };
  const char* names[] = {"settings.json", "megadatabase.json", "player_ids.txt"};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    start_with_settings("");
    fs::remove(settings_path());
    const fs::path nodes = test_home() / "nodes";
    fs::remove_all(nodes);
    fs::create_directories(nodes);
    if (!kind.make(nodes / "null")) {
      std::printf("skipped %s: cannot be made here\n", kind.name);
      continue;
    }
    struct stat before {};
    ::lstat((nodes / "null").c_str(), &before);
    for (const char* name : names) fs::create_symlink(nodes / "null", app_data_path(name));
    const auto entries = [](const fs::path& dir) {
      std::set<std::string> found;
      for (const auto& e : fs::directory_iterator(dir)) found.insert(e.path().filename().string());
      return found;
    };
    const std::set<std::string> data_before = entries(settings_path().parent_path());

    App app = boot(true);
    EXPECT_EQ(app.file_problems.settings, "not a regular file");
    EXPECT_EQ(app.file_problems.explorer_cache, "not a regular file");
    EXPECT_EQ(app.file_problems.player_ids, "not a regular file");
    // Nothing promises a copy that will not be made.
    const std::string said = file_problems_text(app.file_problems, Language::English) + "\n" +
                             player_ids_problem_text(app.file_problems, Language::English);
    for (const char* key : {"settings_defaults_not_saved", "explorer_cache_not_saved", "player_ids_not_saved"})
      EXPECT_NE(said.find(tr(Language::English, key)), std::string::npos) << key << " in " << said;
    EXPECT_EQ(said.find("kept"), std::string::npos) << said;

    update(app, SettingsPage{settings_msg::SaveSettings{}});
    EXPECT_EQ(app.settings_tab.settings_status, "Could not save the settings. not a regular file");
    const AppTheme page = app_theme_for(app.settings_tab.board_theme);
    EXPECT_EQ(settings_page_view(app.settings_tab).status_colour, error_text_on(page, page.background));
    EXPECT_NE(app.status_text.find("Could not save the settings. not a regular file"), std::string::npos) << app.status_text;
    EXPECT_EQ(board_view(app, theme(app), 60).status_colour, error_text_on(theme(app), theme(app).background));
    app.lichess_id = "kestrel";
    update(app, Report{report_msg::SaveIds{}});
    EXPECT_EQ(app.report_status, "Failed to save IDs: not a regular file");
    EXPECT_TRUE(report_overlay_view(app).failed);
    update(app, run_only_effect(store_explorer_answer_task("fen", LichessBookResponse{})));
    EXPECT_EQ(app.file_problems.explorer_save_failed, "not a regular file");
    save_window_settings(1280, 800, false);  // the window's size is not saved through the link either

    struct stat after {};
    ::lstat((nodes / "null").c_str(), &after);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(entries(nodes), std::set<std::string>{"null"}) << "no second name for the node";
    EXPECT_EQ(entries(settings_path().parent_path()), data_before) << "no copy kept";
    for (const char* name : names) EXPECT_TRUE(fs::is_symlink(app_data_path(name))) << name;
    for (const char* name : names) fs::remove(app_data_path(name));
    fs::remove_all(nodes);
  }
  start_with_settings(write_settings_text(default_settings()));
}

// A folder or a loop of links at settings.json, megadatabase.json or player_ids.txt: it cannot be
// kept beside itself, so nothing will replace it, and the start says that rather than promise a copy.
TEST(UnreadableFiles, WhatCannotBeKeptIsSaidAsNotSavedThere) {
  struct Kind {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string why;
  };
  const Kind kinds[] = {
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "Is a directory"},
      {"a loop of links",
       [](const fs::path& p) {
         fs::create_symlink(p.filename().string() + ".other", p);
         fs::create_symlink(p.filename(), p.string() + ".other");
       },
       "Too many levels of symbolic links"},
  };
  for (const Kind& kind : kinds) {
    for (const Language lang : {Language::English, Language::Chinese}) {
      SCOPED_TRACE(std::string(kind.name) + (lang == Language::English ? ", English" : ", Chinese"));
      start_with_settings("");
      fs::remove(settings_path());
      for (const char* name : {"settings.json", "megadatabase.json", "player_ids.txt"}) kind.make(app_data_path(name));
      App app = boot(true);
      EXPECT_EQ(app.file_problems.settings, kind.why);
      EXPECT_EQ(app.file_problems.explorer_cache, kind.why);
      EXPECT_EQ(app.file_problems.player_ids, kind.why);
      const std::string said = file_problems_text(app.file_problems, lang) + "\n" + player_ids_problem_text(app.file_problems, lang);
      for (const char* key : {"settings_defaults_not_saved", "explorer_cache_not_saved", "player_ids_not_saved"})
        EXPECT_NE(said.find(tr(lang, key)), std::string::npos) << key << " in " << said;
      for (const char* key : {"settings_defaults_in_use", "explorer_cache_kept_on_save", "player_ids_kept_on_save"})
        EXPECT_EQ(said.find(tr(lang, key)), std::string::npos) << key << " in " << said;
    }
  }
  start_with_settings(write_settings_text(default_settings()));
}

// player_ids.txt as an editor saves it, with a line end after the IDs (LF or CRLF): the IDs read
// without it, nothing is said about the file, and Save IDs takes them and writes them back plain.
TEST(PlayerIdsFile, TheLineEndAnEditorSavesIsNoPartOfTheIds) {
  for (const char* text : {"alice,bob\n", "alice,bob\r\n"}) {
    SCOPED_TRACE(text);
    start_with_settings(write_settings_text(default_settings()));
    write_file(app_data_path("player_ids.txt"), text);
    App app = boot(true);
    EXPECT_EQ(app.lichess_id, "alice");
    EXPECT_EQ(app.chesscom_id, "bob");
    EXPECT_FALSE(app.file_problems.player_ids);
    EXPECT_EQ(report_overlay_view(app).ids_problem, "");
    update(app, Report{report_msg::SaveIds{}});
    EXPECT_EQ(app.report_status, "IDs Saved Successfully!");
    EXPECT_FALSE(report_overlay_view(app).failed);
    EXPECT_EQ(per_user_text("player_ids.txt"), "alice,bob");
  }
}

// plm.db that is a device node, a FIFO or a socket, itself or at a link's end: the start says the
// favourites cannot be saved, a loaded puzzle reads as no favourite, and Fav says why in the error
// colour; nothing is written into it or made beside it.
TEST(UnreadableFavourites, ADeviceAtPlmDbIsNeverOpenedAndFavSaysSo) {
  Puzzle puzzle;
  puzzle.puzzle_id = "fav-device";
  puzzle.fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  puzzle.moves = "e2e4 e7e5";
  const fs::path nodes = test_home() / "plm-nodes";
  int n = 0;
  for (const SpecialNodeKind& kind : special_node_kinds()) {
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (linked ? " at a link's end" : ""));
      start_with_settings(write_settings_text(default_settings()));
      fs::remove_all(nodes);
      fs::create_directories(nodes);
      const fs::path path = app_data_path("plm.db");
      const fs::path node = linked ? nodes / ("node" + std::to_string(++n)) : path;
      if (!made_here(kind, node)) continue;
      if (linked) fs::create_symlink(node, path);
      const SpecialNodeState before = special_node_state(node);
      const std::size_t in_data = entries_under(path.parent_path()), in_nodes = entries_under(nodes);
      App app = boot(true);
      EXPECT_NE(app.status_text.find("plm.db could not be read: not a regular file\nFavourites cannot be saved until the "
                                     "file is put right or removed."),
                std::string::npos)
          << app.status_text;
      testing::internal::CaptureStderr();
      run_every_task(app, update(app, PuzzlesFound{std::vector<Puzzle>{puzzle}}));
      EXPECT_FALSE(app.puzzle_is_favorite);
      update(app, ToggleFavorite{});
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(app.status_text, "Error saving new favorite: not a regular file");
      EXPECT_EQ(board_view(app, theme(app), 40).status_colour, error_text_on(theme(app), theme(app).background));
      EXPECT_EQ(special_node_state(node), before);
      EXPECT_EQ(entries_under(path.parent_path()), in_data) << "no journal beside plm.db";
      EXPECT_EQ(entries_under(nodes), in_nodes);
      fs::remove(path);
    }
  }
  fs::remove_all(nodes);
}

// A settings save that fails says so on the settings page in the error colour, with the reason.
TEST(FailedSettingsSave, ThePageSaysWhyInTheErrorColour) {
  start_with_settings(write_settings_text(default_settings()));
  App app = boot(true);
  const fs::path folder = settings_path().parent_path();
  fs::remove_all(folder);
  write_file(folder, "x");  // a file where the per-user folder should be
  update(app, SettingsPage{settings_msg::SaveSettings{}});
  fs::remove(folder);
  EXPECT_EQ(app.settings_tab.settings_status, "Could not create the settings file. Not a directory");
  const SettingsPageView failed = settings_page_view(app.settings_tab);
  const AppTheme page = app_theme_for(app.settings_tab.board_theme);
  EXPECT_EQ(failed.status_colour, error_text_on(page, page.background));
  fs::create_directories(folder);
  update(app, SettingsPage{settings_msg::SaveSettings{}});
  EXPECT_EQ(app.settings_tab.settings_status, "Settings saved.");
  EXPECT_EQ(settings_page_view(app.settings_tab).status_colour, on_background_colours(page).saved_status);
  if (geteuid() == 0) return;  // root writes into a read-only folder
  chmod(folder.c_str(), 0500);
  update(app, SettingsPage{settings_msg::SaveSettings{}});
  chmod(folder.c_str(), 0700);
  EXPECT_EQ(app.settings_tab.settings_status, "Could not create the settings file. Permission denied");
}

// A folder or a loop of links at the puzzle file's path: the prompt says what stands there.
TEST(PuzzleFilePath, APromptSaysWhatStandsAtThePath) {
  start_with_settings(write_settings_text(default_settings()));
  const fs::path place = test_home() / "puzzle-place";
  fs::remove_all(place);
  fs::create_directories(place / "folder.csv");
  fs::create_symlink("loop.csv", place / "loop.csv");
  struct Case {
    fs::path path;
    std::string title, error;
  };
  const Case cases[] = {
      {place / "missing.csv", "Puzzle database not found", ""},
      {place / "folder.csv", "The puzzle database cannot be used",
       "The puzzle file location is a folder, not a file:\n" + (place / "folder.csv").string()},
      {place / "loop.csv", "The puzzle database cannot be used",
       "The puzzle file cannot be read:\n" + (place / "loop.csv").string() + " (Too many levels of symbolic links)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PellumarConfig config = default_settings();
    config.puzzle_db_location = c.path.string();
    start_with_settings(write_settings_text(config));
    App app = boot_with_puzzle_location(c.path);
    const PuzzleDbPromptView v = puzzle_db_prompt_view(app);
    EXPECT_EQ(v.title, c.title);
    EXPECT_EQ(v.error_text, c.error);
  }
  fs::remove_all(place);
}

// What stands at `path`, a folder or a link as what it is: a file's bytes, a folder's names, a
// link's target; none when nothing is there.
std::optional<std::string> what_stands_at(const fs::path& path) {
  std::error_code ec;
  const fs::file_type type = fs::symlink_status(path, ec).type();
  if (ec || type == fs::file_type::not_found) return std::nullopt;
  if (type == fs::file_type::symlink) return "link to " + fs::read_symlink(path).string();
  if (type != fs::file_type::directory) return "file " + read_text(path);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string text = "folder of";
  for (const std::string& name : names) text += " " + name;
  return text;
}

// Every kind of broken per-user file at once: the start survives and says so, and nothing of the
// user's is lost: after a start and a write of every file (Save, Save IDs, Fav, an explorer answer)
// each file is as it was, or kept beside itself whole and replaced by one that reads. Also when
// the name of the kept copy is taken already (by a folder): that is left as it is, and the copy
// takes another name.
TEST(UnreadableFiles, HostileFilesDoNotStopTheStartAndNothingIsLost) {
  struct Make {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::set<std::string> unsaid;  // files that read (one comma gives two ids; an empty file holds nothing)
  };
  const Make makes[] = {
      {"bytes that are no text", [](const fs::path& p) { write_file(p, std::string(4096, '\xff')); }, {}},
      {"deep JSON", [](const fs::path& p) { write_file(p, "{\"a\":{\"white\":1e999999},\"b\":[[[[[[[[[[[[[[[[[[[[[[[[[[[["); },
       {"player_ids.txt"}},
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, {}},
      {"a loop of links", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, {}},
      {"many brackets", [](const fs::path& p) { write_file(p, std::string(100000, '[')); }, {}},
      {"an empty file", [](const fs::path& p) { write_file(p, ""); }, {"megadatabase.json", "player_ids.txt", "plm.db"}},
  };
  const char* names[] = {"settings.json", "megadatabase.json", "player_ids.txt", "plm.db"};
  const auto said = [](const App& app, const std::string& name) {
    const FileProblems& p = app.file_problems;
    if (name == "settings.json") return p.settings.has_value();
    if (name == "megadatabase.json") return p.explorer_cache.has_value();
    if (name == "player_ids.txt") return p.player_ids.has_value();
    return p.favorites.has_value();
  };
  Puzzle puzzle;
  puzzle.puzzle_id = "hostile";
  puzzle.fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  puzzle.moves = "e2e4 e7e5";
  for (const bool name_taken : {false, true})
    for (const Make& m : makes) {
      SCOPED_TRACE(std::string(m.name) + (name_taken ? ", the kept copy's name taken" : ""));
      fs::remove_all(settings_path().parent_path());
      fs::create_directories(settings_path().parent_path());
      std::map<std::string, std::optional<std::string>> before, taken;  // taken: what holds the first copy's name
      for (const char* name : names) {
        m.make(app_data_path(name));
        before[name] = what_stands_at(app_data_path(name));
        const fs::path first_copy = app_data_path((std::string(name) + ".unreadable").c_str());
        if (name_taken) fs::create_directories(first_copy / "an older copy");
        taken[name] = what_stands_at(first_copy);
      }
      App app = boot(true);
      for (const char* name : names) EXPECT_EQ(said(app, name), !m.unsaid.count(name)) << name;
      EXPECT_FALSE(file_problems_text(app.file_problems, Language::English).empty());
      for (const char* name : names) EXPECT_EQ(what_stands_at(app_data_path(name)), before[name]) << name << " after the start";

      update(app, SettingsPage{settings_msg::SaveSettings{}});
      app.lichess_id = "kestrel";
      update(app, Report{report_msg::SaveIds{}});
      app.puzzle_list = {puzzle};
      testing::internal::CaptureStderr();
      update(app, ToggleFavorite{});
      testing::internal::GetCapturedStderr();
      update(app, run_only_effect(store_explorer_answer_task("fen", LichessBookResponse{})));
      for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string first_copy = std::string(name) + ".unreadable";
        if (name_taken) EXPECT_EQ(what_stands_at(app_data_path(first_copy.c_str())), taken[name]) << "a name taken is left alone";
        if (what_stands_at(app_data_path(name)) == before[name]) continue;  // left as it was
        if (m.unsaid.count(name)) continue;  // read whole (and shown), or empty
        // Replaced: the old one whole beside it, under a name that was free.
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(settings_path().parent_path())) {
          const std::string file = entry.path().filename().string();
          if (file.rfind(first_copy, 0) != 0 || (name_taken && file == first_copy)) continue;
          kept = kept || what_stands_at(entry.path()) == before[name];
        }
        EXPECT_TRUE(kept) << "the user's file is not kept whole";
      }
    }
  fs::remove_all(settings_path().parent_path());
}
