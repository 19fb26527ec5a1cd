/*
 * Reads a library game file into games: a .dat path is descrambled, a plain file is read whole or
 * up to the PGN reader's limit, and any read failure becomes empty text and so no games.
 */
#include "services/library/game_files.h"

#include <cctype>

#include "services/pgn/pgn.h"
#include "services/scrambled_file.h"

bool is_scrambled_game_file(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".dat";
}

std::string read_game_file_text(const std::string& path, GameFileRead read) {
  if (is_scrambled_game_file(path)) return read_scrambled_file(path).value_or("");
  if (read == GameFileRead::Limited) return read_pgn_file(path, pgn_file_game_limit);
  return read_whole_file(path).value_or("");
}

PgnFileGames load_game_file(const std::string& path, GameFileRead read) {
  return parse_pgn_collection(read_game_file_text(path, read));
}
