/*
 * Returns an async task that reads the file at path into a msg::GamesLoaded. Scrambled files are
 * unscrambled and parsed whatever whole_file says, and other files go through load_pgn_file with
 * or without the game limit. A scrambled file that cannot be read carries only an issue.
 */
#include "app/library/load_game_file_task.h"

#include <utility>

#include "services/library/game_files.h"
#include "services/pgn/pgn.h"
#include "services/pgn/pgn_open_issue.h"
#include "services/scrambled_file.h"

Task load_game_file_task(std::string path, bool whole_file) {
  return Task::async([path = std::move(path), whole_file]() -> std::optional<Message> {
    PgnFileGames read;
    if (!is_scrambled_game_file(path)) {
      read = load_pgn_file(path, whole_file ? pgn_no_game_limit : pgn_file_game_limit);
    } else if (std::optional<std::string> text = read_scrambled_file(path)) {
      read = parse_pgn_collection(*text);
    } else {
      read.issue = pgn_file_open_issue(path);  // a file that would not open says why
    }
    return msg::GamesLoaded{std::move(read.games), path, read.issue, read.left_out};
  });
}
