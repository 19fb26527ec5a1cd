#pragma once
// Screen state that follows its cause. The fields of App that are made from a position, a game or a
// puzzle record what they were made for (the "made for" fields of app.h); settle_screen_state drops
// what no longer belongs to what the board shows, and update runs it after every message. Writers
// of such state stamp it with the helpers below as they write it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"

// The position on the board: the puzzle's in Puzzle mode, else the game's.
const chess::Board& shown_position(const App& app);
// Its FEN as the engine is given it (the en-passant field fixed).
std::string shown_fen(const App& app);
// The game on the board and the position shown.
ShownStamp shown_stamp(const App& app);

// The whole line in play order: the shown positions, then the redo stack from its top. Position i
// is the one reached after i plies.
std::size_t line_length(const App& app);
const chess::Board& line_position(const App& app, std::size_t index);
// The FEN texts of the whole line, first position first (what a review is given).
std::vector<std::string> line_fens(const App& app);

// The status line, spoken of the game on the board: it goes when another game takes the board.
void set_status_text(App& app, std::string text);
// A status line about the move that led to the position shown ("Correct!"): it goes when that move
// is taken back or replaced.
void set_status_about_move(App& app, std::string text);
// A status line about the position shown (a move refused there): it goes when the board shows
// another position.
void set_status_about_position(App& app, std::string text);
// A status line about the whole line, shown positions and plies ahead (a review's result): it goes
// when the line changes.
void set_status_about_line(App& app, std::string text);
// A status line that speaks of no game (a file that could not be read): it stays until replaced.
void set_standing_status_text(App& app, std::string text);
// A standing status line that says a failure: drawn in the error colour while it shows.
void set_failure_status_text(App& app, std::string text);
// A failure spoken of the game on the board (its save failed): in the error colour, and gone when
// another game takes the board.
void set_game_failure_status_text(App& app, std::string text);
// The names and the result of the game on the board; a new game shows the defaults and has no
// loaded tags (set them after this, with the game they came with). With loaded tags, they are shown
// while the record is within the loaded game.
void describe_game(App& app, std::string white, std::string black, std::string result);
// Whether the record (the moves shown and those ahead) is the loaded game or its first moves.
bool record_within_loaded_game(const App& app);
// The settings page's status, in the page's language: a change of language takes it away.
void set_settings_status(SettingsTab& tab, std::string text);
// The same for a text that says a failure (drawn in the error colour).
void set_settings_failure(SettingsTab& tab, std::string text);

// Every annotation (or variation) now held belongs to the line shown now, ply by ply.
void stamp_annotations(App& app);
void stamp_variations(App& app);
// One ply's note belongs to the line shown now.
void stamp_ply_note(const App& app, std::map<std::uint32_t, ShownStamp>& made_for, std::uint32_t ply);

// Drops the engine's reading: evaluation, lines, best move, score and arrows.
void clear_engine_reading(App& app);

// Drops every piece of screen state whose cause is no longer what the board shows, and works out
// the last-move highlight from the history shown.
void settle_screen_state(App& app);
