#pragma once
// Saving and exporting files: the game as PGN (saved or appended), the board image, the puzzle
// list as PDF or PGN. A failure is shown on the status line.
#include <optional>

#include "app/app.h"
#include "app/platform_op.h"

std::optional<Task> update_exports(App& app, Message& message);

// An open dialog for the PGN file the game is appended to (AppendGameChosen).
Task append_game_dialog();
