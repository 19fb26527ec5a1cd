// Downloads one game's PGN from the Lichess site by its id.
#pragma once

#include <optional>
#include <string>

// The PGN text of the game (GET {lichess_site}/game/export/{id}?clocks=false&evals=false, the id
// percent-encoded as one path segment), or none when the request fails or the site answers with an
// error status. Blocking: run it on a worker thread.
std::optional<std::string> fetch_lichess_game_pgn(const std::string& game_id);

// The address fetch_lichess_game_pgn asks.
std::string lichess_game_url(const std::string& game_id);
