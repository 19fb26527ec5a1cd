/*
 * Builds the save dialogs as platform tasks. Each FileDialog carries filters, a proposed name and
 * an answer callback that turns the chosen path, or nullopt when cancelled, into one message. The
 * PDF and PGN puzzle exports share pick_export_path, while the game and image dialogs fill the
 * struct themselves.
 */
#include "app/shell/export_dialogs.h"

#include <memory>
#include <utility>

platform::FileDialog pick_export_path(const std::string& extension,
                                      std::function<Message(std::optional<std::string>)> answer) {
  // The title is empty and the one filter is named after the extension and accepts only it, so
  // "pdf" gives filter {"pdf", {"pdf"}} and the name "puzzles.pdf".
  return platform::FileDialog{.kind = platform::DialogKind::Save,
                              .title = "",
                              .filters = {{extension, {extension}}},
                              .default_name = "puzzles." + extension,
                              .answer = std::move(answer)};
}

Task export_pdf_dialog() {
  return Task::platform(pick_export_path("pdf", [](std::optional<std::string> path) -> Message {
    return msg::PdfExportChosen{std::move(path)};
  }));
}

Task export_pgn_dialog() {
  return Task::platform(pick_export_path("pgn", [](std::optional<std::string> path) -> Message {
    return msg::PgnExportChosen{std::move(path)};
  }));
}

Task save_game_dialog() {
  return Task::platform(platform::FileDialog{
      .kind = platform::DialogKind::Save,
      .title = "",
      .filters = {{"pgn", {"pgn"}}},
      .default_name = "game.pgn",
      .answer = [](std::optional<std::string> path) -> Message { return msg::SaveGameChosen{std::move(path)}; }});
}

Task save_image_dialog(Screenshot screenshot) {
  // Shared, so copies of the dialog do not copy the pixels.
  auto shot = std::make_shared<Screenshot>(std::move(screenshot));
  // One filter accepts both jpg and jpeg, and no file name is proposed.
  return Task::platform(platform::FileDialog{
      .kind = platform::DialogKind::Save,
      .title = "",
      .filters = {{"jpg", {"jpg", "jpeg"}}},
      .default_name = "",
      .answer = [shot](std::optional<std::string> path) -> Message {
        // A cancel gives a message with no pair. A chosen path is paired with a copy of the shared
        // screenshot, since make_pair takes its arguments by value.
        if (!path) return msg::ScreenshotSaveChosen{std::nullopt};
        return msg::ScreenshotSaveChosen{std::make_pair(*shot, std::move(*path))};
      }});
}
