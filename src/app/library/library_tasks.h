#pragma once
// The game library's background work and dialogs. Tasks get copies of what they need and end in
// one message: the games as GamesLoaded, fetches as *GamesFetched.
#include <optional>
#include <string>

#include "app/platform_op.h"
#include "services/library/game_files.h"

// parse_pgn_games over the text, off the UI thread; `file` is where the text came from, if anywhere.
Task parse_pgn_task(std::string text, std::optional<std::string> file = std::nullopt);
// The games of a game file (".dat" descrambled; a plain file read as `read` says).
Task load_game_file_task(std::string path, GameFileRead read);
// The games of the file chosen in the library, read off the UI thread as the Training database reads
// its file, never held whole; GamesLoaded comes back, or PgnFileChosen with why it would not open
// (nothing comes back when it is gone).
Task open_pgn_file_task(std::string path);

Task open_pgn_dialog();

Task fetch_lichess_games_task(std::string username, std::string colour);
Task fetch_chesscom_games_task(std::string username, bool as_black);
