// The masters opening explorer: the records of one answer, their strict JSON reader and writer,
// the request that fetches an answer, and the helper that plays an explorer move on a FEN.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LichessPlayer {
  std::string name;
  std::optional<std::uint32_t> rating;

  bool operator==(const LichessPlayer&) const = default;
};

struct LichessOpening {
  std::string eco;
  std::string name;

  bool operator==(const LichessOpening&) const = default;
};

struct LichessTopGame {
  std::string id;
  std::optional<LichessPlayer> white;
  std::optional<LichessPlayer> black;
  std::optional<std::string> winner;  // "white", "black", anything else or none: a draw
  std::optional<std::int32_t> year;

  bool operator==(const LichessTopGame&) const = default;
};

struct LichessBookMove {
  std::string uci;  // castling as the king's move, e1g1
  std::string san;
  std::uint64_t white = 0;
  std::uint64_t draws = 0;
  std::uint64_t black = 0;
  std::optional<std::uint32_t> average_rating;

  bool operator==(const LichessBookMove&) const = default;
};

// JSON keys are the field names, except `top_games`, which is "topGames".
struct LichessBookResponse {
  std::uint64_t white = 0;
  std::uint64_t draws = 0;
  std::uint64_t black = 0;
  std::vector<LichessBookMove> moves;
  std::optional<LichessOpening> opening;
  std::vector<LichessTopGame> top_games;

  bool operator==(const LichessBookResponse&) const = default;
};

// Either an answer or the reason there is none.
struct ExplorerResult {
  std::optional<LichessBookResponse> response;
  std::string error;
};

// Strict reader: unknown keys skipped, duplicate keys, missing required fields, wrong types and counts
// that are negative, fractional or too wide are errors, and any error rejects the whole text.
// A record may also be given as a JSON array of its fields in declaration order.
ExplorerResult parse_book_response(std::string_view json_text);

// Compact JSON with every field written in declaration order, absent values as null.
std::string write_book_response(const LichessBookResponse& response);

// "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" becomes
// "rnbqkbnr%2Fpppppppp%2F8%2F8%2F8%2F8%2FPPPPPPPP%2FRNBQKBNR%20w%20KQkq%20-%200%201".
std::string encode_explorer_fen(std::string_view fen);

// Asks the masters explorer (at endpoints().lichess_explorer) about one position. The Lichess token of
// settings.json is read afresh on every call and sent as a bearer token only when it is set. Blocking:
// run it on a worker thread.
ExplorerResult fetch_masters_explorer(const std::string& fen);

// The same request with the token given by the caller (blank: no Authorization header).
ExplorerResult fetch_masters_explorer(const std::string& fen, std::string_view api_token);

// The FEN after playing the explorer move `uci` on `fen`, or none when either is unreadable or the move
// is illegal there.
std::optional<std::string> parse_book_uci(std::string_view fen, std::string_view uci);
