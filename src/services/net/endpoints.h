// Base addresses of the online services (scheme and host, no trailing slash). One process-wide record,
// so tests can point every service at a local server.
#pragma once

#include <string>

struct Endpoints {
  std::string lichess_api = "https://lichess.org";               // games export: /api/games/user/...
  std::string lichess_explorer = "https://explorer.lichess.ovh";  // opening explorer: /masters
  std::string lichess_site = "https://lichess.org";              // single game: /game/export/...
  std::string chess_com_api = "https://api.chess.com";           // /pub/player/...
  std::string puzzle_database = "https://database.lichess.org";  // /lichess_db_puzzle.csv.zst
  std::string maker_updates = "https://talvoric.app";            // /version.json
  std::string maker_downloads = "https://talvoric.app";          // /downloads/stockfish.exe
};

// A copy of the current record; safe from any thread.
Endpoints endpoints();

// Replaces the record for every later request (tests; start-up configuration).
void set_endpoints(Endpoints value);
