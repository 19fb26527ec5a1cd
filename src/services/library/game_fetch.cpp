#include "services/library/game_fetch.h"
#include "services/ascii_text.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "services/files/atomic_file.h"
#include "services/files/data_folder.h"
#include "services/net/endpoints.h"
#include "services/net/http.h"
#include "services/scrambled_file.h"

namespace {

constexpr const char* games_user_agent = "Talvoric/1.0";
// 1000 games with clocks are a few MB; a month of bullet on Chess.com some tens of MB.
constexpr std::uint64_t max_games_body = 64ull * 1024 * 1024;
constexpr std::uint64_t max_archive_list_body = 1024 * 1024;

// The body of a complete 2xx answer; an error page is not games.
std::optional<std::string> get_body(const std::string& url, std::vector<HttpHeader> headers, std::uint64_t max_body) {
  HttpRequest request;
  request.url = url;
  request.headers = std::move(headers);
  request.user_agent = games_user_agent;
  request.max_body_bytes = max_body;
  HttpResponse response = http_send(request);
  if (!response.ok || !is_success_status(response.head.status)) return std::nullopt;
  return std::move(response.body);
}

std::optional<nlohmann::json> get_json(const std::string& url, std::uint64_t max_body) {
  auto body = get_body(url, {{"Accept", "application/json"}}, max_body);
  if (!body) return std::nullopt;
  nlohmann::json json = nlohmann::json::parse(*body, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

std::string player_name(const nlohmann::json& game, const char* side) {
  const auto player = game.find(side);
  if (player == game.end() || !player->is_object()) return {};
  const auto name = player->find("username");
  if (name == player->end() || !name->is_string()) return {};
  return ascii_lower(name->get_ref<const std::string&>());
}

}  // namespace

std::string lichess_games_url(const std::string& username, const std::string& colour) {
  return endpoints().lichess_api + "/api/games/user/" + percent_encode(username) +
         "?max=1000&color=" + percent_encode(colour);
}

std::string chesscom_archives_url(const std::string& username) {
  return endpoints().chess_com_api + "/pub/player/" + percent_encode(username) + "/games/archives";
}

bool is_chesscom_archive_url(std::string_view url, std::string_view service_base) {
  if (service_base.empty() || url.size() <= service_base.size()) return false;
  if (url.substr(0, service_base.size()) != service_base || url[service_base.size()] != '/') return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\') return false;
  return true;
}

std::optional<std::string> fetch_lichess_games(const std::string& username, const std::string& colour) {
  auto body = get_body(lichess_games_url(username, colour), {{"Accept", "application/x-chess-pgn"}}, max_games_body);
  if (!body || all_blank(*body)) return std::nullopt;
  // Saving is best effort: the games are delivered even when the file cannot be written.
  write_file_atomically(app_data_path(colour == "white" ? "LichessWhite.pgn" : "LichessBlack.pgn"), *body);
  return body;
}

std::optional<std::string> fetch_chesscom_games(const std::string& username, bool as_black) {
  const std::string base = endpoints().chess_com_api;
  const auto list = get_json(chesscom_archives_url(username), max_archive_list_body);
  if (!list || !list->is_object()) return std::nullopt;
  const auto archives = list->find("archives");
  if (archives == list->end() || !archives->is_array() || archives->empty()) return std::nullopt;

  const std::string wanted = ascii_lower(username);
  const char* side = as_black ? "black" : "white";
  std::size_t count = 0;
  std::string collected;
  for (auto entry = archives->rbegin(); entry != archives->rend() && count < fetched_game_limit; ++entry) {
    if (!entry->is_string()) continue;
    const std::string& url = entry->get_ref<const std::string&>();
    if (!is_chesscom_archive_url(url, base)) continue;
    const auto month = get_json(url, max_games_body);
    if (!month || !month->is_object()) continue;
    const auto games = month->find("games");
    if (games == month->end() || !games->is_array()) continue;
    for (const auto& game : *games) {
      if (count >= fetched_game_limit) break;
      if (!game.is_object() || player_name(game, side) != wanted) continue;
      const auto pgn = game.find("pgn");
      if (pgn == game.end() || !pgn->is_string()) continue;
      collected += pgn->get_ref<const std::string&>();
      collected += "\n\n";
      ++count;
    }
  }
  if (all_blank(collected)) return std::nullopt;
  write_scrambled_file(app_data_path(as_black ? "ChessComBlack.dat" : "ChessComWhite.dat"), collected);
  return collected;
}
