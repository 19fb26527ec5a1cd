#pragma once
// The user's own games of one colour from Lichess and Chess.com, saved in the per-user folder as
// they arrive. Blocking: run them on a worker thread. A failure says why and writes nothing, so the
// games saved before stay as they were; games that could not be saved still come, with the reason.
#include <optional>
#include <string>
#include <string_view>

#include "services/net/fetch_problem.h"

inline constexpr std::size_t fetched_game_limit = 1000;

// The games fetched (PGN text), or why there are none.
struct FetchedGames {
  std::optional<std::string> pgn;
  FetchProblem problem;  // when pgn is none
  std::string not_saved;  // with pgn: why its file could not be written; empty when it was
};

// GET {lichess_api}/api/games/user/{name}?max=1000&color={colour}; the body (PGN) of a 2xx answer in
// which the PGN reader finds a game, also written to LichessWhite.pgn ("white") or LichessBlack.pgn.
FetchedGames fetch_lichess_games(const std::string& username, const std::string& colour);

// The newest monthly archives first, at most 1000 games in which the player (any letter case) had
// that colour, as PGN texts each followed by a blank line; also written scrambled to
// ChessComBlack.dat / ChessComWhite.dat. An archive that does not answer in time ends the fetch
// with nothing: the other archives are not tried.
FetchedGames fetch_chesscom_games(const std::string& username, bool as_black);

// Whether the PGN reader finds a game in the text (one set up from another position or of another
// variant counts: it is a game, only not one the library shows). An error page or garbage holds none.
bool holds_pgn_game(std::string_view text);

// The addresses the fetches ask (the user name percent-encoded as one path segment).
std::string lichess_games_url(const std::string& username, const std::string& colour);
std::string chesscom_archives_url(const std::string& username);

// An archive address from the archive list is followed only when it lies on the configured
// Chess.com service (same scheme, host and port, so https for the real one).
bool is_chesscom_archive_url(std::string_view url, std::string_view service_base);
