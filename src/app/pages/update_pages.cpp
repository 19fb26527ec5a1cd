// Side-page messages: search, settings and current puzzle, the settings tasks' answers, and the
// screenshot and export dialogs they start.
#include <cstdio>
#include <utility>

#include "app/board/board_helpers.h"
#include "app/shell/export_dialogs.h"
#include "app/library/load_game_file_task.h"
#include "app/overloaded.h"
#include "app/puzzles/puzzle_status_line.h"
#include "app/puzzles/search_tab.h"
#include "app/screen_state.h"
#include "app/pages/settings_save.h"
#include "app/pages/settings_tasks.h"
#include "app/shell/file_problems.h"
#include "app/update.h"
#include "app/shell/update_installer.h"
#include "app/shell/url_check.h"
#include "services/i18n/lang.h"
#include "services/pgn/pgn.h"
#include "services/scrambled_file.h"
#include "services/settings/settings.h"

using namespace msg;
namespace st = settings_msg;
namespace cp = puzzle_page_msg;

namespace {

// Carries only the fields that a live change merges. The PGN path, page count and first-puzzles
// count reach the file only through Save.
SettingsChange change_of(const SettingsTab& tab) {
  return SettingsChange{
      .engine_path_text = tab.engine_path_input,
      .token_text = tab.token_input,
      .play_sound = tab.play_sound,
      .auto_load_next = tab.auto_load_next,
      .flip_board = tab.flip_board,
      .show_coordinates = tab.show_coordinates,
      .lang = tab.lang,
      .piece_theme = tab.piece_theme,
      .board_theme = tab.board_theme,
  };
}

// The record is written before the tab changes, and note_settings_write sees every outcome. On
// failure, tab.config stays as it was.
Task save_settings_pressed(App& app) {
  SettingsTab& tab = app.settings_tab;
  PellumarConfig record = settings_from_page(tab);
  const SettingsSaveOutcome outcome = write_settings_file(record);
  note_settings_write(app, outcome.file);
  // A failure says why, in the system's words (Permission denied, No space left on device).
  const auto failed = [&](const char* key) {
    std::string text = tr(tab.lang, key);
    // An empty system error adds nothing, so the text is just the translated message.
    if (!outcome.file.error.empty()) text += " " + outcome.file.error;
    set_settings_failure(tab, std::move(text));
    return Task::none();
  };
  switch (outcome.status) {
    case SettingsWrite::CreateFailed: return failed("error_reading_config");
    case SettingsWrite::WriteFailed:
    case SettingsWrite::NotKept: return failed("error_saving");
    case SettingsWrite::SavedWithoutToken:
      set_settings_failure(tab, tr(tab.lang, "error_saving_token"));
      record.lichess_api_token = tab.config.lichess_api_token;  // what the file still holds
      tab.config = record;
      // Each success takes a fresh sequence number, so a merge answer that was started earlier and
      // arrives later is dropped in settings_loaded.
      return saved_settings_task(std::move(record), ++tab.settings_started);
    case SettingsWrite::Saved: break;
  }
  set_settings_status(tab, tr(tab.lang, "settings_saved"));
  tab.config = record;
  return saved_settings_task(std::move(record), ++tab.settings_started);
}

Task settings_page(App& app, const SettingsMessage& message) {
  SettingsTab& tab = app.settings_tab;
  // Every change that merges takes the next number from settings_started; settings_loaded applies
  // only a number higher than the last one it applied.
  const auto merge = [&] { return merge_settings_task(change_of(tab), ++tab.settings_started); };
  return std::visit(
      overloaded{
          [&](const st::PlaySoundToggled& m) { tab.play_sound = m.value; return merge(); },
          [&](const st::AutoLoadNextToggled& m) { tab.auto_load_next = m.value; return merge(); },
          [&](const st::FlipBoardToggled& m) { tab.flip_board = m.value; return merge(); },
          [&](const st::ShowCoordinatesToggled& m) { tab.show_coordinates = m.value; return Task::none(); },
          [&](const st::PieceThemeSelected& m) { tab.piece_theme = m.theme; return merge(); },
          [&](const st::BoardThemeSelected& m) { tab.board_theme = m.theme; return merge(); },
          [&](const st::LanguageSelected& m) {
            // The pick list's selection and the working language change together, so the list
            // shows the language now in use.
            tab.lang_item = tab.lang = m.chosen;
            return merge();
          },
          [&](const st::EnginePathChanged& m) { tab.engine_path_input = m.text; return merge(); },
          [&](const st::LichessTokenChanged& m) { tab.token_input = m.text; return merge(); },
          [&](const st::PgnPathChanged& m) { tab.pgn_path_input = m.text; return Task::none(); },
          [&](const st::ExportPagesChanged& m) {
            // An empty box is stored as "0". Text that does not read as a signed number is
            // refused, so typing "12x" over "12" keeps "12".
            if (m.text.empty())
              tab.export_pages_input = "0";
            else if (read_signed_decimal(m.text))
              tab.export_pages_input = m.text;
            return Task::none();
          },
          [&](const st::FirstPuzzlesChanged& m) {
            if (m.text.empty()) {
              tab.first_puzzles_input = "0";
            } else if (auto n = read_unsigned_decimal(m.text)) {
              // The stored text is the parsed number written out again, so "+007" becomes "7".
              tab.first_puzzles_input = std::to_string(*n);
              tab.settings_status.clear();
            }
            return Task::none();
          },
          [&](const st::BrowseEngine&) { return engine_file_dialog(); },
          [&](const st::BrowsePgnDatabase&) { return pgn_database_dialog(); },
          [&](const st::SaveSettings&) { return save_settings_pressed(app); },
      },
      message);
}

// Applies a loaded or saved record to the app: the language, the piece images and, when the PGN
// path changed, a reload of that database. An empty record changes nothing.
Task settings_loaded(App& app, const std::optional<PellumarConfig>& record, std::uint64_t sequence) {
  if (!record) return Task::none();
  SettingsTab& tab = app.settings_tab;
  // An answer older than one already applied would bring back the value it replaced.
  if (sequence != 0) {
    if (sequence <= tab.settings_applied) return Task::none();
    tab.settings_applied = sequence;
  }
  app.search_tab.piece_theme = tab.piece_theme;
  app.engine_exe_path = tab.engine_path_input;
  // Runs before ui_lang is overwritten, because it needs both the old language and the new one.
  translate_status_line(app, app.ui_lang, record->lang);
  app.ui_lang = app.search_tab.lang = app.search_tab.theme.language = app.search_tab.opening.language =
      app.puzzle_lang = record->lang;
  // Only a new database is read again: a toggle or a keystroke in a text box changes nothing in it.
  // Compared with the path last loaded, as config already holds the record a Save wrote.
  const bool new_database = record->pgn_database_path != tab.database_loaded;
  tab.database_loaded = record->pgn_database_path;
  tab.config = *record;
  app.piece_images = load_piece_images(record->piece_theme);
  app.search_tab.promotion_images = search_piece_images(record->piece_theme);
  // A cleared path also counts as new, but only a path that is present starts a load, and that
  // load reads the whole file.
  if (new_database && record->pgn_database_path)
    return load_game_file_task(*record->pgn_database_path, /*whole_file=*/true);
  return Task::none();
}

Task current_puzzle_page(App& app, const CurrentPuzzleMessage& message) {
  return std::visit(
      overloaded{
          [&](const cp::FieldEdited&) { return Task::none(); },
          [&](const cp::CopyText& m) { return Task::platform(platform::WriteClipboard{m.text}); },
          [&](const cp::OpenLink& m) {
            // An address that is not http or https is dropped without any message.
            if (!is_web_url(m.url)) return Task::none();
            return Task::platform(platform::OpenUrl{m.url});
          },
          [&](const cp::TakeScreenshot&) {
            // The shot comes back as ScreenshotTaken, which update_pages passes on to the
            // save-image dialog.
            return Task::platform(platform::TakeScreenshot{
                app.main_window, [](Screenshot shot) -> Message { return ScreenshotTaken{std::move(shot)}; }});
          },
          [&](const cp::ExportPdf&) { return export_pdf_dialog(); },
          [&](const cp::ExportPgn&) { return export_pgn_dialog(); },
      },
      message);
}

}  // namespace

