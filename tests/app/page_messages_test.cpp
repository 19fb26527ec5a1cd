// The settings, search and current-puzzle messages and the settings tasks' answers, through update.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/shell/export_dialogs.h"
#include "app/pages/settings_save.h"
#include "app/task_support.h"
#include "app/update.h"
#include "services/settings/settings.h"
#include "services/settings/token_protection.h"

namespace st = settings_msg;
namespace cp = puzzle_page_msg;
namespace fs = std::filesystem;

namespace {

// Wraps a settings message in msg::SettingsPage and passes it through update, returning whatever
// task that produces.
Task send(App& app, SettingsMessage m) { return update(app, msg::SettingsPage{std::move(m)}); }

// Yields the message of a task's single effect. An Async effect is run here, in line, and a Ready
// one gives its stored message. A task with no effect, with more than one, or with another kind of
// effect gives nullopt, which callers read as "no follow-up".
std::optional<Message> run_effect(const Task& task) {
  if (task.effects.size() != 1) return std::nullopt;
  if (const auto* a = std::get_if<Task::Async>(&task.effects[0])) return a->run();
  if (const auto* r = std::get_if<Task::Ready>(&task.effects[0])) return r->message;
  return std::nullopt;
}

}  // namespace

// Each typed text is sent to both boxes, starting from "300" and "25". The first-puzzles box
// stores its number reprinted ("007" becomes "7", "+8" becomes "8") and refuses "-3". The
// export-pages box keeps the text as typed for "007", "-3" and "+8". Both refuse "abc", "12x" and
// the eleven-digit number, keeping the previous value. An empty entry becomes "0" in both boxes.
TEST(SettingsPageMessages, NumberBoxesTakeOnlyNumbers) {
  struct Case {
    const char* typed;
    const char* first_puzzles;
    const char* pages;
  };
  const Case cases[] = {
      {"", "0", "0"}, {"007", "7", "007"}, {"abc", "300", "25"}, {"-3", "300", "-3"}, {"12x", "300", "25"},
      {"+8", "8", "+8"}, {"99999999999", "300", "25"},
  };
  for (const Case& c : cases) {
    App app;
    app.settings_tab.first_puzzles_input = "300";
    app.settings_tab.export_pages_input = "25";
    app.settings_tab.settings_status = "Settings saved.";
    // Typing in a number box never returns a task.
    EXPECT_TRUE(send(app, st::FirstPuzzlesChanged{c.typed}).empty());
    EXPECT_TRUE(send(app, st::ExportPagesChanged{c.typed}).empty());
    EXPECT_EQ(app.settings_tab.first_puzzles_input, c.first_puzzles) << '"' << c.typed << '"';
    EXPECT_EQ(app.settings_tab.export_pages_input, c.pages) << '"' << c.typed << '"';
  }
}

TEST(SettingsPageMessages, SwitchesMergeIntoTheFileValuesWithoutWritingIt) {
  // The file is given values that differ from the page's state, so the merged record shows which
  // fields the change carries and which come from the file.
  PellumarConfig on_disk = load_settings();
  on_disk.engine_path = "/usr/games/stockfish";
  on_disk.search_results_limit = 77;
  save_settings(on_disk);
  // Its modification time is kept, to show afterwards that a switch does not rewrite the file.
  const auto before = fs::last_write_time(settings_path());

  App app;
  app.settings_tab.engine_path_input = "";
  // The switch answers with a single effect whose message is SettingsLoaded, carrying the merged
  // record.
  Task task = send(app, st::PlaySoundToggled{false});
  const std::optional<Message> loaded = run_effect(task);
  ASSERT_TRUE(loaded);
  const auto& record = std::get<msg::SettingsLoaded>(*loaded).config;
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->play_sound);
  EXPECT_EQ(record->engine_path, std::nullopt) << "an empty engine box clears the path";
  EXPECT_EQ(record->search_results_limit, 77u) << "fields not on the change keep the file's values";
  // The record is built without saving it.
  EXPECT_EQ(fs::last_write_time(settings_path()), before);

  // The toolbar's sound switch is the same message.
  App other;
  other.settings_tab.engine_path_input = "";
  // The toolbar sound switch must produce the same record as the settings page switch.
  const std::optional<Message> from_toolbar = run_effect(update(other, msg::Toolbar{toolbar_msg::SoundToggled{false}}));
  ASSERT_TRUE(from_toolbar);
  EXPECT_EQ(std::get<msg::SettingsLoaded>(*from_toolbar).config, record);

  // The coordinates switch changes the tab directly and needs no task.
  EXPECT_TRUE(send(app, st::ShowCoordinatesToggled{true}).empty());
  EXPECT_TRUE(app.settings_tab.show_coordinates);
}

