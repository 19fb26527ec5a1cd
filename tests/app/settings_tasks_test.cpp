/*
 * Tests the settings page's tasks by running their effects by hand. The merge task folds the
 * page's fields into the settings file read from disk and answers with SettingsLoaded, the two
 * file dialogs answer with their own messages, and update drops a merge answer that arrives after
 * a newer one.
 */
#include <gtest/gtest.h>

#include "app/pages/settings_tasks.h"
#include "app/update.h"
#include "services/files/data_folder.h"
#include "services/settings/settings.h"
#include "support/test_files.h"

TEST(SettingsTasks, MergeTakesThePageValuesAndKeepsTheRestOfTheFileWithoutWritingIt) {
  PellumarConfig on_disk = default_settings();
  on_disk.engine_path = "/usr/games/stockfish";
  on_disk.export_pgs = 7;
  // Saving first gives the file a value the page does not carry, export_pgs 7, and a text snapshot
  // that shows the merge leaves the file as it was.
  save_settings(on_disk);
  const std::string before = per_user_text("settings.json");

  SettingsChange change;
  change.engine_path_text = "";  // an empty box means no engine
  change.token_text = "tok";
  change.flip_board = true;
  change.lang = Language::Chinese;
  change.board_theme = BoardTheme::Enby;
  Task task = merge_settings_task(change);
  ASSERT_EQ(task.effects.size(), 1u);
  // run() does the async work inline here; its optional answer must hold the message.
  auto answer = std::get<Task::Async>(task.effects[0]).run();
  ASSERT_TRUE(answer.has_value());
  const auto& loaded = std::get<msg::SettingsLoaded>(*answer);
  ASSERT_TRUE(loaded.config.has_value());
  // The empty engine box wins over the file's engine path.
  EXPECT_FALSE(loaded.config->engine_path.has_value());
  EXPECT_EQ(loaded.config->lichess_api_token, "tok");
  EXPECT_TRUE(loaded.config->flip_board);
  EXPECT_EQ(loaded.config->lang, Language::Chinese);
  EXPECT_EQ(loaded.config->board_theme, BoardTheme::Enby);
  EXPECT_EQ(loaded.config->export_pgs, 7);  // from the file
  EXPECT_EQ(per_user_text("settings.json"), before);  // the merge never writes
}

TEST(SettingsTasks, DialogsAnswerWithTheirMessageAlsoWhenCancelled) {
  const Task pgn = pgn_database_dialog();
  const auto& d = std::get<platform::FileDialog>(std::get<Task::Platform>(pgn.effects.at(0)).op);
  ASSERT_EQ(d.filters.size(), 1u);
  EXPECT_EQ(d.filters[0].first, "PGN Database");
  EXPECT_EQ(d.filters[0].second, std::vector<std::string>{"pgn"});
  // nullopt stands for a cancelled dialog, which still answers with PgnDatabaseChosen, only
  // without a path.
  const Message cancelled = d.answer(std::nullopt);
  EXPECT_FALSE(std::get<msg::PgnDatabaseChosen>(cancelled).path.has_value());

  const Task engine = engine_file_dialog();
  const auto& e = std::get<platform::FileDialog>(std::get<Task::Platform>(engine.effects.at(0)).op);
  EXPECT_TRUE(e.filters.empty());
  EXPECT_EQ(std::get<msg::EngineFileChosen>(e.answer(std::string("/x/sf"))).path, "/x/sf");
}

TEST(SettingsTasks, MergesThatFinishInReverseOrderLeaveTheNewerValue) {
  save_settings(default_settings());
  App app;
  app.settings_tab.config = load_settings();
  const auto answer_of = [](Task task) {
    return *std::get<Task::Async>(task.effects.at(0)).run();
  };
  Task first = update(app, msg::SettingsPage{settings_msg::PlaySoundToggled{false}});
  Task second = update(app, msg::SettingsPage{settings_msg::PlaySoundToggled{true}});
  // Both merges are issued before either runs; applying the newer answer first makes the older one
  // arrive late.
  const Message older = answer_of(std::move(first));
  const Message newer = answer_of(std::move(second));

  update(app, newer);
  EXPECT_TRUE(app.settings_tab.config.play_sound);
  update(app, older);  // late: dropped
  EXPECT_TRUE(app.settings_tab.config.play_sound);
  EXPECT_TRUE(app.settings_tab.play_sound);

  // In order, both count and the last one stands.
  Task third = update(app, msg::SettingsPage{settings_msg::FlipBoardToggled{true}});
  Task fourth = update(app, msg::SettingsPage{settings_msg::PlaySoundToggled{false}});
  // These answers come back in the order sent, so each is applied, and the later play_sound merge
  // leaves flip_board true.
  update(app, answer_of(std::move(third)));
  EXPECT_TRUE(app.settings_tab.config.flip_board);
  update(app, answer_of(std::move(fourth)));
  EXPECT_FALSE(app.settings_tab.config.play_sound);
  EXPECT_TRUE(app.settings_tab.config.flip_board);
}
