// Window and lifecycle messages: open, close, resize, arrow keys, start-up, URLs.
#include "app/board/after_move.h"
#include "app/engine/engine_commands.h"
#include "app/library/load_game_file_task.h"
#include "app/engine/vs_engine_controller.h"
#include "app/overloaded.h"
#include "app/update.h"
#include "app/shell/url_check.h"
#include "services/settings/settings.h"

using namespace msg;

namespace {

// Closes the window whose id WindowOpened stored.
Task close_window(const App& app) { return Task::platform(platform::CloseWindow{app.main_window}); }

// The platform's answer comes back as SaveAndExit, so the maximized flag saved is the window's
// state at the moment of closing.
Task ask_maximized_then_exit(const App& app) {
  return Task::platform(platform::QueryMaximized{app.main_window, [](bool maximized) -> Message { return SaveAndExit{maximized}; }});
}

void save_window(const App& app) {
  save_window_settings(app.settings_tab.live_window_width, app.settings_tab.live_window_height,
                       app.settings_tab.live_maximized);
}

Task on_close_requested(App& app) {
  // With the engine already stopped nothing needs shutting down before saving.
  if (app.engine_stopped) return ask_maximized_then_exit(app);
  if (!app.engine_channel) return Task::none();  // still starting: the user closes again later
  if (send_engine_command(app.engine_channel, "EXIT")) return Task::none();  // the worker answers StopEngine(true)
  // The worker is already gone: nobody will answer, so save and close now.
  stop_engine(app);
  return ask_maximized_then_exit(app);
}

Task on_event(App& app, const Event& event) {
  return std::visit(overloaded{
                        [&](const event::CloseRequested&) { return on_close_requested(app); },
                        [&](const event::Resized& r) {
                          // Only the live values change here; save_window writes them to disk at
                          // exit.
                          app.settings_tab.live_window_width = r.width;
                          app.settings_tab.live_window_height = r.height;
                          return Task::none();
                        },
                        [&](const event::KeyPressed& k) {
                          auto target = arrow_key_target(app.mode, k.key);
                          // The mapped key is handled as if its message had arrived, through
                          // update; other keys do nothing.
                          return target ? update(app, std::move(*target)) : Task::none();
                        },
                        [&](const auto&) { return Task::none(); },
                    },
                    event);
}

Task on_startup(App& app) {
  std::vector<Task> tasks;
  // The after-move update runs first, and the configured database, if any, is loaded as a whole
  // file after it.
  tasks.push_back(after_move_update(app));
  // When the configured path is empty, database_loaded becomes empty too and no file is loaded.
  app.settings_tab.database_loaded = app.settings_tab.config.pgn_database_path;
  if (const auto& database = app.settings_tab.database_loaded)
    tasks.push_back(load_game_file_task(*database, /*whole_file=*/true));
  return Task::batch(std::move(tasks));
}

}  // namespace

// In Puzzle mode the arrows move between puzzles, in every other mode they step through the moves;
// any other key gives no message.
std::optional<Message> arrow_key_target(AppMode mode, event::Key key) {
  const bool puzzle = mode == AppMode::Puzzle;
  if (key == event::Key::ArrowLeft) return puzzle ? Message{PreviousPuzzle{}} : Message{StepBack{}};
  if (key == event::Key::ArrowRight) return puzzle ? Message{NextPuzzle{}} : Message{StepForward{}};
  return std::nullopt;
}

std::optional<Task> update_window(App& app, Message& message) {
  return std::visit(
      overloaded{
          [&](WindowOpened& m) -> std::optional<Task> {
            app.main_window = m.id;
            // Once the window's id is known, its maximized state from the settings is applied.
            return Task::platform(platform::MaximizeWindow{app.main_window, app.settings_tab.live_maximized});
          },
          [&](EventOccurred& m) -> std::optional<Task> { return on_event(app, m.event); },
          [&](Startup&) -> std::optional<Task> { return on_startup(app); },
          [&](SaveAndExit& m) -> std::optional<Task> {
            // The queried flag goes in before saving, so width, height and maximized state are
            // written together.
            app.settings_tab.live_maximized = m.maximized;
            save_window(app);
            return close_window(app);
          },
          [&](StopEngine& m) -> std::optional<Task> {
            if (!m.close_window) return std::nullopt;  // an engine switch-off, not an exit
            // The engine is stopped before the settings are saved and the window closes.
            stop_engine(app);
            save_window(app);
            return close_window(app);
          },
          [&](OpenUrl& m) -> std::optional<Task> {
            // A URL that fails the web check is treated as handled but nothing is opened.
            if (!is_web_url(m.url)) return Task::none();
            return Task::platform(platform::OpenUrl{m.url});
          },
          [&](EngineCommandSent&) -> std::optional<Task> { return Task::none(); },
          [&](auto&) -> std::optional<Task> { return std::nullopt; },
      },
      message);
}
