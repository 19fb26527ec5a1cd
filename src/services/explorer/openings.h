#pragma once
// The embedded openings table ("SAN moves|Opening name|Variation name" per line, stored scrambled in
// the program) and the names of the positions its lines reach, built from it once at start-up.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chess/board.h"

// The names the table gives positions, as labels "Name" or "Name | Variation". A position reached in
// the move order of one of the table's lines takes that line's label (the later line's when the table
// holds the same moves twice). A position reached in another order takes the name of its main line:
// of the move orders by which the table's lines pass through it, the one that the most lines go
// through (the later one on a tie), named as the board names it in that order (by the nearest of
// its moves that a line ends on). So a transposition is named as the position's own line is, not
// after a rarer order that the table happens to list later.
struct FenOpeningMap {
  std::vector<std::string> labels;
  // The move-order key of a line's moves (line_order_key) -> its label.
  std::unordered_map<std::uint64_t, std::uint32_t> by_line;
  // A position's Polyglot key (placement, side, castling, en passant only where it can be taken)
  // -> its main line's label.
  std::unordered_map<std::uint64_t, std::uint32_t> by_position;
  // Placement and side alone (polyglot_placement_key) -> the first line's label that ends on them,
  // for a position that no line reaches with the same castling rights.
  std::unordered_map<std::uint64_t, std::uint32_t> by_placement;

  bool empty() const { return labels.empty(); }
};

// The key of a move order from the standard start: folded over the Polyglot key of every position
// after a move, so that two orders are told apart even where they reach the same position.
inline constexpr std::uint64_t line_order_start = 0x9e3779b97f4a7c15ull;
std::uint64_t line_order_key(std::uint64_t order, std::uint64_t position_key);

// The label of the newest position of `line` (positions after each move, its first one where it
// starts) that the table names, by the rules above: by move order only while the line starts at the
// standard start position. None when the table names none of them.
std::optional<std::string> newest_opening_label(const FenOpeningMap& map, std::span<const chess::Board> line);

// The plain text of the embedded table (invalid UTF-8 replaced by U+FFFD).
std::string descramble_opening_table();

// The same text, descrambled on first use and kept: the table never changes while the program runs.
const std::string& embedded_opening_table();

// One line of a table; the views point into the table's text. The variation may be empty.
struct OpeningLine {
  std::string_view moves;
  std::string_view name;
  std::string_view variation;
};

// The lines of a plain table that have at least the moves and the name, in table order, with a
// trailing carriage return dropped.
std::vector<OpeningLine> opening_lines(std::string_view plain);

// An opening name with " opening", " defence", " defense" and " game" removed (lower case only).
std::string clean_opening_name(std::string_view name);

// The map built from the embedded table.
FenOpeningMap build_fen_opening_map();

// The map built from a plain table: lines with fewer than two fields or any unreadable move add
// nothing.
FenOpeningMap build_fen_opening_map_from(std::string_view plain);
