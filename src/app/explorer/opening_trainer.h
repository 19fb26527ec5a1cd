#pragma once
// The opening trainer's App side: the book candidates of the position on the board, and the
// computer's random book reply in Course mode. Diagnostic lines go to the given stream.
#include <iosfwd>
#include <random>

#include "app/app.h"

// In Course mode rebuilds book_moves; in every other mode does nothing.
void refresh_trainer_moves(App& app, std::ostream& log);
void refresh_trainer_moves(App& app);

// book_moves for the current position of `game` from trainer_book_path; a missing file clears the
// path and the candidates; without a path the candidates stay as they are.
void update_trainer_book_moves(App& app, std::ostream& log);
void update_trainer_book_moves(App& app);

// Course mode with the computer playing one side, and that side to move.
bool course_computer_to_move(const App& app);

// Which candidate the computer plays: one chosen uniformly, or the highest weight.
enum class BookPick { Random, Best };

// When the computer is to move in Course mode, plays a book candidate (chosen uniformly by `rng`,
// or the best one), as every program move is played (app/board/line_ahead.h).
void make_computer_book_move(App& app, std::mt19937& rng, std::ostream& log, BookPick choice = BookPick::Random);
// With the record's own generator (book_reply_rng).
void make_computer_book_move(App& app, BookPick choice = BookPick::Random);
