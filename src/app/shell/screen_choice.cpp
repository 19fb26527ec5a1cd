/*
 * Picks the screen by a fixed priority over plain flags. The App overload gathers those flags, and
 * the file system is touched only to check the engine path.
 */
#include "app/shell/screen_choice.h"

#include <filesystem>
#include <string>

Screen choose_screen(const ScreenInputs& in) {
  // A missing engine outranks everything. A running download keeps the installer on screen even
  // once the path exists.
  if (!in.engine_path_present || in.engine_downloading) return Screen::EngineInstaller;
  if (in.update_announced) return Screen::Update;
  if (in.setup_open) return Screen::Setup;
  if (in.dashboard_open) return Screen::Report;
  if (!in.puzzle_db_present) return Screen::PuzzleDbPrompt;
  return Screen::Main;
}

bool engine_path_present(std::string_view path_text) {
  if (path_text.empty()) return false;
  // With the error_code, a failed check counts as absent instead of throwing.
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(std::string(path_text)), ec);
}

Screen choose_screen(const App& app) {
  return choose_screen(ScreenInputs{
      .engine_path_present = engine_path_present(app.settings_tab.engine_path_input),
      .engine_downloading = app.engine_downloading,
      .update_announced = app.update_info.has_value(),
      .setup_open = app.setup_open,
      .dashboard_open = app.dashboard_open,
      .puzzle_db_present = app.puzzle_db_present,
  });
}
