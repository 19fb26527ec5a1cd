#include "services/pgn/game_starts.h"

#include <string.h>

#include <array>
#include <cstdint>

#include "services/ascii_text.h"
#include "services/pgn/movetext_chars.h"
#include "services/pgn/termination.h"

namespace {

// Appends the names of the tag line's well-formed pairs, each followed by a blank, to `names`; returns
// where the line's movetext begins.
std::size_t add_tag_line_names(std::string_view line, std::string& names) {
  TagPairs pairs(line);
  TagPair pair;
  bool any = false;
  while (pairs.next(pair)) {
    any = true;
    names.append(pair.name);
    names.push_back(' ');
  }
  return any ? pairs.end() : tag_line_end(line);
}

// Whether one of `names` (each followed by a blank) is among `given` (the same).
bool gives_a_given_tag(std::string_view names, std::string_view given) {
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find(' ', at);
    const std::string_view name = names.substr(at, end + 1 - at);  // with its blank
    for (std::size_t found = given.find(name); found != std::string_view::npos; found = given.find(name, found + 1))
      if (found == 0 || given[found - 1] == ' ') return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

GameStartFinder::GameStartFinder(std::string_view text, GameStartState state) : text_(text), state_(std::move(state)) {}

void GameStartFinder::begin_game(bool mid_line) {
  state_.movetext = false;
  state_.in_comment = false;
  state_.ended = false;
  state_.blank_after_tags = false;
  state_.side_lines = 0;
  state_.tag_names.clear();
  at_start_ = state_;
  at_start_.mid_line = mid_line;
}

std::size_t GameStartFinder::next() {
  for (;;) {
    if (!in_line_) {
      if (at_ >= text_.size()) {
        state_.mid_line = false;
        return std::string_view::npos;
      }
      const void* nl = memchr(text_.data() + at_, '\n', text_.size() - at_);
      line_end_ = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text_.data()) : text_.size();
      in_line_ = true;
      const bool line_start = !state_.mid_line;
      state_.mid_line = false;
      if (line_start) {
        const std::string_view line = text_.substr(at_, line_end_ - at_);
        const std::size_t start = at_;
        if (state_.in_comment) {
          if (is_tag_pair_line(line)) {
            begin_game(false);
            add_tag_line_names(line, state_.tag_names);
            at_ = line_end_;
            return start;
          }
        } else if (!line.empty() && line.front() == '%') {
          at_ = line_end_;
        } else if (is_tag_line_start(line, 0)) {
          // The line's names follow the names given before it.
          const bool starts = state_.movetext;
          if (starts) begin_game(false);
          const std::size_t given = state_.tag_names.size();
          const std::size_t movetext = add_tag_line_names(line, state_.tag_names);
          const std::string_view names(state_.tag_names);
          const bool repeats = !starts && state_.blank_after_tags && gives_a_given_tag(names.substr(given), names.substr(0, given));
          if (repeats) {
            std::string line_names(names.substr(given));
            begin_game(false);
            state_.tag_names = std::move(line_names);
          }
          state_.blank_after_tags = false;
          at_ += movetext;
          if (starts || repeats) return start;
        } else if (all_blank(line)) {
          if (!state_.movetext) state_.blank_after_tags = true;
          at_ = line_end_;
        }
      }
    }
    std::size_t start = 0;
    if (scan_movetext(start)) return start;
    at_ = line_end_ + 1;
    in_line_ = false;
  }
}

namespace {

// How the scan of a game's movetext sees a byte once it knows the game has movetext and no marker
// has ended it: it stops at brackets, and at the bytes a termination marker can begin with where they
// begin a token, after a byte that does not go on with one ("[" begins a token and the bytes after it
// go on with it). Only a token can be a marker; any other byte changes nothing of the state.
enum : std::uint8_t { stop_always = 1, stop_at_token_start = 2, ends_token = 4 };

inline constexpr std::array<std::uint8_t, 256> movetext_stops = [] {
  std::array<std::uint8_t, 256> stops{};
  for (int c = 0; c < 256; ++c) {
    const MovetextChar kind = movetext_char_class(static_cast<char>(c));
    if (kind == MovetextChar::bracket) stops[static_cast<std::size_t>(c)] = stop_always | ends_token;
    if (kind == MovetextChar::separator) stops[static_cast<std::size_t>(c)] = ends_token;
  }
  for (const char c : {'*', '0', '1', '\xC2'}) stops[static_cast<unsigned char>(c)] = stop_at_token_start;
  return stops;
}();

}  // namespace

bool GameStartFinder::scan_movetext(std::size_t& start) {
  const char* const base = text_.data();
  const char* at = base + at_;
  const char* const end = base + line_end_;
  const char* const scan_start = at;
  while (at < end) {
    // The common case, by the stops only.
    if (state_.movetext && !state_.ended && !state_.in_comment) {
      // ends_token of the byte before, as stop_at_token_start's bit.
      unsigned before = at == scan_start ? stop_at_token_start : (movetext_stops[static_cast<unsigned char>(at[-1])] >> 1);
      for (; at < end; ++at) {
        const unsigned kind = movetext_stops[static_cast<unsigned char>(*at)];
        if ((kind & stop_always) | (kind & before & stop_at_token_start)) break;
        before = kind >> 1;
      }
      if (at == end) break;
      const char c = *at;
      if (movetext_char_class(c) == MovetextChar::bracket) {
        if (c == ';') break;
        if (c == '{') state_.in_comment = true;
        else if (c == '(') ++state_.side_lines;
        else if (c == ')' && state_.side_lines > 0) --state_.side_lines;
        ++at;
        continue;
      }
      const char* token_end = at + 1;
      while (token_end < end && continues_token(*token_end)) ++token_end;
      if (state_.side_lines == 0 && read_termination(std::string_view(at, static_cast<std::size_t>(token_end - at))))
        state_.ended = true;
      at = token_end;
      continue;
    }
    if (state_.in_comment) {
      const void* close = memchr(at, '}', static_cast<std::size_t>(end - at));
      if (!close) break;
      state_.in_comment = false;
      at = static_cast<const char*>(close) + 1;
      continue;
    }
    const char c = *at;
    switch (movetext_char_class(c)) {
      case MovetextChar::separator:
        ++at;
        continue;
      case MovetextChar::bracket:
        state_.movetext = true;
        if (c == ';') {
          at = end;
          continue;
        }
        if (c == '{') state_.in_comment = true;
        else if (c == '(') ++state_.side_lines;
        else if (c == ')' && state_.side_lines > 0) --state_.side_lines;
        ++at;
        continue;
      case MovetextChar::other:
        break;
    }
    if (state_.ended && state_.side_lines == 0) {
      start = static_cast<std::size_t>(at - base);
      begin_game(start > 0 && base[start - 1] != '\n');
      at_ = start;
      return true;
    }
    // A game that began inside a line, after the marker of the one before, may begin with its tags.
    if (c == '[' && !state_.movetext && state_.tag_names.empty() && is_tag_line_start(text_, static_cast<std::size_t>(at - base))) {
      const std::string_view rest(at, static_cast<std::size_t>(end - at));
      at += add_tag_line_names(rest, state_.tag_names);
      continue;
    }
    const char* token_end = at + 1;
    while (token_end < end && continues_token(*token_end)) ++token_end;
    state_.movetext = true;
    if (state_.side_lines == 0 && read_termination(std::string_view(at, static_cast<std::size_t>(token_end - at))))
      state_.ended = true;
    at = token_end;
  }
  return false;
}

std::size_t count_game_starts(std::string_view text, GameStartState& state) {
  GameStartFinder finder(text, std::move(state));
  std::size_t count = 0;
  while (finder.next() != std::string_view::npos) ++count;
  state = finder.state();
  return count;
}
