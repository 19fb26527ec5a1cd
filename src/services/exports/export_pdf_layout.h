#pragma once
// What the puzzle PDF draws, as plain data: the diagram glyphs of the chess font, the caption and
// solution texts, and the text of each page's content stream.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/board.h"
#include "services/settings/enums.h"
#include "services/puzzles/puzzle.h"

// The chess font's character for a square: the piece on it, or '+' (dark) / ' ' (light) when empty.
// A square is light when file + rank is odd (a1 is dark).
char diagram_glyph(const chess::Board& board, chess::Square square);

// Eight lines of eight glyphs. A solver with White sees rank 8 first, files a to h; one with Black
// sees rank 1 first, files h to a.
std::vector<std::string> diagram_lines(const chess::Board& board, bool solver_white);

// The text in the PDF's WinAnsi encoding (the text font is not embedded); none when a character
// has no place in it.
std::optional<std::string> to_win_ansi(std::string_view utf8);

// A PDF literal string: the bytes between parentheses, with ( ) and \ escaped.
std::string pdf_literal(std::string_view bytes);

struct PdfPuzzle {
  std::string caption;             // WinAnsi bytes
  std::vector<std::string> board;  // eight glyph lines, after the opponent's move
  std::string solution;            // WinAnsi bytes
};
struct PdfPuzzleResult {
  std::optional<PdfPuzzle> puzzle;
  std::string error;
};
// Puzzle number `k` in `lang`. A language whose words the encoding cannot hold (Chinese) is written
// in English instead, so the page stays readable.
PdfPuzzleResult pdf_puzzle(const Puzzle& puzzle, std::size_t k, Language lang);

// How many puzzles of a list go into the document: `pages` diagram pages of six, all of them when
// `pages` is negative.
std::size_t pdf_puzzle_count(std::size_t list_size, std::int32_t pages);

// Diagram pages hold six puzzles; `puzzles` has one to six.
std::string diagram_page_content(const PdfPuzzle* puzzles, std::size_t count);

// Solution lines, 44 to a page; the last page is there even when it holds no line.
std::vector<std::string> solution_page_contents(const std::vector<const std::string*>& lines);
