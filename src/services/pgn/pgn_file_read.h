#pragma once
// The file read: a PGN file's lines, a block at a time, as pgn_lines.h hands lines on, so that no file
// is ever held whole. The read stops before the game past a limit, and at a line longer than
// pgn_line_limit (a binary file, a device without line breaks: no PGN from there on).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

#include "services/pgn/pgn_text_issue.h"

// What read_pgn_lines did.
struct LinesRead {
  bool opened = false;
  PgnTextIssue issue = PgnTextIssue::none;
  bool limited = false;  // stopped before the game past the limit
};

// The file's lines handed to `sink` as runs of whole lines, each ending in "\n" (it returns false to
// stop), up to the game start (game_starts.h) that would begin game max_games + 1. UTF-16 text is
// told by its first bytes and not read.
LinesRead read_pgn_lines(const std::filesystem::path& path, std::size_t max_games,
                         const std::function<bool(std::string_view)>& sink);

// The game starts of the file's lines as read_pgn_lines hands them over; 0 when it is no file.
std::size_t count_file_game_starts(const std::filesystem::path& path);
