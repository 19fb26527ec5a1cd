#pragma once
// The game on the board as a PGN record, saved to its own file or appended to a collection.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/board.h"
#include "services/exports/export_result.h"

struct SavedGameText {
  std::optional<std::string> text;
  std::string error;
};

// Tags Event "Vs Engine", Site `site`, White and Black ("Human" on `user_side`, "Engine" on the
// other), Result "*"; a game that does not start from the standard position adds SetUp and FEN.
// The movetext is the SAN of each step between consecutive `positions` (the first is the start);
// a position repeated at once (the placeholder ply before Black's first move) adds nothing.
SavedGameText saved_game_text(const std::vector<chess::Board>& positions, chess::Color user_side,
                              std::string_view site);

// Creates or atomically replaces `path` with the game.
ExportResult save_game_file(const std::vector<chess::Board>& positions, chess::Color user_side,
                            const std::filesystem::path& path);

// Adds the game, after a line break, to the end of `path` (created when missing).
ExportResult append_game_file(const std::vector<chess::Board>& positions, chess::Color user_side,
                              const std::filesystem::path& path);
