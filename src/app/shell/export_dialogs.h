#pragma once
// Save dialogs for the puzzle exports, the current game and a board image. Each is one platform
// dialog whose answer becomes exactly one message; a dialog that cannot be shown answers as cancelled.
#include <string>

#include "app/platform_op.h"

// One filter named after the extension, proposed file name "puzzles.<extension>".
platform::FileDialog pick_export_path(const std::string& extension,
                                      std::function<Message(std::optional<std::string>)> answer);

Task export_pdf_dialog();   // PdfExportChosen
Task export_pgn_dialog();   // PgnExportChosen
Task save_game_dialog();    // SaveGameChosen
// ScreenshotSaveChosen with the screenshot and the path, or nothing when cancelled.
Task save_image_dialog(Screenshot screenshot);