TEST(SettingsPageMessages, SaveWritesTheWholeRecordAndLoadingItSwitchesLanguageAndPieces) {
  App app;
  SettingsTab& tab = app.settings_tab;
  tab.config = load_settings();
  tab.config.last_min_rating = 1234;
  tab.engine_path_input = "/usr/games/stockfish";
  // "many" and an empty box end up as 300 and 50 in the saved file here.
  tab.first_puzzles_input = "many";
  tab.export_pages_input = "";
  tab.token_input = "lip_secret";
  tab.lang = tab.lang_item = Language::Chinese;
  tab.piece_theme = PieceTheme::Alpha;
  tab.board_theme = BoardTheme::Green;

  // The file is written during update itself, before the returned task runs, so load_settings sees
  // the new values at once.
  Task task = send(app, st::SaveSettings{});
  EXPECT_FALSE(tab.settings_status.empty());
  // The status must hold displayable text, not the raw key.
  EXPECT_NE(tab.settings_status, "settings_saved") << "the translated text, not the key";
  const PellumarConfig saved = load_settings();
  EXPECT_EQ(saved.search_results_limit, 300u);
  EXPECT_EQ(saved.export_pgs, 50);
  EXPECT_EQ(saved.last_min_rating, 1234);
  EXPECT_EQ(saved.lang, Language::Chinese);
  EXPECT_EQ(saved.board_theme, BoardTheme::Green);
  EXPECT_EQ(saved.lichess_api_token, "lip_secret");
  EXPECT_EQ(saved.engine_path, "/usr/games/stockfish");

  const std::optional<Message> loaded = run_effect(task);
  ASSERT_TRUE(loaded);
  // Applying the loaded record returns no task because no PGN database path is set. It still
  // switches every language field, the engine path and the piece images.
  EXPECT_TRUE(update(app, *loaded).empty()) << "no PGN database configured";
  EXPECT_EQ(app.ui_lang, Language::Chinese);
  EXPECT_EQ(app.puzzle_lang, Language::Chinese);
  EXPECT_EQ(app.search_tab.lang, Language::Chinese);
  EXPECT_EQ(app.search_tab.theme.language, Language::Chinese);
  EXPECT_EQ(app.engine_exe_path, "/usr/games/stockfish");
  ASSERT_FALSE(app.piece_images.empty());
  // The first image's path shows that the Alpha theme's files were chosen.
  EXPECT_NE(app.piece_images[0].path.find("alpha"), std::string::npos);
}

TEST(SettingsPageMessages, ATypedPgnDatabaseLoadsOnSaveAndAgainOnlyWhenThePathChanges) {
  const fs::path one = fs::path(std::getenv("TALVORIC_TEST_HOME")) / "one.pgn";
  const fs::path two = fs::path(std::getenv("TALVORIC_TEST_HOME")) / "two.pgn";
  // one.pgn holds two games and two.pgn holds one, so the loaded count shows which file was read.
  std::ofstream(one) << "[Event \"A\"]\n\n1. e4 e5 *\n\n[Event \"B\"]\n\n1. d4 d5 *\n";
  std::ofstream(two) << "[Event \"C\"]\n\n1. c4 *\n";
  App app;
  app.settings_tab.config = load_settings();
  // The settings task's answer, then the database load it starts, if any, through update.
  const auto answer = [&](const Task& task) -> bool {
    const std::optional<Message> loaded = run_effect(task);
    if (!loaded) return false;
    const Task load = update(app, *loaded);
    if (load.empty()) return false;
    const std::optional<Message> games = run_effect(load);
    if (!games) return false;
    update(app, *games);
    return true;
  };

  send(app, st::PgnPathChanged{one.string()});
  EXPECT_TRUE(answer(send(app, st::SaveSettings{}))) << "loaded at once";
  EXPECT_EQ(app.loaded_games.size(), 2u);
  // Saving again with an unchanged path starts no second load.
  EXPECT_FALSE(answer(send(app, st::SaveSettings{}))) << "the same path is not read again";
  // A switch that re-sends the settings record does not reread the database either.
  EXPECT_FALSE(answer(send(app, st::PlaySoundToggled{false}))) << "nor after a switch";
  send(app, st::PgnPathChanged{two.string()});
  EXPECT_TRUE(answer(send(app, st::SaveSettings{})));
  EXPECT_EQ(app.loaded_games.size(), 1u);
  EXPECT_EQ(load_settings().pgn_database_path, two.string());
}

