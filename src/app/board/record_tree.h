#pragma once
// The game record as a tree of moves. Its first branch everywhere is the line of the record (the
// plies shown and those ahead); every further branch is a side line, read from the variation texts
// of App and written back to them. Leaving the line ahead, Main Line and a review's stored main line
// go through it, so a line once played or loaded is never dropped: a line left becomes a side line
// with the side lines that stood on it, and a move that begins a side line takes that side line up.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "chess/board.h"
#include "chess/move.h"

struct RecordMove {
  chess::Board after;               // the position the move leads to
  std::optional<chess::Move> move;  // known for a move read from a side line's text
  std::string san;                  // English, as the record or the side line writes it
  std::string text;                 // as the notation shows it; empty until the move joins the line
  float eval = 0;
  std::string note;    // the move's annotation: its comments, one a line
  std::string glyphs;  // "$1", "!?": written after the move in a side line's text
  // next[0] continues the line; the others are the side lines of next[0].
  std::vector<RecordMove> next;
  std::vector<std::string> unread;  // side lines of next[0] whose moves do not read, kept as written
  std::string written;              // a side line's text as read, while nothing in it changed
};

struct RecordTree {
  RecordMove start;  // `after` is the first position, `eval` its evaluation
};

// The tree of a line in play order (a GameSnapshot, or history_snapshot of App) with its side lines.
RecordTree record_tree(const GameSnapshot& line);

// The tree's first branch in play order, its annotations and side-line texts; the texts of moves
// that only a side line held are made in `lang`.
GameSnapshot first_branch(const RecordTree& tree, Language lang);

// Puts the line on the board with `shown` plies shown and the rest ahead, with its annotations and
// side lines, each stamped for the position it belongs to. `game` is not touched.
void show_line(App& app, const GameSnapshot& line, std::size_t shown);

// The move `played` (after `ply` plies of the first branch) becomes the first branch there: a side
// line that begins with it is taken up whole, with what follows it ahead; the moves the first branch
// went on with become a side line.
void take_branch(RecordTree& tree, std::size_t ply, RecordMove played);

// Adds to `into` every line of `from` that it lacks, as side lines; `into` keeps its first branch and
// the texts, evaluations and notes of its moves.
void merge_record(RecordTree& into, const RecordTree& from);

// One side line, from its first move (at ply `ply`, counted from the game's start) on, as the
// notation writes it: "2. Nf3  Nc6", "3...Nc6 4. Bb5", comments in braces, its own side lines in
// brackets after the move they replace.
std::string side_line_text(const RecordMove& first, std::size_t ply);

// Reads one side line's text from the position `before` its first move: none when its moves do not
// read there. Side lines given for its first move are read into `also` (they stand beside it).
std::optional<RecordMove> read_side_line(std::string_view text, const chess::Board& before,
                                         std::vector<RecordMove>& also, std::vector<std::string>& also_unread);
