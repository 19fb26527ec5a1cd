#pragma once
// Every line a game record holds, read by the tests themselves rather than by the program's reader:
// the record's line (the plies shown and those ahead), each side line of a move with the side lines
// written inside it, and the same for the stored main line that Main Line brings back. A line is
// the positions from the game's first one; a line "is held" when it is the start of a line the
// record holds.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/screen_state.h"
#include "chess/board.h"
#include "chess/san.h"

namespace record_lines {

using Line = std::vector<chess::Board>;

// The comments after a move of a side line: the line up to that move, and the comments one a line.
struct LineNote {
  Line line;
  std::string note;
};

struct Held {
  std::vector<Line> lines;
  std::vector<LineNote> notes;
};

inline bool ends_word(char c) { return c == ' ' || c == '\n' || c == '{' || c == '}' || c == '(' || c == ')'; }

// The word without a move number in front ("12.", "12...", "3...Nc6").
inline std::string_view move_word(std::string_view word) {
  std::size_t i = 0;
  while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) ++i;
  if (i > 0 && i < word.size() && word[i] == '.') {
    while (i < word.size() && word[i] == '.') ++i;
    return word.substr(i);
  }
  return word;
}

inline bool not_a_move(std::string_view word) {
  return word.empty() || word == "e.p." || word == "*" || word == "1-0" || word == "0-1" || word == "1/2-1/2" ||
         word.front() == '$' || word.find_first_not_of("!?.") == std::string_view::npos;
}

// Reads one side line's text, whose first move is played from the last position of `line`: every
// line through it goes into `held`, as far as its moves read.
inline void read_text(std::string_view text, Line line, Held& held) {
  const std::size_t base = line.size();
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == ' ' || c == '\n') {
      ++at;
    } else if (c == '{') {
      const std::size_t close = text.find('}', at);
      if (close == std::string_view::npos) break;
      if (line.size() > base) {
        const std::string comment(text.substr(at + 1, close - at - 1));
        if (!held.notes.empty() && held.notes.back().line == line)
          held.notes.back().note += "\n" + comment;
        else
          held.notes.push_back({line, comment});
      }
      at = close + 1;
    } else if (c == '(') {
      int depth = 1;
      std::size_t close = at + 1;
      for (; close < text.size() && depth > 0; ++close) {
        if (text[close] == '{') close = std::min(text.find('}', close), text.size() - 1);
        else if (text[close] == '(') ++depth;
        else if (text[close] == ')') --depth;
      }
      if (depth > 0 || line.size() <= base) break;
      // A side line of the move just read: it starts where that move started.
      read_text(text.substr(at + 1, close - at - 2), Line(line.begin(), line.end() - 1), held);
      at = close;
    } else if (c == ')' || c == '}') {
      break;
    } else {
      std::size_t end = at;
      while (end < text.size() && !ends_word(text[end])) ++end;
      const std::string_view word = move_word(text.substr(at, end - at));
      at = end;
      if (not_a_move(word)) continue;
      const std::optional<chess::Move> move = chess::parse_san(line.back(), word);
      if (!move) break;
      line.push_back(*line.back().make_move(*move));
    }
  }
  if (line.size() > base) held.lines.push_back(std::move(line));
}

// A line and the side lines of its moves (ply -> texts, one a line).
inline void read_record(const Line& line, const std::map<std::uint32_t, std::string>& variations, Held& held) {
  held.lines.push_back(line);
  for (const auto& [ply, texts] : variations) {
    if (ply + 1 >= line.size()) continue;
    const Line before(line.begin(), line.begin() + ply + 1);
    for (std::size_t at = 0; at <= texts.size();) {
      const std::size_t end = std::min(texts.find('\n', at), texts.size());
      read_text(std::string_view(texts).substr(at, end - at), before, held);
      at = end + 1;
    }
  }
}

// What the record of `app` holds: its own line and side lines, and the stored main line's.
inline Held held_by(const App& app) {
  Held held;
  Line line;
  for (std::size_t i = 0; i < line_length(app); ++i) line.push_back(line_position(app, i));
  read_record(line, app.move_variations, held);
  if (app.saved_main_game && !app.saved_main_game->positions.empty())
    read_record(app.saved_main_game->positions, app.saved_main_game->move_variations, held);
  return held;
}

inline bool holds(const Held& held, const Line& line) {
  return std::any_of(held.lines.begin(), held.lines.end(), [&](const Line& l) {
    return l.size() >= line.size() && std::equal(line.begin(), line.end(), l.begin());
  });
}

// "1. e4 e5 2. Nf3" for a message about a line.
inline std::string describe(const Line& line) {
  std::string out;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    std::string san = "?";
    for (const chess::Move& m : line[i].legal_moves())
      if (line[i].make_move(m) == line[i + 1]) san = chess::to_san(line[i], m);
    out += (i % 2 == 0 ? fmt::format("{}{}. ", i == 0 ? "" : " ", i / 2 + 1) : " ") + san;
  }
  return out.empty() ? "(the start)" : out;
}

}  // namespace record_lines
