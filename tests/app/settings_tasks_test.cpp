#include <gtest/gtest.h>

#include "app/pages/settings_tasks.h"
#include "services/data_folder.h"
#include "services/settings.h"
#include "support/test_files.h"

TEST(SettingsTasks, MergeTakesThePageValuesAndKeepsTheRestOfTheFileWithoutWritingIt) {
  PellumarConfig on_disk = default_settings();
  on_disk.engine_path = "/usr/games/stockfish";
  on_disk.export_pgs = 7;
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
  auto answer = std::get<Task::Async>(task.effects[0]).run();
  ASSERT_TRUE(answer.has_value());
  const auto& loaded = std::get<msg::SettingsLoaded>(*answer);
  ASSERT_TRUE(loaded.config.has_value());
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
  const Message cancelled = d.answer(std::nullopt);
  EXPECT_FALSE(std::get<msg::PgnDatabaseChosen>(cancelled).path.has_value());

  const Task engine = engine_file_dialog();
  const auto& e = std::get<platform::FileDialog>(std::get<Task::Platform>(engine.effects.at(0)).op);
  EXPECT_TRUE(e.filters.empty());
  EXPECT_EQ(std::get<msg::EngineFileChosen>(e.answer(std::string("/x/sf"))).path, "/x/sf");
}
