#pragma once
// The puzzle list as a printable PDF: pages of six diagrams in the embedded chess font with
// captions, then pages of solutions, 44 lines each.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/settings/enums.h"
#include "services/exports/export_result.h"
#include "services/puzzles/puzzle.h"

// The document's bytes; none (with the reason) when the font cannot be read or a puzzle cannot
// be drawn. `pages` limits the diagram pages (negative: every puzzle).
struct PuzzlesPdf {
  std::optional<std::string> bytes;
  std::string error;
  std::size_t puzzles = 0;
};
PuzzlesPdf puzzles_pdf(const std::vector<Puzzle>& puzzles, std::int32_t pages, Language lang,
                       const std::filesystem::path& font_file);

// Builds the document and replaces `path` with it atomically. The font is read from the working
// folder unless another is given.
ExportResult export_puzzles_pdf(const std::vector<Puzzle>& puzzles, std::int32_t pages, Language lang,
                                const std::filesystem::path& path,
                                const std::filesystem::path& font_file = "font/Alpha.ttf");
