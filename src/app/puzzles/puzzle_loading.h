#pragma once
// Puzzles on the board: loading puzzle number `puzzle_index` of the list with its set-up move
// played, walking the list, and adding or removing the current puzzle from the favourites.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "services/puzzles/puzzle.h"

// The puzzle's moves split at white space.
std::vector<std::string> puzzle_moves(const Puzzle& puzzle);

// What makes the puzzle unplayable (its FEN does not read, it has no moves, or one of its moves is
// not legal when the line is played out); none for a sound puzzle.
std::optional<std::string> puzzle_problem(const Puzzle& puzzle);

// Puts the puzzle on the board in Puzzle mode with the opponent's set-up move played; `advance`
// first moves on to the next puzzle. A puzzle that cannot be played, or an index outside the list,
// leaves the board as it was, stops solving (puzzle_status 2) and says why in status_text: false.
bool load_puzzle(App& app, bool advance);

// The puzzle's position on the board: `puzzle_board`, and the game along with it, so that the board,
// the notation and the engine show one position in Puzzle mode too.
void set_puzzle_position(App& app, const chess::Board& board);
// The puzzle board as a game of its own (no moves), as when no puzzle can be shown.
void show_puzzle_board(App& app);
// Puzzle mode from another mode: the current puzzle where the player left it (its moves, its
// status and its status line), a puzzle never shown afresh, or with none the puzzle board alone; the
// game of the mode left does not stay under the puzzle's number.
void enter_puzzle_mode(App& app);
// In Puzzle mode: remembers the puzzle's line and status line as they stand, for enter_puzzle_mode.
void keep_puzzle_progress(App& app);

// puzzle_index + 1 and its 1-based number text; callers check that a next puzzle exists.
void bump_puzzle_counter(App& app);

// Adds the current puzzle to the favourites or removes it when it is one; a database failure is
// shown in status_text and changes nothing.
void toggle_favorite(App& app);
