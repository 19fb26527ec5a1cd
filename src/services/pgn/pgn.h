#pragma once
// Lenient PGN reading: a file into text with a game limit, and text into PgnGame records
// (tags, legal SAN moves from the start position, comments and variations by ply, a Polyglot
// key per ply). The text is untrusted: anything malformed yields fewer games, never a failure.
#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "services/pgn/pgn_game.h"

inline constexpr std::size_t pgn_file_game_limit = 2000;
inline constexpr std::size_t pgn_parse_game_limit = 3000;
inline constexpr std::size_t pgn_no_game_limit = std::numeric_limits<std::size_t>::max();

// The file's lines (CR dropped, lines that are not valid UTF-8 skipped) each ending in "\n", stopping
// before the "[Event " line that would start game max_games + 1. Empty text when the file cannot be read.
std::string read_pgn_file(const std::filesystem::path& path, std::size_t max_games = pgn_file_game_limit);

// Games with at least one legal move, at most max_games of them. Invalid UTF-8 in the text is
// replaced by U+FFFD first, so every text in the result is valid UTF-8.
// Large collections are parsed on all cores; the result is the same as a serial parse.
std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games = pgn_parse_game_limit);
// The same on at most `threads` threads (1: serial).
std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games, unsigned threads);
