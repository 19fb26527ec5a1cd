#pragma once
// Where the games of a PGN text begin. A game begins at a tag line that follows movetext; at a tag
// line, after blank lines, that names a tag the tags before already gave (a round's games written
// with their tags only); and at the first move after a termination marker ("1. e4 e5 *" then
// "1. d4 d5 *" are two games). Text before the first game start belongs to no tag section (a text
// without any is one game, or several ended by their markers).
// Comments are followed as the movetext reader reads them: a brace comment runs to its "}" across
// lines, a ";" comment to its line's end, so a comment's line that begins with "[" ("[Diagram]")
// starts nothing, and a marker inside a comment or a side line ends nothing. Only a line of whole tag
// pairs inside a brace comment starts a game: a comment left open must not swallow the games after it.
// A line that begins with "%" outside a comment is an escape line, read as nothing at all.
// The text is as pgn_lines.h hands it on: lines end in "\n".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/pgn/tag_pairs.h"

// What is known at a point of the text. At the start of a text movetext holds, so that the first tag
// line begins a game.
struct GameStartState {
  bool movetext = true;            // movetext (a non-blank line that is no tag line) since the last tag line
  bool in_comment = false;         // a brace comment is open
  bool ended = false;              // a termination marker ended the game: its next move begins another
  bool blank_after_tags = false;   // a blank line came after the last tag line
  bool mid_line = false;           // the point is inside a line, past its start
  std::uint32_t side_lines = 0;    // side lines open
  std::string tag_names;           // the names of the game's well-formed tag pairs, each followed by a blank
};

// Finds the game starts of a text, one after another.
class GameStartFinder {
 public:
  // `text` begins in `state`: at the start of a text, at a line start where a text of whole lines
  // left off, or at a game start with the state state_at_start() gave for it.
  GameStartFinder(std::string_view text, GameStartState state);

  // The next game start, npos when the text holds no more.
  std::size_t next();
  // The state at the game start next() returned last, for a finder over the text from there on.
  const GameStartState& state_at_start() const { return at_start_; }
  // The state at the end of the text, once next() returned npos; at a line start when the text ends
  // in "\n".
  const GameStartState& state() const { return state_; }

 private:
  // A game begins here; the state here is kept for state_at_start.
  void begin_game(bool mid_line);
  // Reads the movetext from at_ to the line's end; true with `start` when a game begins in it.
  bool scan_movetext(std::size_t& start);

  std::string_view text_;
  GameStartState state_, at_start_;
  std::size_t at_ = 0;          // the next byte to read
  std::size_t line_end_ = 0;    // the end of the line being read, while in_line_
  bool in_line_ = false;
};

// The number of game starts in `text`, with `state` carried from the text before and moved to its end.
std::size_t count_game_starts(std::string_view text, GameStartState& state);
