/*
 * Every function here has no effect; the App-only overloads of refresh_trainer_moves and
 * update_trainer_book_moves pass std::cout to their empty stream forms.
 */
#include "app/opening_trainer.h"

#include <iostream>

void refresh_trainer_moves(App&, std::ostream&) {}
void refresh_trainer_moves(App& app) { refresh_trainer_moves(app, std::cout); }
void update_trainer_book_moves(App&, std::ostream&) {}
void update_trainer_book_moves(App& app) { update_trainer_book_moves(app, std::cout); }
void make_computer_book_move(App&, std::mt19937&, std::ostream&) {}
void make_computer_book_move(App&) {}
