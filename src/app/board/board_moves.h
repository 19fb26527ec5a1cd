#pragma once
// A move the user makes on the board (drag or click-click), answered by mode: checked against the
// puzzle's solution in Puzzle mode, a free move in Classroom and Engine, a database move in Training,
// a book move in Course. Also the sound that follows a move and the variation text of a left line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/platform_op.h"
#include "chess/board.h"

// Checkmate (status or "#"), Check (in check or "+"), Capture ("x"), else OnePiece; `board` is the
// position after the move, `text` its English text.
SoundKind move_sound_kind(const chess::Board& board, std::string_view text);

// The puzzle's sound for a solver move or a reply: as above without the mate test.
SoundKind puzzle_step_sound_kind(const chess::Board& board, std::string_view text);

// Plays `kind` when the settings have sound on and there is an output.
void play_board_sound(const App& app, SoundKind kind);

// A king dropped onto a rook of its own colour castles: e1h1 -> e1g1, e1a1 -> e1c1, e8h8 -> e8g8,
// e8a8 -> e8c8; any other move keeps its squares.
SquareIndex castling_target(const chess::Board& board, SquareIndex from, SquareIndex to);

// The abandoned continuation as text: `redo_sans` is a redo stack (next ply last), `first_ply` the
// ply number of its top. "1. e4  e5 2. Nf3", or "3...Nc6 4. Bb5" when it starts with Black.
std::string variation_text(const std::vector<std::string>& redo_sans, std::size_t first_ply);

// Answers the move from `from` to `to` in the current mode; see the file comment.
Task handle_board_move(App& app, SquareIndex from, SquareIndex to);
