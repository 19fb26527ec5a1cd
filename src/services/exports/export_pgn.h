#pragma once
// The puzzle list as a PGN file: one game per puzzle from its FEN, the puzzle's data in tags, the
// whole solution (the opponent's set-up move first) in standard SAN.
// A solution that ends in mate (or stalemate) carries its result; the others "*".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/exports/export_result.h"
#include "services/puzzles/puzzle.h"

// Today's local date as PGN writes it, "2026.12.16".
std::string pgn_date_today();

struct PuzzlesPgn {
  std::optional<std::string> text;  // none when a puzzle cannot be written
  std::string error;
};
// `date` goes into every Date tag.
PuzzlesPgn puzzles_pgn_text(const std::vector<Puzzle>& puzzles, std::string_view date);

// Builds the text and replaces `path` with it atomically; an empty list writes an empty file.
ExportResult export_puzzles_pgn(const std::vector<Puzzle>& puzzles, const std::filesystem::path& path);
