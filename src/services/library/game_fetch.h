#pragma once
// The user's own games of one colour from Lichess and Chess.com, saved in the per-user folder as
// they arrive. Blocking: run them on a worker thread. Every failure is none and writes nothing.
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t fetched_game_limit = 1000;

// GET {lichess_api}/api/games/user/{name}?max=1000&color={colour}; the body (PGN) of a 2xx answer
// that holds more than white space, also written to LichessWhite.pgn ("white") or LichessBlack.pgn.
std::optional<std::string> fetch_lichess_games(const std::string& username, const std::string& colour);

// The newest monthly archives first, at most 1000 games in which the player (any letter case) had
// that colour, as PGN texts each followed by a blank line; also written scrambled to
// ChessComBlack.dat / ChessComWhite.dat.
std::optional<std::string> fetch_chesscom_games(const std::string& username, bool as_black);

// The addresses the fetches ask (the user name percent-encoded as one path segment).
std::string lichess_games_url(const std::string& username, const std::string& colour);
std::string chesscom_archives_url(const std::string& username);

// An archive address from the archive list is followed only when it lies on the configured
// Chess.com service (same scheme, host and port, so https for the real one).
bool is_chesscom_archive_url(std::string_view url, std::string_view service_base);
