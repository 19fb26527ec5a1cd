#include "services/pgn/game_starts.h"

#include <string.h>

#include "services/ascii_text.h"
#include "services/pgn/pgn_escapes.h"

namespace {

// Moves over one line of movetext, as the movetext reader reads it: a brace comment may run on past
// the line, a ";" comment ends with it. Returns whether the line holds anything but blanks.
bool pass_movetext_line(std::string_view line, bool& in_comment) {
  const char* at = line.data();
  const char* const end = at + line.size();
  bool any = false;
  while (at < end) {
    if (in_comment) {
      any = true;
      const void* close = memchr(at, '}', static_cast<std::size_t>(end - at));
      if (!close) return true;
      in_comment = false;
      at = static_cast<const char*>(close) + 1;
      continue;
    }
    const char c = *at++;
    if (c == '{') in_comment = true;
    else if (c == ';') return true;
    else if (!any) any = !is_ascii_blank(c);
  }
  return any;
}

bool is_tag_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
         c == '#' || c == '=' || c == ':' || c == '-';
}

}  // namespace

bool is_tag_pair_line(std::string_view line) {
  if (!is_tag_line_start(line, 0)) return false;
  std::size_t at = 2;
  while (at < line.size() && is_tag_name_char(line[at])) ++at;
  const std::size_t name_end = at;
  while (at < line.size() && is_ascii_blank(line[at])) ++at;
  if (at == name_end || at >= line.size() || line[at] != '"') return false;
  const std::size_t close = pgn_string_end(line.substr(at + 1));
  if (close == std::string_view::npos) return false;
  return trim_blank(line.substr(at + 1 + close + 1)) == "]";
}

bool line_starts_game(std::string_view line, GameStartState& state) {
  if (state.in_comment ? is_tag_pair_line(line) : is_tag_line_start(line, 0)) {
    const bool starts = state.movetext;
    state = {false, false};
    return starts;
  }
  if (pass_movetext_line(line, state.in_comment)) state.movetext = true;
  return false;
}

GameStartFinder::GameStartFinder(std::string_view text, GameStartState state, bool at_game)
    : text_(text), state_(state) {
  if (at_game) {
    state_ = {false, false};
    const std::size_t end = text_.find('\n');
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
  }
}

std::size_t GameStartFinder::next() {
  while (at_ < text_.size()) {
    const std::size_t start = at_;
    const void* nl = memchr(text_.data() + start, '\n', text_.size() - start);
    const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text_.data()) : text_.size();
    at_ = nl ? end + 1 : end;
    if (line_starts_game(text_.substr(start, end - start), state_)) return start;
  }
  return std::string_view::npos;
}

std::size_t count_game_starts(std::string_view lines, GameStartState& state) {
  GameStartFinder finder(lines, state);
  std::size_t count = 0;
  while (finder.next() != std::string_view::npos) ++count;
  state = finder.state();
  return count;
}
