/*
 * Downloads a player's games, from Lichess as one PGN body, or from Chess.com by reading the
 * archive list and then each monthly archive from the list's end backwards, keeping games where
 * the player had the wanted colour. get_body and get_json turn a failed or non-2xx answer into a
 * FetchProblem. Both fetches check that the text holds a PGN game before writing it to the data
 * folder, so a failure leaves the old file untouched. A failed write still returns the games, with
 * the write error.
 */
#include "services/library/game_fetch.h"
#include "services/ascii_text.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "services/files/atomic_file.h"
#include "services/files/data_folder.h"
#include "services/net/endpoints.h"
#include "services/net/http.h"
#include "services/pgn/pgn.h"
#include "services/scrambled_file.h"

namespace {

constexpr const char* games_user_agent = "Talvoric/1.0";
// 1000 games with clocks are a few MB; a month of bullet on Chess.com some tens of MB.
constexpr std::uint64_t max_games_body = 64ull * 1024 * 1024;
constexpr std::uint64_t max_archive_list_body = 1024 * 1024;

// The body of a complete 2xx answer; an error page is not games.
FetchedText get_body(const std::string& url, std::vector<HttpHeader> headers, std::uint64_t max_body) {
  HttpRequest request;
  request.url = url;
  request.headers = std::move(headers);
  request.user_agent = games_user_agent;
  request.max_body_bytes = max_body;
  HttpResponse response = http_send(request);
  // A transport failure and an error status both end up as the response's problem; the body is
  // only passed on from a 2xx answer.
  if (!response.ok || !is_success_status(response.head.status)) return {std::nullopt, fetch_problem_of(response)};
  return {std::move(response.body), {}};
}

struct GamesJsonAnswer {
  std::optional<nlohmann::json> json;
  FetchProblem problem;  // when json is none
};

GamesJsonAnswer get_json(const std::string& url, std::uint64_t max_body) {
  auto answer = get_body(url, {{"Accept", "application/json"}}, max_body);
  if (!answer.text) return {std::nullopt, answer.problem};
  // Parsing without exceptions gives a discarded value for text that is no JSON, which is reported
  // as not_games.
  nlohmann::json json = nlohmann::json::parse(*answer.text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return {std::nullopt, {FetchFailure::not_games}};
  return {std::move(json), {}};
}

std::string player_name(const nlohmann::json& game, const char* side) {
  const auto player = game.find(side);
  if (player == game.end() || !player->is_object()) return {};
  const auto name = player->find("username");
  if (name == player->end() || !name->is_string()) return {};
  // Lower-cased so the comparison with the wanted name ignores letter case; a missing or
  // non-string name gives an empty string.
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
  // Any control byte, space, DEL or backslash anywhere in the address refuses it.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\') return false;
  return true;
}

bool holds_pgn_game(std::string_view text) {
  const PgnFileGames first = parse_pgn_collection(text, 1, 1);
  // Games the reader leaves out for a set-up position or a variant still prove the text is PGN.
  return !first.games.empty() || first.left_out.set_up > 0 || first.left_out.variant > 0;
}

FetchedGames fetch_lichess_games(const std::string& username, const std::string& colour) {
  FetchedText answer = get_body(lichess_games_url(username, colour), {{"Accept", "application/x-chess-pgn"}}, max_games_body);
  if (!answer.text) return {std::nullopt, answer.problem};
  // A blank body is checked first, so it reads as no games rather than as a page that is not
  // games.
  if (all_blank(*answer.text)) return {std::nullopt, {FetchFailure::no_games}};
  // A page that is no PGN must not take the place of the games saved before.
  if (!holds_pgn_game(*answer.text)) return {std::nullopt, {FetchFailure::not_games}};
  // The games come even when their file cannot be written, with the reason to say.
  const AtomicWriteResult saved =
      write_file_replacing(app_data_path(colour == "white" ? "LichessWhite.pgn" : "LichessBlack.pgn"), *answer.text);
  return {std::move(answer.text), {}, saved.error};
}

FetchedGames fetch_chesscom_games(const std::string& username, bool as_black) {
  const std::string base = endpoints().chess_com_api;
  const GamesJsonAnswer list = get_json(chesscom_archives_url(username), max_archive_list_body);
  if (!list.json) return {std::nullopt, list.problem};
  if (!list.json->is_object()) return {std::nullopt, {FetchFailure::not_games}};
  const auto archives = list.json->find("archives");
  if (archives == list.json->end() || !archives->is_array()) return {std::nullopt, {FetchFailure::not_games}};
  if (archives->empty()) return {std::nullopt, {FetchFailure::no_games}};

  const std::string wanted = ascii_lower(username);
  const char* side = as_black ? "black" : "white";
  std::size_t count = 0;
  std::string collected;
  bool month_read = false;                  // some archive answered with its games
  bool unreadable_game = false;             // a game of the player came without its PGN text
  std::optional<FetchProblem> first_skip;  // why the first archive passed over gave nothing
  // Only the first reason is kept; it is used when no month could be read at all.
  const auto skip = [&](FetchProblem why) {
    if (!first_skip) first_skip = why;
  };
  // Walks the archive list from its last entry back; the count check here and the one inside the
  // games loop together stop at fetched_game_limit.
  for (auto entry = archives->rbegin(); entry != archives->rend() && count < fetched_game_limit; ++entry) {
    if (!entry->is_string() || !is_chesscom_archive_url(entry->get_ref<const std::string&>(), base)) {
      skip({FetchFailure::not_games});
      continue;
    }
    const GamesJsonAnswer month = get_json(entry->get_ref<const std::string&>(), max_games_body);
    // A failure that ends the fetch drops whatever was collected from earlier months.
    if (!month.json && ends_the_fetch(month.problem.failure)) return {std::nullopt, month.problem};
    if (!month.json) {
      skip(month.problem);
      continue;
    }
    const auto games = month.json->find("games");  // end() for what is no object
    if (games == month.json->end() || !games->is_array()) {
      skip({FetchFailure::not_games});
      continue;
    }
    month_read = true;
    for (const auto& game : *games) {
      if (count >= fetched_game_limit) break;
      if (!game.is_object() || player_name(game, side) != wanted) continue;
      const auto pgn = game.find("pgn");
      if (pgn == game.end() || !pgn->is_string()) {
        unreadable_game = true;
        continue;
      }
      collected += pgn->get_ref<const std::string&>();
      collected += "\n\n";
      ++count;
    }
  }
  // The player's games were there but could not be read: that is no answer that the player has none.
  if (all_blank(collected) && unreadable_game) return {std::nullopt, {FetchFailure::not_games}};
  // Example: three entries that are all refused as addresses leave month_read false and first_skip
  // as not_games, so not_games is returned; one month read with none of the player's games gives
  // no_games.
  if (all_blank(collected)) return {std::nullopt, month_read || !first_skip ? FetchProblem{FetchFailure::no_games} : *first_skip};
  if (!holds_pgn_game(collected)) return {std::nullopt, {FetchFailure::not_games}};
  const AtomicWriteResult saved =
      write_scrambled_file(app_data_path(as_black ? "ChessComBlack.dat" : "ChessComWhite.dat"), collected);
  return {std::move(collected), {}, saved.error};
}
