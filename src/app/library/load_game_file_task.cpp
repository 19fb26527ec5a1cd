#include "app/library/load_game_file_task.h"

#include <cctype>
#include <utility>

#include "services/pgn.h"
#include "services/scrambled_file.h"

Task load_game_file_task(std::string path, bool whole_file) {
  return Task::async([path = std::move(path), whole_file]() -> std::optional<Message> {
    std::string lower = path;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string text;
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".dat") == 0)
      text = read_scrambled_file(path).value_or("");
    else
      text = read_pgn_file(path, whole_file ? pgn_no_game_limit : pgn_file_game_limit);
    return msg::GamesLoaded{parse_pgn_games(text), path};
  });
}
