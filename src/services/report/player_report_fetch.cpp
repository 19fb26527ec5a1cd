#include "services/report/player_report_fetch.h"

#include <fmt/format.h>

#include "services/net/endpoints.h"
#include "services/net/http.h"

namespace {

using namespace std::chrono;

constexpr const char* report_user_agent = "Talvoric";
constexpr int chesscom_months = 12;
constexpr std::size_t chesscom_enough_games = 499;
// 500 games with opening names are about 1 MB; a month of a busy bullet player a few MB.
constexpr std::uint64_t max_lichess_bytes = 64ull << 20;
constexpr std::uint64_t max_month_bytes = 32ull << 20;
// A stalled server is caught by the client's stall time-out; this bounds one that trickles.
constexpr auto lichess_deadline = minutes(5);
constexpr auto month_deadline = minutes(2);

// The body of a 2xx answer, or none.
std::optional<std::string> fetch_text(const std::string& url, std::vector<HttpHeader> headers, std::uint64_t max_bytes,
                                      steady_clock::duration time_limit) {
  HttpRequest request;
  request.url = url;
  request.headers = std::move(headers);
  request.user_agent = report_user_agent;
  request.max_body_bytes = max_bytes;
  const auto deadline = steady_clock::now() + time_limit;
  std::string body;
  int status = 0;
  HttpStream stream;
  stream.on_head = [&](const HttpResponseHead& head) {
    status = head.status;
    return is_success_status(status);  // an error page is not worth reading
  };
  stream.on_chunk = [&](std::string_view chunk) {
    if (body.size() + chunk.size() > max_bytes || steady_clock::now() > deadline) return false;
    body.append(chunk);
    return true;
  };
  const HttpResponse response = http_send(request, stream);
  if (!response.ok || !is_success_status(status)) return std::nullopt;
  return body;
}

std::size_t count_games(std::string_view text) {
  std::size_t n = 0;
  for (auto p = text.find("[Event"); p != std::string_view::npos; p = text.find("[Event", p + 1)) ++n;
  return n;
}

}  // namespace

std::vector<year_month> report_month_walk(year_month_day today, int count) {
  std::vector<year_month> out;
  year_month ym{today.year(), today.month()};
  for (int i = 0; i < count; ++i, ym -= months(1)) out.push_back(ym);
  return out;
}

std::optional<PlayerReport> fetch_report_lichess(const std::string& player_id) {
  const std::string url = endpoints().lichess_api + "/api/games/user/" + percent_encode(player_id) + "?max=500&opening=true";
  const auto body = fetch_text(url, {{"Accept", "application/x-chess-pgn"}}, max_lichess_bytes, lichess_deadline);
  if (!body) return std::nullopt;
  return analyze_player_games(*body, player_id, "Lichess");
}

std::optional<PlayerReport> fetch_report_chesscom(const std::string& player_id) {
  return fetch_report_chesscom(player_id, year_month_day{floor<days>(system_clock::now())});
}

std::optional<PlayerReport> fetch_report_chesscom(const std::string& player_id, year_month_day today) {
  const std::string base = endpoints().chess_com_api + "/pub/player/" + percent_encode(player_id) + "/games/";
  std::string buffer;
  for (const year_month ym : report_month_walk(today, chesscom_months)) {
    const std::string url =
        fmt::format("{}{}/{:02}/pgn", base, static_cast<int>(ym.year()), static_cast<unsigned>(ym.month()));
    const auto body = fetch_text(url, {}, max_month_bytes, month_deadline);
    if (body && !body->empty()) {
      buffer += *body;
      buffer += '\n';
    }
    if (count_games(buffer) > chesscom_enough_games) break;
  }
  if (buffer.empty()) return std::nullopt;
  return analyze_player_games(buffer, player_id, "Chess.com");
}
