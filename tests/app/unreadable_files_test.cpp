// Per-user files that exist but cannot be read: the start survives them and says so where the user
// looks, and no write replaces the user's settings.json without keeping it beside.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/shell/file_problems.h"
#include "app/shell/installer_view.h"
#include "app/shell/screen_choice.h"
#include "app/update.h"
#include "services/engine/system_engine.h"
#include "services/explorer/explorer_cache.h"
#include "services/i18n/lang.h"
#include "services/settings/settings.h"
#include "support/test_files.h"

namespace fs = std::filesystem;
using namespace msg;

namespace {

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

// A broken explorer cache: the start survives it and says so; its answers are not written over it.
TEST(UnreadableExplorerCache, TheStartSaysSoAndTheFileStays) {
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
  EXPECT_NE(app.status_text.find("\nExplorer answers are not saved until the file is put right or removed."), std::string::npos);
  EXPECT_TRUE(status_shows_file_problems(app));
  store_explorer_answers({{"new", LichessBookResponse{}}});
  EXPECT_EQ(read_text(explorer_cache_path()), cut);
}

// Every kind of broken per-user file at once: the start survives.
TEST(UnreadableFiles, HostileFilesDoNotStopTheStart) {
  const std::function<void(const fs::path&)> makes[] = {
      [](const fs::path& p) { write_file(p, std::string(4096, '\xff')); },
      [](const fs::path& p) { write_file(p, "{\"a\":{\"white\":1e999999},\"b\":[[[[[[[[[[[[[[[[[[[[[[[[[[[["); },
      [](const fs::path& p) { fs::create_directories(p / "inside"); },
      [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
      [](const fs::path& p) { write_file(p, std::string(100000, '[')); },
  };
  for (const auto& make : makes) {
    fs::remove_all(settings_path().parent_path());
    fs::create_directories(settings_path().parent_path());
    for (const char* name : {"settings.json", "megadatabase.json", "player_ids.txt"}) make(app_data_path(name));
    const App app = boot(true);
    EXPECT_TRUE(app.file_problems.settings);
    EXPECT_TRUE(app.file_problems.explorer_cache);
    EXPECT_FALSE(file_problems_text(app.file_problems, Language::English).empty());
  }
  fs::remove_all(settings_path().parent_path());
}
