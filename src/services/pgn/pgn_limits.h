#pragma once
// How much of a PGN file the readers take: games of a file, games parsed, a tag value's length and a
// line's length.
#include <cstddef>
#include <limits>

inline constexpr std::size_t pgn_file_game_limit = 2000;
inline constexpr std::size_t pgn_parse_game_limit = 3000;
inline constexpr std::size_t pgn_no_game_limit = std::numeric_limits<std::size_t>::max();
// A tag value longer than this many characters keeps its start and ends in "…", so that no file can
// stretch the views that show it.
inline constexpr std::size_t pgn_tag_limit = 1000;
// A line longer than this is no PGN (a binary file, a device without line breaks): the read stops there.
inline constexpr std::size_t pgn_line_limit = std::size_t{4} << 20;
