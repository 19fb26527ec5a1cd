#pragma once
// Where the games of a PGN text begin: at the first tag line of the text, and at every tag line that
// follows movetext. A tag line is a line that begins with "[" and a letter; tag lines with only blank
// lines between them are one game's tags, whatever tag comes first. Text before the first tag line
// belongs to no tag section (a text without any is one game).
// Comments are followed as the movetext reader reads them: a brace comment runs to its "}" across
// lines, a ";" comment to its line's end, so a comment's line that begins with "[" ("[Diagram]")
// starts nothing. Only a whole tag pair line (`[Name "value"]`) inside a brace comment starts a game:
// a comment left open must not swallow the games after it.
#include <cstddef>
#include <string_view>

inline bool is_tag_line_start(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at] != '[') return false;
  const char c = text[at + 1];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The line (without its "\n") is one tag pair and nothing else: "[", a name, blanks, a PGN string,
// "]", blanks.
bool is_tag_pair_line(std::string_view line);

// What is known at a line boundary: whether movetext (a non-blank line that is no tag line) came after
// the last tag line, and whether a brace comment is open. At the start of a text movetext holds, so
// that the first tag line begins a game.
struct GameStartState {
  bool movetext = true;
  bool in_comment = false;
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
  GameStartState state() const { return state_; }

 private:
  std::string_view text_;
  GameStartState state_;
  std::size_t at_ = 0;  // the start of the next line to look at
};

// The number of game starts in `lines` (whole lines), with `state` carried from the text before.
std::size_t count_game_starts(std::string_view lines, GameStartState& state);
// Whether the one line (without its line end; a "\r" before it is a blank) starts a game; `state`
// moves past it.
bool line_starts_game(std::string_view line, GameStartState& state);
