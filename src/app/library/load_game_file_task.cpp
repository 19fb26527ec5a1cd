#include "app/library/load_game_file_task.h"

#include <utility>

#include "services/library/game_files.h"
#include "services/pgn/pgn.h"
#include "services/scrambled_file.h"

Task load_game_file_task(std::string path, bool whole_file) {
  return Task::async([path = std::move(path), whole_file]() -> std::optional<Message> {
    PgnFileGames read = is_scrambled_game_file(path)
                            ? parse_pgn_collection(read_scrambled_file(path).value_or(""))
                            : load_pgn_file(path, whole_file ? pgn_no_game_limit : pgn_file_game_limit);
    return msg::GamesLoaded{std::move(read.games), path, read.issue, read.left_out};
  });
}
