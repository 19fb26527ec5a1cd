/*
 * Lays out puzzles for the PDF as plain data. Each puzzle's position after the opponent's move
 * becomes eight lines of chess-font glyphs, and its caption and numbered solution become WinAnsi
 * bytes. pdf_puzzle checks the position and first move, builds the texts through puzzle_texts,
 * converts them with to_win_ansi and falls back to English when that fails. diagram_page_content
 * and solution_page_contents then place the results as content-stream text at fixed coordinates.
 */
#include "services/exports/export_pdf_layout.h"
#include "services/ascii_text.h"

#include <array>
#include <sstream>

#include <fmt/format.h>

#include "chess/uci.h"
#include "services/i18n/lang.h"
#include "services/i18n/move_text.h"

namespace {

// Glyphs by piece kind (pawn ... king): White on dark, White on light, Black on dark, Black on light.
constexpr std::array<std::array<char, 4>, 6> glyphs{{
    {'P', 'p', 'O', 'o'},
    {'H', 'h', 'J', 'j'},
    {'B', 'b', 'N', 'n'},
    {'R', 'r', 'T', 't'},
    {'Q', 'q', 'W', 'w'},
    {'K', 'k', 'L', 'l'},
}};

// The lower-left text positions of a page's six diagrams: two columns and three rows, filled left
// to right, then top to bottom.
constexpr std::array<int, 6> anchor_x{75, 325, 75, 325, 75, 325};
constexpr std::array<int, 6> anchor_y{750, 750, 500, 500, 250, 250};

// Code points 0x80..0x9F of Windows-1252 (0 where the byte is unused).
constexpr std::array<char32_t, 32> cp1252_high{
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF keep their value as the byte. Others are looked up
// in the table, whose index plus 0x80 is the byte. The table's zeros never match, since code point
// 0 returns at the first test.
std::optional<char> win_ansi_byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < cp1252_high.size(); ++i)
    if (cp1252_high[i] == c) return static_cast<char>(0x80 + i);
  return std::nullopt;
}

struct PuzzleTexts {
  std::string caption;
  std::string solution;
};

// Caption and solution line in `lang` (UTF-8); the error names what could not be read.
std::optional<PuzzleTexts> puzzle_texts(const Puzzle& p, const std::vector<std::string>& moves,
                                        const chess::Board& start, std::size_t k, Language lang,
                                        std::string& error) {
  // pdf_puzzle has already checked that moves[0] parses on `start`, and the dereference below
  // relies on that.
  const std::optional<std::string> first = move_display_text(start, moves[0], lang);
  if (!first) {
    error = fmt::format("puzzle {}: move {} cannot be shown", p.puzzle_id, moves[0]);
    return std::nullopt;
  }
  // The side to move at the start plays the set-up move, so the solver is the other colour.
  const bool solver_white = start.side_to_move() == chess::Color::Black;
  PuzzleTexts t;
  t.caption = std::to_string(k) + tr(lang, solver_white ? "pdf_white_to_move" : "pdf_black_to_move") + *first;

  chess::Board board = start;
  board.play_unchecked(*chess::parse_uci(start, moves[0]));
  t.solution = std::to_string(k) + ") ";
  int ply = 1;
  int number = 1;
  // When the solver has Black, the first solved move is Black's. The line then opens with "1. ..."
  // and ply starts even, which leaves that move unnumbered.
  if (board.side_to_move() == chess::Color::Black) {
    t.solution += " 1. ... ";
    ply = 2;
  }
  // Trace for a solver with Black and moves m0 m1 m2 m3: m1 is unnumbered and number becomes 2,
  // then "2. m2", then m3, giving "k)  1. ...  m1 2. m2 m3". Numbering starts at 1 whatever the
  // FEN's move number.
  for (std::size_t i = 1; i < moves.size(); ++i) {
    const std::optional<chess::Move> move = chess::parse_uci(board, moves[i]);
    // A move that does not parse and a move that cannot be shown both end with the same "not
    // legal" error.
    const std::optional<std::string> text = move ? move_display_text(board, moves[i], lang) : std::nullopt;
    if (!text) {
      error = fmt::format("puzzle {}: move {} is not legal", p.puzzle_id, moves[i]);
      return std::nullopt;
    }
    t.solution += ' ';
    if (ply % 2 == 1) {
      t.solution += std::to_string(number) + ". " + *text;
      ++number;
    } else {
      t.solution += *text;
      // After "1. ..." the next White move is the second.
      if (number == 1) number = 2;
    }
    board.play_unchecked(*move);
    ++ply;
  }
  return t;
}

}  // namespace

// Glyph table columns: 0 and 1 for White, 2 and 3 for Black, the odd column for a light square.
char diagram_glyph(const chess::Board& board, chess::Square square) {
  const bool light = (square.file() + square.rank()) % 2 == 1;
  const std::optional<chess::Piece> piece = board.piece_at(square);
  if (!piece) return light ? ' ' : '+';
  const std::size_t column = (piece->color == chess::Color::Black ? 2 : 0) + (light ? 1 : 0);
  return glyphs[static_cast<std::size_t>(piece->kind)][column];
}

