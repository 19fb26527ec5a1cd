#pragma once
// What the floating toolbar shows: its switches, the action group of the current mode with each
// button's label and whether it is shown and active, and the colours from the board theme.
#include <cstdint>
#include <string>

#include "app/app.h"
#include "app/shell/theme_palette.h"

struct ToolbarView {
  std::string puzzle_number_text;
  std::uint32_t positions_count = 0;
  std::uint32_t puzzle_count = 0;
  bool engine_running = false;
  bool flip_board = false;
  bool show_coordinates = false;
  bool show_eval_bar = false;
  bool show_hints = false;
  bool show_pgn_arrows = false;
  bool show_book_arrows = false;
  bool show_panel = false;
  bool play_sound = false;
  bool auto_load_next = false;
  bool review_running = false;
  bool on_side_line = false;
  bool has_previous = false;
  bool has_next = false;
  bool is_favorite = false;
  std::uint8_t puzzle_status = 2;
  PlayAs play_as = PlayAs::Both;
  AppMode mode = AppMode::Puzzle;
  BoardTheme board_theme = BoardTheme::Blue;
};

// The previous/next flags of the puzzle list (both false for an empty list).
struct PuzzleNavigation {
  bool has_previous = false;
  bool has_next = false;
};
PuzzleNavigation puzzle_navigation(const App& app);
// A saved main line exists and the game's SAN moves differ from it.
bool on_side_line(const App& app);
// The current puzzle is a favourite (as looked up when it loaded); false without a puzzle.
bool current_puzzle_is_favorite(const App& app);

// Queries the favourites database once when a puzzle list is loaded.
ToolbarView toolbar_view(const App& app);

struct ToolbarButton {
  bool shown = false;
  bool enabled = false;
  std::string label;
};

// The second row in its widget order: mode label, side pick list, engine button (Puzzle mode puts
// it first), analysis buttons, separator, puzzle buttons, separator, puzzle number, engine button.
struct ToolbarLayout {
  Rgba background;
  Rgba border;         // grey 0.3 on dark bars, 0.7 on light ones
  Rgba text;           // white on dark bars, black on light ones
  Rgba label_colour;   // black when the background's red and green are both above 0.5
  std::string mode_label;
  bool show_play_as = false;
  ToolbarButton engine;
  bool engine_first = false;
  bool engine_danger = false;
  ToolbarButton reset, takeback, review, main_line;
  bool show_first_separator = true;
  ToolbarButton prev, next, redo, favorite, hint;
  bool show_second_separator = false;
  bool show_puzzle_number = false;
  std::string puzzle_count_text;  // " of {}"
  ToolbarButton go;
};

ToolbarLayout toolbar_layout(const ToolbarView& view);
