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

// The names the table gives positions, as labels "Name" or "Name | Variation". Each line names the
// position its moves reach, whatever move order reaches it on the board (the later line's name where
// two lines reach the same one). A position no line reaches exactly is named, in this order, as the
// same position without its en-passant square, then by its placement and side to move alone (the
// first line's name for them).
struct FenOpeningMap {
  std::vector<std::string> labels;
  // A position's Polyglot key (placement, side, castling, en passant only where it can be taken).
  std::unordered_map<std::uint64_t, std::uint32_t> by_position;
  // The same key with en passant left out.
  std::unordered_map<std::uint64_t, std::uint32_t> by_rights;
  // Placement and side alone (polyglot_placement_key).
  std::unordered_map<std::uint64_t, std::uint32_t> by_placement;

  bool empty() const { return labels.empty(); }
};

// The label of the newest position of `line` (positions after each move, its first one where it
// starts) that the table names, by the rules above; none when it names none of them.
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
