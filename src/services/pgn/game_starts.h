#pragma once
// Where the games of a PGN text begin: at the first tag line of the text, and at every tag line that
// follows movetext. A tag line is a line that begins with "[" and a letter; tag lines with only blank
// lines between them are one game's tags, whatever tag comes first. Text before the first tag line
// belongs to no tag section (a text without any is one game). Comments are not followed: a tag line
// inside a comment that spans lines starts a game too.
#include <cstddef>
#include <string_view>

inline bool is_tag_line_start(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at] != '[') return false;
  const char c = text[at + 1];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// What is known at a line boundary: whether movetext (a non-blank line that is no tag line) came after
// the last tag line. At the start of a text this holds, so that the first tag line begins a game.
struct GameStartState {
  bool movetext = true;
};

// Finds the game starts of text made of whole lines, one after another.
class GameStartFinder {
 public:
  // `text` begins at a line start in `state`; `at_game`: its first line is a tag line already counted
  // as a game start, so it is not returned again.
  GameStartFinder(std::string_view text, GameStartState state, bool at_game = false);

  // The line start of the next game start, npos when the text holds no more.
  std::size_t next();
  // The state at the end of the text; meaningful once next() returned npos and the text ends in "\n".
  GameStartState state() const;

 private:
  // Takes the tag line at `at`: whether it starts a game.
  bool tag_line(std::size_t at);

  std::string_view text_;
  bool movetext_;
  std::size_t accounted_ = 0;  // text before this is in movetext_
  std::size_t search_ = 0;     // where the next "\n[" is looked for
  bool first_ = true;
};

// The number of game starts in `lines` (whole lines), with `state` carried from the text before.
std::size_t count_game_starts(std::string_view lines, GameStartState& state);
// Whether the one line (without its line end) starts a game; `state` moves past it.
bool line_starts_game(std::string_view line, GameStartState& state);
