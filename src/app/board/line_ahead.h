#pragma once
// Moves played while plies lie ahead (after a takeback, or on a loaded game stepped back): whoever
// plays them, the next move of the line ahead only steps forward, and any other move keeps the line
// ahead as a side line, so the history never shows plies after a move they do not follow.
#include "app/app.h"
#include "app/board/board_helpers.h"
#include "chess/move.h"

// True when `after` is the position the line ahead goes on to.
bool continues_line_ahead(const App& app, const chess::Board& after);

// Before a move that leaves the line ahead: the whole line is kept once as the main line and the
// plies ahead become the side line marked at the current ply; the redo stacks are emptied. Nothing
// when no ply lies ahead. False when nothing lay ahead.
bool keep_line_ahead(App& app);
// After that move: the side line's mark speaks of the move made in its place.
void stamp_line_left(App& app);

// Plays `move` on `game` and appends it to the history with `texts`; a line ahead is kept as a side
// line first. False, with nothing changed, when `game` refuses the move.
bool play_new_ply(App& app, const chess::Move& move, PlyTexts texts);

// A move the program plays on `game` (the book's, the database's or the engine's reply, or the
// book's move on entering Course): the next move of the line ahead only steps forward (the line
// keeps its own texts and evaluations); any other is appended after the line ahead is kept as a
// side line. False, with nothing changed, when `game` refuses the move.
bool play_program_move(App& app, const chess::Move& move, PlyTexts texts);
