#include "services/library/game_files.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "services/pgn/pgn.h"
#include "services/scrambled_file.h"

bool is_scrambled_game_file(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".dat";
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

std::string read_game_file_text(const std::string& path, GameFileRead read) {
  if (is_scrambled_game_file(path)) return read_scrambled_file(path).value_or("");
  if (read == GameFileRead::Limited) return read_pgn_file(path, pgn_file_game_limit);
  return read_whole_file(path).value_or("");
}

std::vector<PgnGame> load_game_file(const std::string& path, GameFileRead read) {
  return parse_pgn_games(read_game_file_text(path, read));
}
