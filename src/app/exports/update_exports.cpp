/*
 * Handles the save and export messages: the PGN save and append, the board screenshot and the
 * puzzle-list PDF and PGN exports. Each message either opens a file dialog, whose answer comes
 * back as a "Chosen" message, or, once a path is chosen, runs the export and passes its result to
 * report. report shows a failure on the status line, and a later success removes any earlier
 * failure of this group. A cancelled dialog, shown by an empty path, does nothing. Messages
 * outside this group give no task, so another handler can take them.
 */
#include "app/exports/update_exports.h"

#include <array>
#include <string_view>

#include "app/exports/board_image.h"
#include "app/overloaded.h"
#include "app/screen_state.h"
#include "app/pages/settings_save.h"
#include "app/shell/export_dialogs.h"
#include "services/exports/export_pdf.h"
#include "services/exports/export_pgn.h"
#include "services/exports/saved_game.h"

using namespace msg;

namespace {

// The first words of every failure text this group produces. report matches them to tell its own
// failures apart from other text on the shared status line.
constexpr std::array<std::string_view, 6> failure_openings{
    "PDF export failed", "Unable to write PDF file", "PGN export failed", "Unable to write PGN file",
    "Game not", "Board image not saved"};

// A failure stays on the status line, in the error colour; the next success clears a failure of
// this group, not the puzzle texts that share the line.
void report(App& app, const ExportResult& result) {
  // A failure replaces the status line and stops here, so the clearing loop below only runs after
  // a success.
  if (!result.ok()) {
    set_game_failure_status_text(app, result.error);
    return;
  }
  // A prefix match clears the line. For example, "PGN export failed: …" left over from a failed
  // export is cleared by a later successful game save, while a puzzle text on the line is kept.
  for (const std::string_view opening : failure_openings)
    if (std::string_view(app.status_text).starts_with(opening)) app.status_text.clear();
}

// The loaded game's tags go with a save while the record is that game: a line played on from it,
// even saved at a ply before it leaves, is another game.
std::optional<LoadedGameTags> saved_tags(const App& app) {
  // Tags go with the save only while the record is still within the loaded game. Otherwise the
  // game is written without them.
  return record_within_loaded_game(app) ? app.loaded_game_tags : std::nullopt;
}

void save_board_image(App& app, const Screenshot& shot, const std::string& path) {
  const std::optional<PixelRect> region =
      board_image_region(shot, app.settings_tab.live_window_height, app.settings_tab.show_coordinates);
  // A region that is empty or falls outside the screenshot is reported as a failure, and nothing
  // is written.
  if (!region) return report(app, {"Board image not saved: the board is not in the window image"});
  const std::string error = write_jpeg(crop_rgba(shot, *region), path);
  // An empty writer error becomes an empty error in the result, which report treats as a success.
  report(app, {error.empty() ? std::string() : "Board image not saved: " + error});
}

}  // namespace

Task append_game_dialog() {
  return Task::platform(platform::FileDialog{
      .kind = platform::DialogKind::Open,
      .title = "Select PGN file to append game",
      .filters = {{"pgn", {"pgn"}}},
      .default_name = "",
      .answer = [](std::optional<std::string> path) -> Message { return AppendGameChosen{std::move(path)}; }});
}

// The message is visited as its variant base. The final catch-all lambda returns nullopt, meaning
// "not this group's message". Every handled branch returns a task, even if that task is none.
std::optional<Task> update_exports(App& app, Message& message) {
  return std::visit(
      overloaded{
          [&](SaveGame&) -> std::optional<Task> { return save_game_dialog(); },
          [&](SaveGameChosen& m) -> std::optional<Task> {
            // A missing path means the dialog was cancelled. In that case nothing is saved and the
            // status line is left as it is.
            if (m.path) report(app, save_game_file(app.positions, app.user_side, *m.path, saved_tags(app)));
            return Task::none();
          },
          [&](AppendGame&) -> std::optional<Task> { return append_game_dialog(); },
          [&](AppendGameChosen& m) -> std::optional<Task> {
            if (m.path) report(app, append_game_file(app.positions, app.user_side, *m.path, saved_tags(app)));
            return Task::none();
          },
          [&](ScreenshotTaken& m) -> std::optional<Task> { return save_image_dialog(std::move(m.screenshot)); },
          [&](ScreenshotSaveChosen& m) -> std::optional<Task> {
            if (m.chosen) save_board_image(app, m.chosen->first, m.chosen->second);
            return Task::none();
          },
          [&](PdfExportChosen& m) -> std::optional<Task> {
            if (m.path) {
              // If the page-count field cannot be read as a signed decimal, 50 pages are used.
              const std::int32_t pages = read_signed_decimal(app.settings_tab.export_pages_input).value_or(50);
              report(app, export_puzzles_pdf(app.puzzle_list, pages, app.ui_lang, *m.path));
            }
            return Task::none();
          },
          [&](PgnExportChosen& m) -> std::optional<Task> {
            if (m.path) report(app, export_puzzles_pgn(app.puzzle_list, *m.path));
            return Task::none();
          },
          [](auto&) -> std::optional<Task> { return std::nullopt; },
      },
      static_cast<MessageVariant&>(message));
}
