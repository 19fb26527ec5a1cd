#pragma once
// Training mode: the PGN database's reply, the move most often played from the position on the board.
#include "app/app.h"
#include "app/platform_op.h"

// Plays db_next_move when it is the database's turn in Training; the tasks of after_move_update.
Task check_and_make_pgn_move(App& app);
