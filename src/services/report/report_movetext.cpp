/*
 * Walks the movetext once, skipping comments, escape lines and separators, and passes each
 * remaining token to add_token. add_token strips move numbers, marks and results, and keeps the
 * token only when san_of accepts it as a move. Parentheses are plain separators, so side-line
 * moves join the list in text order with the main line.
 */
#include "services/report/report_movetext.h"

#include <optional>

namespace {

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_piece(char c) { return c == 'K' || c == 'Q' || c == 'R' || c == 'B' || c == 'N'; }
bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '(' || c == ')' ||
         c == '{' || c == ';';
}

// Normalised SAN of a token without its marks, or none when the token is no move.
std::optional<std::string> san_of(std::string_view t) {
  if (t == "O-O" || t == "0-0") return std::string("O-O");
  if (t == "O-O-O" || t == "0-0-0") return std::string("O-O-O");
  if (t == "--") return std::string(t);
  if (t.size() < 2) return std::nullopt;
  if (is_piece(t[0])) {
    // Piece, optional file and rank of origin, optional capture, destination.
    std::string_view rest = t.substr(1);
    // The last two characters must be the destination square: "Nbd7" leaves from = "b", and
    // "Qh4xe1" leaves "h4x", then "h4".
    if (rest.size() < 2 || !is_file(rest[rest.size() - 2]) || !is_rank(rest.back())) return std::nullopt;
    std::string_view from = rest.substr(0, rest.size() - 2);
    if (!from.empty() && from.back() == 'x') from.remove_suffix(1);
    if (from.size() > 2) return std::nullopt;
    if (from.size() == 2 && !(is_file(from[0]) && is_rank(from[1]))) return std::nullopt;
    if (from.size() == 1 && !is_file(from[0]) && !is_rank(from[0])) return std::nullopt;
    // Piece moves are kept as written, capture mark included; only pawn moves are rebuilt below.
    return std::string(t);
  }
  if (!is_file(t[0])) return std::nullopt;
  // Pawn: "e4", "exd5", each with an optional promotion ("e8=Q", also written "e8Q").
  std::string out(1, t[0]);
  std::size_t i = 1;
  if (t[1] == 'x') {
    if (t.size() < 4 || !is_file(t[2]) || !is_rank(t[3])) return std::nullopt;
    out += t.substr(1, 3);
    i = 4;
  } else {
    if (!is_rank(t[1])) return std::nullopt;
    out += t[1];
    i = 2;
  }
  if (i == t.size()) return out;
  if (t[i] == '=') ++i;
  // Exactly one promotion piece, not a king, must end the token: "e8Q" and "e8=Q" both give
  // "e8=Q", while "e8=K" and "e8=QQ" give none.
  if (i + 1 != t.size() || !is_piece(t[i]) || t[i] == 'K') return std::nullopt;
  out += '=';
  out += t[i];
  return out;
}

void add_token(std::string_view token, std::vector<std::string>& out) {
  // A move number may be glued to its move ("12.e4", "12...Nf6").
  std::size_t i = 0;
  while (i < token.size() && is_digit(token[i])) ++i;
  // Digits followed by dots are a move number: "12...Nf6" leaves "Nf6", and "12." leaves nothing.
  // Digits without a dot fall through to the checks below, so "0-0" and "1-0" are not taken for
  // move numbers.
  if (i < token.size() && token[i] == '.') {
    while (i < token.size() && token[i] == '.') ++i;
    token.remove_prefix(i);
  } else if (i == token.size()) {
    return;  // a bare move number
  }
  while (!token.empty() && token.front() == '.') token.remove_prefix(1);
  while (!token.empty() && (token.back() == '+' || token.back() == '#' || token.back() == '!' || token.back() == '?'))
    token.remove_suffix(1);
  if (token.empty() || token.front() == '$') return;
  if (token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*") return;
  if (auto san = san_of(token)) out.push_back(std::move(*san));
}

}  // namespace

std::vector<std::string> report_san_moves(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  bool line_start = true;
  while (i < text.size()) {
    const char c = text[i];
    // '%' counts only as the very first character of a line, because line_start is cleared for any
    // other character. An escape line with no closing newline ends the scan.
    if (line_start && c == '%') {  // escape line
      const auto end = text.find('\n', i);
      if (end == std::string_view::npos) break;
      i = end + 1;
      continue;
    }
    line_start = false;
    if (c == '\n') {
      line_start = true;
      ++i;
    } else if (c == '{') {
      const auto end = text.find('}', i + 1);
      if (end == std::string_view::npos) break;  // unterminated comment: the moves end here
      i = end + 1;
    } else if (c == ';') {
      const auto end = text.find('\n', i);
      if (end == std::string_view::npos) break;
      // Stops on the newline, not past it, so the next turn sets line_start and a following '%'
      // line is still seen.
      i = end;
    } else if (is_separator(c)) {
      ++i;
    } else {
      std::size_t end = i;
      while (end < text.size() && !is_separator(text[end])) ++end;
      add_token(text.substr(i, end - i), out);
      i = end;
    }
  }
  return out;
}
