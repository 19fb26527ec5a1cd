#pragma once
// PGN strings escape a double quote and a backslash with a backslash ("O\"Neil"); shown, a value reads
// without them.
#include <string>
#include <string_view>

// The inside of a PGN string with its escapes read; a backslash before anything else stays.
inline std::string read_pgn_escapes(std::string_view inside) {
  std::string out;
  out.reserve(inside.size());
  for (std::size_t i = 0; i < inside.size(); ++i) {
    if (inside[i] == '\\' && i + 1 < inside.size() && (inside[i + 1] == '\\' || inside[i + 1] == '"')) ++i;
    out += inside[i];
  }
  return out;
}

// Where the string that `rest` begins inside (just after its opening quote) ends: its first double quote
// that no backslash escapes; npos without one.
inline std::size_t pgn_string_end(std::string_view rest) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '"') return i;
    if (rest[i] == '\\' && i + 1 < rest.size() && (rest[i + 1] == '\\' || rest[i + 1] == '"')) ++i;
  }
  return std::string_view::npos;
}
