#pragma once
// Which screen the window shows: the first whose condition holds, in this order.
#include <string_view>

#include "app/app.h"

enum class Screen { EngineInstaller, Update, Setup, Report, PuzzleDbPrompt, Main };

struct ScreenInputs {
  bool engine_path_present = false;  // the settings page's engine text names an existing file or folder
  bool engine_downloading = false;
  bool update_announced = false;
  bool setup_open = false;
  bool dashboard_open = false;
  bool puzzle_db_present = false;
};

Screen choose_screen(const ScreenInputs& in);
// Looks at the file system for the engine path.
Screen choose_screen(const App& app);

// An empty text names nothing; a folder counts as present.
bool engine_path_present(std::string_view path_text);

// The toolbar sits above every screen but the engine installer.
inline bool screen_has_toolbar(Screen screen) { return screen != Screen::EngineInstaller; }