std::vector<std::string> diagram_lines(const chess::Board& board, bool solver_white) {
  std::vector<std::string> lines;
  for (int row = 0; row < 8; ++row) {
    std::string line;
    for (int col = 0; col < 8; ++col) {
      const int rank = solver_white ? 7 - row : row;
      const int file = solver_white ? col : 7 - col;
      line += diagram_glyph(board, chess::Square::at(file, rank));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Decodes UTF-8 by hand and maps each code point to one byte. "é" (C3 A9) gives 3, then (3 << 6) |
// 0x29 = 0xE9, kept as the byte 0xE9. A lead byte 80-BF or F8-FF, a bad continuation byte, a
// cut-off sequence or a character with no mapping gives none.
std::optional<std::string> to_win_ansi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    std::size_t len = 1;
    if (b < 0x80) c = b;
    else if ((b & 0xE0) == 0xC0) c = b & 0x1F, len = 2;
    else if ((b & 0xF0) == 0xE0) c = b & 0x0F, len = 3;
    else if ((b & 0xF8) == 0xF0) c = b & 0x07, len = 4;
    else return std::nullopt;
    if (i + len > utf8.size()) return std::nullopt;
    for (std::size_t j = 1; j < len; ++j) {
      const auto cont = static_cast<unsigned char>(utf8[i + j]);
      if ((cont & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (cont & 0x3F);
    }
    const std::optional<char> byte = win_ansi_byte(c);
    if (!byte) return std::nullopt;
    out += *byte;
    i += len;
  }
  return out;
}

std::string pdf_literal(std::string_view bytes) {
  std::string out = "(";
  for (const char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    // All other bytes, line breaks included, are copied as they are.
    out += c;
  }
  out += ')';
  return out;
}

// Checks the position, the move list and the first move before calling puzzle_texts, which indexes
// moves[0] and plays it unchecked.
PdfPuzzleResult pdf_puzzle(const Puzzle& p, std::size_t k, Language lang) {
  const chess::FenResult fen = chess::Board::from_fen(p.fen);
  if (!fen.board) return {std::nullopt, fmt::format("puzzle {}: the position cannot be read", p.puzzle_id)};
  const std::vector<std::string> moves = blank_separated(p.moves);
  if (moves.empty()) return {std::nullopt, fmt::format("puzzle {} has no moves", p.puzzle_id)};
  const chess::Board& start = *fen.board;
  const std::optional<chess::Move> first = chess::parse_uci(start, moves[0]);
  if (!first) return {std::nullopt, fmt::format("puzzle {}: move {} is not legal", p.puzzle_id, moves[0])};

  std::string error;
  std::optional<PuzzleTexts> texts = puzzle_texts(p, moves, start, k, lang, error);
  if (!texts) return {std::nullopt, error};
  std::optional<std::string> caption = to_win_ansi(texts->caption);
  std::optional<std::string> solution = to_win_ansi(texts->solution);
  // Only a non-English language is retried in English. If even the English text will not encode,
  // the puzzle fails.
  if ((!caption || !solution) && lang != Language::English) {
    texts = puzzle_texts(p, moves, start, k, Language::English, error);
    if (!texts) return {std::nullopt, error};
    caption = to_win_ansi(texts->caption);
    solution = to_win_ansi(texts->solution);
  }
  if (!caption || !solution) return {std::nullopt, fmt::format("puzzle {}: its text cannot be written", p.puzzle_id)};

  // The diagram shows the position after the opponent's set-up move, the one the solver faces.
  chess::Board after = start;
  after.play_unchecked(*first);
  return {PdfPuzzle{std::move(*caption), diagram_lines(after, start.side_to_move() == chess::Color::Black),
                    std::move(*solution)},
          {}};
}

// The page count is widened to 64 bits before multiplying by six. For a 20-puzzle list, 3 pages
// give 18 puzzles and 5 pages give 20.
std::size_t pdf_puzzle_count(std::size_t list_size, std::int32_t pages) {
  if (pages < 0) return list_size;
  const auto limit = static_cast<std::uint64_t>(pages) * 6;
  return limit < list_size ? static_cast<std::size_t>(limit) : list_size;
}

// For each puzzle, the caption goes in the text font 30 points above the anchor. The eight glyph
// lines follow in the chess font at size 25, each 25 points below the last, so a board spans 200
// of the 250 points between rows. Puzzles beyond the sixth are not drawn.
std::string diagram_page_content(const PdfPuzzle* puzzles, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count && i < anchor_x.size(); ++i) {
    const PdfPuzzle& p = puzzles[i];
    const int x = anchor_x[i];
    const int y = anchor_y[i];
    s += fmt::format("BT\n/Regular 10 Tf\n0 0 0 rg\n{} {} Td\n{} Tj\nET\n", x, y + 30, pdf_literal(p.caption));
    s += fmt::format("BT\n/Chess#20Alpha 25 Tf\n0 0 0 rg\n{} {} Td\n", x, y);
    for (const std::string& line : p.board) s += pdf_literal(line) + " Tj\n0 -25 Td\n";
    s += "ET\n";
  }
  return s;
}

// Lines start at y 800 and step down 18 points; the line drawn at y 26 is the 44th and closes the
// page. The page in progress is always added at the end, so 44 lines give a full page plus an
// empty one, and no lines give one empty page.
std::vector<std::string> solution_page_contents(const std::vector<const std::string*>& lines) {
  std::vector<std::string> pages;
  std::string page;
  int y = 800;
  for (const std::string* line : lines) {
    page += fmt::format("BT\n/Regular 12 Tf\n0 0 0 rg\n75 {} Td\n{} Tj\nET\n", y, pdf_literal(*line));
    if (y > 35) {
      y -= 18;
    } else {
      pages.push_back(std::move(page));
      page.clear();
      y = 800;
    }
  }
  pages.push_back(std::move(page));
  return pages;
}
