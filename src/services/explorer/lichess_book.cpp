/*
 * Reads and writes masters-explorer answers, fetches one answer over HTTP, and plays one explorer
 * move on a FEN. The one-argument fetch_masters_explorer loads settings and passes the token to
 * the two-argument form, which builds the request, sends it with http_send, and turns a transport
 * failure, a 401 or any other non-success status into an error text before handing the body to
 * parse_book_response. Parsing goes through parse_json_strict and read_book_response, so a single
 * bad field rejects the whole answer. The crawler calls parse_book_uci to turn each listed move
 * into the FEN of the next position.
 */
#include "services/explorer/lichess_book.h"

#include <fmt/format.h>

#include "chess/board.h"
#include "chess/uci.h"
#include "services/net/endpoints.h"
#include "services/net/http.h"
#include "services/explorer/lichess_book_json.h"
#include "services/settings/settings.h"

namespace {

constexpr std::string_view auth_failed_text = "Authentication failed: API Token invalid hai. Check settings.";

// Explorer answers are a few kilobytes; anything near this is not an answer.
constexpr std::uint64_t max_answer_bytes = 16 * 1024 * 1024;

// Strips the six ASCII blank characters from both ends, so " abc\n" becomes "abc", and a token
// made only of blanks becomes empty and sends no Authorization header.
std::string_view trim_blanks(std::string_view text) {
  const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The result has no response and carries the given text; callers such as the crawler tell success
// from failure by testing response, not error.
ExplorerResult failure(std::string error) {
  ExplorerResult r;
  r.error = std::move(error);
  return r;
}

}  // namespace

// Outer duplicates are not allowed, so a key repeated even at the top level of the answer rejects
// it.
ExplorerResult parse_book_response(std::string_view json_text) {
  std::string error;
  const auto value = parse_json_strict(json_text, false, error);
  if (!value) return failure(std::move(error));
  LichessBookResponse response;
  if (!read_book_response(*value, response, error)) return failure(std::move(error));
  ExplorerResult r;
  r.response = std::move(response);
  return r;
}

std::string write_book_response(const LichessBookResponse& response) {
  return dump_compact(book_response_json(response));
}

// Only space and slash are escaped, each growing by two characters; the start position's 7 slashes
// and 5 spaces add 24, within the 32 reserved.
std::string encode_explorer_fen(std::string_view fen) {
  std::string out;
  out.reserve(fen.size() + 32);
  for (const char c : fen) {
    if (c == ' ') out += "%20";
    else if (c == '/') out += "%2F";
    else out.push_back(c);
  }
  return out;
}

ExplorerResult fetch_masters_explorer(const std::string& fen, std::string_view api_token) {
  HttpRequest request;
  request.url = endpoints().lichess_explorer + "/masters?fen=" + encode_explorer_fen(fen);
  request.user_agent = "Talvoric/1.0";
  request.max_body_bytes = max_answer_bytes;
  request.headers.push_back({"Accept", "application/json"});
  // The token is trimmed before the emptiness test, so blanks copied in with it from settings
  // neither count as a token nor reach the header.
  const std::string_view token = trim_blanks(api_token);
  if (!token.empty()) request.headers.push_back({"Authorization", fmt::format("Bearer {}", token)});

  const HttpResponse response = http_send(request);
  if (!response.ok) return failure(response.error);
  const int status = response.head.status;
  // 401 is tested before the general success check so a rejected token gets its own message rather
  // than the generic status text.
  if (status == 401) return failure(std::string(auth_failed_text));
  if (!is_success_status(status)) return failure(fmt::format("Lichess API error: {}", status_text(status)));
  // The body is parsed only after a success status; parse errors come back as the result's error.
  return parse_book_response(response.body);
}

ExplorerResult fetch_masters_explorer(const std::string& fen) {
  // Read afresh so a token changed in settings.json counts from the next request on.
  const PellumarConfig settings = load_settings();
  return fetch_masters_explorer(fen, settings.lichess_api_token);
}

// Fewer than four characters gives none; only a string of exactly five reads its last character,
// and a letter other than n, b, r or q there leaves the move without a promotion.
std::optional<std::string> parse_book_uci(std::string_view fen, std::string_view uci) {
  if (uci.size() < 4) return std::nullopt;
  const chess::FenResult read = chess::Board::from_fen(fen);
  if (!read.board) return std::nullopt;
  const chess::Board& board = *read.board;
  const auto from = chess::Square::parse(uci.substr(0, 2));
  const auto to = chess::Square::parse(uci.substr(2, 2));
  if (!from || !to) return std::nullopt;
  chess::Move move{*from, *to, std::nullopt};
  if (uci.size() == 5) {
    switch (uci[4]) {
      case 'n': move.promotion = chess::PieceKind::Knight; break;
      case 'b': move.promotion = chess::PieceKind::Bishop; break;
      case 'r': move.promotion = chess::PieceKind::Rook; break;
      case 'q': move.promotion = chess::PieceKind::Queen; break;
      default: break;
    }
  }
  // The service may also write castling as the king taking its own rook.
  move = chess::castling_as_king_move(board, move);
  const auto next = board.make_move(move);
  // make_move refusing the move, for instance because it is illegal in this position, gives none
  // rather than a FEN.
  if (!next) return std::nullopt;
  return next->fen();
}
