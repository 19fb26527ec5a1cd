#pragma once
// The embedded openings table ("SAN moves|Opening name|Variation name" per line, stored scrambled in
// the program) and the map from reached positions to opening labels built from it once at start-up.
#include <string>
#include <string_view>
#include <unordered_map>

// FEN-derived key ("placement side castling ep", "placement side castling -" or "placement side")
// -> "Name" or "Name | Variation".
using FenOpeningMap = std::unordered_map<std::string, std::string>;

// The plain text of the embedded table (invalid UTF-8 replaced by U+FFFD).
std::string descramble_opening_table();

// An opening name with " opening", " defence", " defense" and " game" removed (lower case only).
std::string clean_opening_name(std::string_view name);

// The map built from the embedded table.
FenOpeningMap build_fen_opening_map();

// The map built from a plain table: lines with fewer than two fields or any unreadable move add
// nothing; for the same position the later line wins the exact keys, the earlier the coarse one.
FenOpeningMap build_fen_opening_map_from(std::string_view plain);
