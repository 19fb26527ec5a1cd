/*
 * Supplies the settings page's tasks. A change from the page is laid over the record loaded from
 * the settings file, and the result comes back as SettingsLoaded with the caller's sequence
 * number. A record that Save already wrote is handed back the same way without reading the file.
 * The two dialogs ask the shell for a path and turn the answer into a message.
 */
#include "app/pages/settings_tasks.h"

#include "services/settings/settings.h"

PellumarConfig merge_settings(PellumarConfig c, const SettingsChange& change) {
  // An empty path box clears the engine path rather than storing an empty string. Fields missing
  // from the change, such as the PGN path and window size, stay as the file had them.
  c.engine_path = change.engine_path_text.empty() ? std::nullopt : std::optional<std::string>(change.engine_path_text);
  c.lichess_api_token = change.token_text;
  c.play_sound = change.play_sound;
  c.auto_load_next = change.auto_load_next;
  c.flip_board = change.flip_board;
  c.show_coordinates = change.show_coordinates;
  c.lang = change.lang;
  c.piece_theme = change.piece_theme;
  c.board_theme = change.board_theme;
  return c;
}

Task merge_settings_task(SettingsChange change, std::uint64_t sequence) {
  // The change is moved into the task because the task runs after this call returns. The file is
  // loaded when the task runs, not when it is made.
  return Task::async([change = std::move(change), sequence]() -> std::optional<Message> {
    return msg::SettingsLoaded{merge_settings(load_settings(), change), sequence};
  });
}

Task saved_settings_task(PellumarConfig record, std::uint64_t sequence) {
  return Task::ready(msg::SettingsLoaded{std::move(record), sequence});
}

Task pgn_database_dialog() {
  return Task::platform(platform::FileDialog{
      .kind = platform::DialogKind::Open,
      .title = "PGN Database",
      .filters = {{"PGN Database", {"pgn"}}},
      .default_name = "",
      .answer = [](std::optional<std::string> path) -> Message { return msg::PgnDatabaseChosen{std::move(path)}; }});
}

Task engine_file_dialog() {
  // An empty filter list places no limit on the file type that can be chosen for the engine.
  return Task::platform(platform::FileDialog{
      .kind = platform::DialogKind::Open,
      .title = "Engine",
      .filters = {},
      .default_name = "",
      .answer = [](std::optional<std::string> path) -> Message { return msg::EngineFileChosen{std::move(path)}; }});
}