TEST(SettingsPageMessages, ATokenThatCannotBeProtectedKeepsTheStoredOneAndSaysSo) {
  App app;
  SettingsTab& tab = app.settings_tab;
  tab.config = load_settings();
  tab.token_input = "lip_old";
  send(app, st::SaveSettings{});
  ASSERT_EQ(load_settings().lichess_api_token, "lip_old");
  // The stored form of the first token is kept, so it can be compared after a failed save.
  const std::string sealed_old = stored_token_in_file();

  // The key file can be neither read nor created: a folder stands in its place.
  std::filesystem::remove(token_key_path());
  // With a folder at the key's path, the key can be neither read nor created.
  std::filesystem::create_directories(token_key_path());
  tab.token_input = "lip_new";
  tab.play_sound = false;
  send(app, st::SaveSettings{});
  EXPECT_EQ(tab.settings_status, "Settings saved, but saving the token failed.");
  // The file's stored token stays exactly as it was before the failed save.
  EXPECT_EQ(stored_token_in_file(), sealed_old) << "the stored token is kept, never written in clear";
  EXPECT_FALSE(load_settings().play_sound) << "the rest of the page is saved";
  // The tab's config also keeps the previous token.
  EXPECT_EQ(tab.config.lichess_api_token, "lip_old");

  // The same for the writers that merge one key into the file.
  PellumarConfig c = load_settings();
  // Calling save_settings directly with a new token keeps the old stored form in the same way.
  c.lichess_api_token = "lip_other";
  save_settings(c);
  EXPECT_EQ(stored_token_in_file(), sealed_old);
  // Removing the empty folder lets a key file be created again.
  std::filesystem::remove(token_key_path());
}

TEST(CurrentPuzzleMessages, EachButtonAsksForItsPlatformWork) {
  App app;
  // Editing a field changes state only and asks for no platform work.
  EXPECT_TRUE(update(app, msg::CurrentPuzzlePage{cp::FieldEdited{"typed"}}).empty());
  // Copying gives one clipboard request with the text unchanged.
  const Task copy = update(app, msg::CurrentPuzzlePage{cp::CopyText{"https://lichess.org/training/abc"}});
  ASSERT_TRUE(only_platform<platform::WriteClipboard>(copy));
  EXPECT_EQ(only_platform<platform::WriteClipboard>(copy)->text, "https://lichess.org/training/abc");

  // Of these links, only the http and https ones produce an OpenUrl request. The file, script and
  // empty links produce none.
  const std::pair<const char*, bool> links[] = {
      {"https://lichess.org/abc#10", true}, {"http://lichess.org/abc", true}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"", false},
  };
  for (auto [url, opened] : links)
    EXPECT_EQ(only_platform<platform::OpenUrl>(update(app, msg::CurrentPuzzlePage{cp::OpenLink{url}})) != nullptr, opened) << url;

  // The screenshot takes three steps. The platform request's answer turns a Screenshot into a
  // message. Passing that message to update asks for a save dialog filtered to jpg. The dialog's
  // answer then carries the chosen path together with the picture.
  const Task shot = update(app, msg::CurrentPuzzlePage{cp::TakeScreenshot{}});
  ASSERT_TRUE(only_platform<platform::TakeScreenshot>(shot));
  const Message taken = only_platform<platform::TakeScreenshot>(shot)->answer(Screenshot{{1, 2, 3, 4}, 1, 1, 1.0f});
  const Task image_dialog = update(app, taken);
  const auto* dialog = only_platform<platform::FileDialog>(image_dialog);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->filters, (decltype(dialog->filters){{"jpg", {"jpg", "jpeg"}}}));
  const Message chosen = dialog->answer(std::string("/tmp/board.png"));
  ASSERT_TRUE(std::get<msg::ScreenshotSaveChosen>(chosen).chosen);
  // A 1 by 1 picture has 4 RGBA bytes, and all of them survive to the chosen message.
  EXPECT_EQ(std::get<msg::ScreenshotSaveChosen>(chosen).chosen->first.rgba.size(), 4u);
  // Cancelling the dialog drops the picture.
  EXPECT_FALSE(std::get<msg::ScreenshotSaveChosen>(dialog->answer(std::nullopt)).chosen) << "cancel drops the picture";
}

// Each export helper asks for a single Save dialog with one filter, a proposed file name and no
// title.
TEST(ExportDialogs, ProposedNamesAndFilters) {
  struct Case {
    Task task;
    const char* filter;
    const char* name;
  };
  const Case cases[] = {{export_pdf_dialog(), "pdf", "puzzles.pdf"}, {export_pgn_dialog(), "pgn", "puzzles.pgn"},
                        {save_game_dialog(), "pgn", "game.pgn"}};
  for (const Case& c : cases) {
    const auto* d = only_platform<platform::FileDialog>(c.task);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind, platform::DialogKind::Save);
    EXPECT_EQ(d->default_name, c.name);
    ASSERT_EQ(d->filters.size(), 1u);
    EXPECT_EQ(d->filters[0].first, c.filter);
    EXPECT_TRUE(d->title.empty());
  }
  App app;
  const Task pdf = update(app, msg::CurrentPuzzlePage{cp::ExportPdf{}});
  const Message cancelled = only_platform<platform::FileDialog>(pdf)->answer(std::nullopt);
  // The copy is taken after the dialog request and before the cancelled answer, so it captures the
  // state the cancel must leave alone.
  App before = app;
  EXPECT_TRUE(update(app, cancelled).empty());
  EXPECT_EQ(app.status_text, before.status_text) << "cancelling leaves the state as it was";
}
