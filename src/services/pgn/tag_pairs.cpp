/*
 * Reads tag pairs off one line. next() steps from where the last pair ended across blanks, a
 * bracket and a letter, the name, a PGN string and the closing bracket, and moves end_ only when a
 * whole pair is read. is_tag_pair_line and tag_line_end run it to the first failure and judge what
 * is left.
 */
#include "services/pgn/tag_pairs.h"

#include "services/ascii_text.h"
#include "services/pgn/pgn_escapes.h"

namespace {

bool is_tag_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
         c == '#' || c == '=' || c == ':' || c == '-';
}

std::size_t past_blanks(std::string_view line, std::size_t at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  return at;
}

}  // namespace

bool TagPairs::next(TagPair& pair) {
  // Starts at end_, and end_ changes only on success, so after a failed pair end() stays just past
  // the last good one.
  const std::size_t open = past_blanks(line_, end_);
  if (!is_tag_line_start(line_, open)) return false;
  std::size_t at = open + 1;
  while (at < line_.size() && is_tag_name_char(line_[at])) ++at;
  const std::string_view name = line_.substr(open + 1, at - open - 1);
  at = past_blanks(line_, at);
  if (at >= line_.size() || line_[at] != '"') return false;
  // The result is taken as the closing quote's offset inside the text after the opening quote, so
  // the value spans value_start to value_start + close.
  const std::size_t close = pgn_string_end(line_.substr(at + 1));
  if (close == std::string_view::npos) return false;
  const std::size_t value_start = at + 1;
  at = past_blanks(line_, value_start + close + 1);
  if (at >= line_.size() || line_[at] != ']') return false;
  pair = {name, line_.substr(value_start, close), at + 1};
  end_ = at + 1;
  return true;
}

bool is_tag_pair_line(std::string_view line) {
  TagPairs pairs(line);
  TagPair pair;
  bool any = false;
  while (pairs.next(pair)) any = true;
  // `[A "1"] x` reads one pair but is no tag-pair line: what follows end() must be blank.
  return any && all_blank(line.substr(pairs.end()));
}

std::size_t tag_line_end(std::string_view line) {
  TagPairs pairs(line);
  TagPair pair;
  bool any = false;
  while (pairs.next(pair)) any = true;
  if (any) return pairs.end();
  // With no well-formed pair, the movetext starts past the last "]": for `[White "Dr. "Q" [GM]"]`
  // that is the line's end.
  const std::size_t close = line.rfind(']');
  return close == std::string_view::npos ? line.size() : close + 1;
}
