#pragma once
// The embedded openings table ("SAN moves|Opening name|Variation name" per line, stored scrambled in
// the program) and the map from reached positions to opening labels built from it once at start-up.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// FEN-derived key ("placement side castling ep", "placement side castling -" or "placement side")
// -> "Name" or "Name | Variation".
using FenOpeningMap = std::unordered_map<std::string, std::string>;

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
// nothing; for the same position the later line wins the exact keys, the earlier the coarse one.
FenOpeningMap build_fen_opening_map_from(std::string_view plain);