// The installer sees each message first; if it returns a task, page handling is skipped. A message
// that no case here matches gives nullopt, so that other handlers can take it.
std::optional<Task> update_pages(App& app, Message& message) {
  if (auto task = update_installer(app, message)) return task;
  return std::visit(
      overloaded{
          [&](SearchPage& m) -> std::optional<Task> { return search_filter_update(app.search_tab, m.message); },
          [&](SettingsPage& m) -> std::optional<Task> { return settings_page(app, m.message); },
          [&](CurrentPuzzlePage& m) -> std::optional<Task> { return current_puzzle_page(app, m.message); },
          [&](SettingsLoaded& m) -> std::optional<Task> { return settings_loaded(app, m.config, m.sequence); },
          [&](PgnDatabaseChosen& m) -> std::optional<Task> {
            // A dialog closed without a choice changes nothing.
            if (!m.path) return Task::none();
            app.settings_tab.pgn_path_input = *m.path;
            // Only the box text changes here; the config and database_loaded stay as they were
            // until Save. This load does not read the whole file.
            return load_game_file_task(*m.path, /*whole_file=*/false);
          },
          [&](ScreenshotTaken& m) -> std::optional<Task> { return save_image_dialog(std::move(m.screenshot)); },
          [&](auto&) -> std::optional<Task> { return std::nullopt; },
      },
      message);
}
