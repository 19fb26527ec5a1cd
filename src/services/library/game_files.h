#pragma once
// Game files of the library: a saved Chess.com download (scrambled, ".dat") or a plain PGN file,
// read into games. Unreadable files give no games, never an error.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/files/whole_file.h"
#include "services/pgn/pgn.h"

// How much of a plain PGN file is read: the file reader's first 2000 games, or the whole file.
enum class GameFileRead { Limited, WholeFile };

// A path whose lower-cased text ends in ".dat".
bool is_scrambled_game_file(const std::string& path);

// The file's PGN text: descrambled for ".dat", else read as `read` says. Empty when it cannot be read.
std::string read_game_file_text(const std::string& path, GameFileRead read);

// The games of the file (parse_pgn_collection over read_game_file_text), with those left out.
PgnFileGames load_game_file(const std::string& path, GameFileRead read);

// The whole-file variant reads with read_whole_file: bytes that are not UTF-8 are kept, and the PGN
// reader reads such lines as Windows-1252, so an old Latin-1 collection opens with its names.
