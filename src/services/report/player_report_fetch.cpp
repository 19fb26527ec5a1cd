#include "services/report/player_report_fetch.h"

#include <fmt/format.h>

#include "services/ascii_text.h"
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
// The client gives up on an answer that crawls under its low-speed limit; this bounds one that
// keeps just above it.
constexpr auto lichess_deadline = minutes(5);
constexpr auto month_deadline = minutes(2);

// The body of a 2xx answer, or why there is none.
FetchedText fetch_text(const std::string& url, std::vector<HttpHeader> headers, std::uint64_t max_bytes,
                  steady_clock::duration time_limit) {
  HttpRequest request;
  request.url = url;
  request.headers = std::move(headers);
  request.user_agent = report_user_agent;
  request.max_body_bytes = max_bytes;
  const auto deadline = steady_clock::now() + time_limit;
  std::string body;
  bool late = false;
  HttpStream stream;
  // An error page is not worth reading.
  stream.on_head = [](const HttpResponseHead& head) { return is_success_status(head.status); };
  stream.on_chunk = [&](std::string_view chunk) {
    late = steady_clock::now() > deadline;
    if (late) return false;
    body.append(chunk);
    return true;
  };
  const HttpResponse response = http_send(request, stream);
  if (response.ok && is_success_status(response.head.status)) return {std::move(body), {}};
  if (late) return {std::nullopt, {FetchFailure::too_slow}};
  return {std::nullopt, fetch_problem_of(response)};
}

std::size_t count_games(std::string_view text) {
  std::size_t n = 0;
  for (auto p = text.find("[Event"); p != std::string_view::npos; p = text.find("[Event", p + 1)) ++n;
  return n;
}

// The analysis of the text, unless it holds no game of the player: a report of zeros would pass for
// one of a player who never won, lost or drew.
FetchedReport report_of(const std::string& text, const std::string& player_id, const char* source, TextOrder order) {
  if (all_blank(text)) return {std::nullopt, {FetchFailure::no_games}};
  PlayerReport report = analyze_player_games(text, player_id, source, order);
  if (report.total_games == 0)
    return {std::nullopt, {count_games(text) == 0 ? FetchFailure::not_games : FetchFailure::no_games}};
  return {std::move(report), {}};
}

}  // namespace

std::vector<year_month> report_month_walk(year_month_day today, int count) {
  std::vector<year_month> out;
  year_month ym{today.year(), today.month()};
  for (int i = 0; i < count; ++i, ym -= months(1)) out.push_back(ym);
  return out;
}

FetchedReport fetch_report_lichess(const std::string& player_id) {
  const std::string url = endpoints().lichess_api + "/api/games/user/" + percent_encode(player_id) + "?max=500&opening=true";
  const FetchedText answer = fetch_text(url, {{"Accept", "application/x-chess-pgn"}}, max_lichess_bytes, lichess_deadline);
  if (!answer.text) return {std::nullopt, answer.problem};
  // Lichess exports the newest game first.
  return report_of(*answer.text, player_id, "Lichess", TextOrder::newest_first);
}

FetchedReport fetch_report_chesscom(const std::string& player_id) {
  return fetch_report_chesscom(player_id, year_month_day{floor<days>(system_clock::now())});
}

FetchedReport fetch_report_chesscom(const std::string& player_id, year_month_day today) {
  const std::string base = endpoints().chess_com_api + "/pub/player/" + percent_encode(player_id) + "/games/";
  std::string buffer;
  bool answered = false;                        // some month gave a 2xx answer
  std::optional<FetchProblem> first_failure;  // of the months skipped
  for (const year_month ym : report_month_walk(today, chesscom_months)) {
    const std::string url =
        fmt::format("{}{}/{:02}/pgn", base, static_cast<int>(ym.year()), static_cast<unsigned>(ym.month()));
    const FetchedText answer = fetch_text(url, {}, max_month_bytes, month_deadline);
    if (!answer.text && ends_the_fetch(answer.problem.failure)) return {std::nullopt, answer.problem};
    if (!answer.text) {
      if (!first_failure) first_failure = answer.problem;
    } else {
      answered = true;
      if (!answer.text->empty()) {
        buffer += *answer.text;
        buffer += '\n';
      }
    }
    if (count_games(buffer) > chesscom_enough_games) break;
  }
  if (buffer.empty()) return {std::nullopt, answered || !first_failure ? FetchProblem{FetchFailure::no_games} : *first_failure};
  // Each month oldest game first: games the tags do not order lie in one month.
  return report_of(buffer, player_id, "Chess.com", TextOrder::oldest_first);
}
