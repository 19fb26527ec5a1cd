/*
 * Fetches one Lichess game's PGN by id with a blocking HTTP GET, capping the body at 16 MiB, and
 * returns the body only for a completed 2xx answer.
 */
#include "services/library/lichess_game.h"

#include <cstdint>

#include "services/net/endpoints.h"
#include "services/net/http.h"

namespace {

constexpr std::uint64_t max_game_bytes = 16 * 1024 * 1024;

}  // namespace

std::string lichess_game_url(const std::string& game_id) {
  return endpoints().lichess_site + "/game/export/" + percent_encode(game_id) + "?clocks=false&evals=false";
}

std::optional<std::string> fetch_lichess_game_pgn(const std::string& game_id) {
  HttpRequest request;
  request.url = lichess_game_url(game_id);
  request.user_agent = "Talvoric/1.0 (Talvoric developers)";
  request.max_body_bytes = max_game_bytes;
  const HttpResponse response = http_send(request);
  // ok is false when the request did not complete; no body is used then.
  if (!response.ok) return std::nullopt;
  // An error page is not a game: report the failure instead of loading it.
  if (!is_success_status(response.head.status)) return std::nullopt;
  return response.body;
}
