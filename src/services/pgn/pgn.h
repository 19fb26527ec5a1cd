#pragma once
// Lenient PGN reading: a file into text with a game limit, and text into PgnGame records
// (tags, legal SAN moves from the start position, comments and variations by ply, a Polyglot
// key per ply). The text is untrusted: anything malformed yields fewer games, never a failure.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "services/pgn/pgn_game.h"
#include "services/pgn/pgn_limits.h"
#include "services/pgn/pgn_text_issue.h"

struct PgnFileText {
  std::string text;
  PgnTextIssue issue = PgnTextIssue::none;
};

// The file's lines each ending in "\n", as pgn_lines.h hands them on (every line end as "\n", no
// byte-order mark at a line's start, a line that is not UTF-8 read as Windows-1252, as parse_pgn_games
// does), stopping before the game start that would begin game max_games + 1 (game_starts.h), or before
// a line longer than pgn_line_limit. Empty text when the file cannot be read or is UTF-16.
PgnFileText read_pgn_file_text(const std::filesystem::path& path, std::size_t max_games = pgn_file_game_limit);
// Only the text of read_pgn_file_text.
std::string read_pgn_file(const std::filesystem::path& path, std::size_t max_games = pgn_file_game_limit);

struct PgnFileGames {
  std::vector<PgnGame> games;
  PgnTextIssue issue = PgnTextIssue::none;
  bool opened = true;  // false when the file could not be opened (issue tells why, none when it is missing)
  PgnLeftOut left_out;  // games of the text read that gave no PgnGame
};

// parse_pgn_games(read_pgn_file_text(path, max_file_games).text, max_games), without ever holding the
// whole text: the file is parsed as it is read, and the read ends once max_games are found.
// `threads` 0: all cores.
PgnFileGames load_pgn_file(const std::filesystem::path& path, std::size_t max_file_games = pgn_file_game_limit,
                           std::size_t max_games = pgn_parse_game_limit, unsigned threads = 0);

// Games with at least one legal move from the standard start, at most max_games of them; games set up
// from another position and games of other variants are left out. Lines are read as pgn_lines.h says
// (a line that is not valid UTF-8 as Windows-1252), so every text in the result is valid UTF-8.
// Large collections are parsed on all cores; the result is the same as a serial parse.
std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games = pgn_parse_game_limit);
// The same on at most `threads` threads (1: serial).
std::vector<PgnGame> parse_pgn_games(std::string_view text, std::size_t max_games, unsigned threads);
// The same games with the count of those left out before the limit was reached (issue: none).
// `threads` 0: all cores.
PgnFileGames parse_pgn_collection(std::string_view text, std::size_t max_games = pgn_parse_game_limit,
                                  unsigned threads = 0);
