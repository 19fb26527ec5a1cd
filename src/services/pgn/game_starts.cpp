#include "services/pgn/game_starts.h"

#include <string.h>

#include "services/ascii_text.h"

namespace {

// The "\n[" at or after `from`: one look at most bytes, as glibc's memmem does it.
std::size_t find_line_bracket(std::string_view text, std::size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  const void* at = memmem(text.data() + from, text.size() - from, "\n[", 2);
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
}

}  // namespace

GameStartFinder::GameStartFinder(std::string_view text, GameStartState state, bool at_game)
    : text_(text), movetext_(state.movetext) {
  if (at_game) {
    first_ = false;
    movetext_ = false;
    const std::size_t end = text_.find('\n');
    accounted_ = search_ = end == std::string_view::npos ? text_.size() : end;
  }
}

bool GameStartFinder::tag_line(std::size_t at) {
  // Only the text since the last tag line decides, and its first non-blank byte is soon found.
  if (!movetext_) movetext_ = !all_blank(text_.substr(accounted_, at - accounted_));
  const bool starts = movetext_;
  movetext_ = false;
  const std::size_t end = text_.find('\n', at);
  accounted_ = search_ = end == std::string_view::npos ? text_.size() : end;
  return starts;
}

std::size_t GameStartFinder::next() {
  if (first_) {
    first_ = false;
    if (is_tag_line_start(text_, 0) && tag_line(0)) return 0;
  }
  for (;;) {
    const std::size_t nl = find_line_bracket(text_, search_);
    if (nl == std::string_view::npos) {
      search_ = text_.size();
      return std::string_view::npos;
    }
    const std::size_t at = nl + 1;
    if (!is_tag_line_start(text_, at)) {
      search_ = at;
      continue;
    }
    if (tag_line(at)) return at;
  }
}

GameStartState GameStartFinder::state() const {
  return {movetext_ || !all_blank(text_.substr(std::min(accounted_, text_.size())))};
}

std::size_t count_game_starts(std::string_view lines, GameStartState& state) {
  GameStartFinder finder(lines, state);
  std::size_t count = 0;
  while (finder.next() != std::string_view::npos) ++count;
  state = finder.state();
  return count;
}

bool line_starts_game(std::string_view line, GameStartState& state) {
  if (is_tag_line_start(line, 0)) {
    const bool starts = state.movetext;
    state.movetext = false;
    return starts;
  }
  if (!all_blank(line)) state.movetext = true;
  return false;
}
