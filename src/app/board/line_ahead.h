#pragma once
// Moves played while plies lie ahead (after a takeback, or on a loaded game stepped back): whoever
// plays them, the next move of the line ahead only steps forward, and any other move keeps the line
// ahead as a side line, so the history never shows plies after a move they do not follow.
#include "app/app.h"
#include "app/board/board_helpers.h"
#include "chess/move.h"

// True when `after` is the position the line ahead goes on to.
bool continues_line_ahead(const App& app, const chess::Board& after);

// Plays `move` on `game` and appends it to the history with `texts`. With plies ahead, the whole
// line is kept once as the main line, and in the record the moves ahead become a side line of the
// move with the side lines that stood on them; a move that begins a side line takes that side line
// up, what follows it coming ahead. False, with nothing changed, when `game` refuses the move.
bool play_new_ply(App& app, const chess::Move& move, PlyTexts texts);

// A move the program plays on `game` (the book's, the database's or the engine's reply, or the
// book's move on entering Course), and the user's move in Training and Course, which the program
// answers at once: the next move of the line ahead only steps forward (the line keeps its own texts
// and evaluations); any other is played as play_new_ply plays it. False, with nothing changed, when
// `game` refuses the move.
bool play_program_move(App& app, const chess::Move& move, PlyTexts texts);
