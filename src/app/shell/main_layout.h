#pragma once
// Sizes of the main screen: the square edge from the space the screen gets, the board column's
// width, and whether the side column is beside it.
#include "app/app.h"

inline constexpr int side_column_width = 500;
inline constexpr int side_column_spacing = 10;
// What the board column needs besides the board itself: player bars, status line, mode selector.
inline constexpr int board_column_extra_height = 130;

// The square edge S for a screen of width x height, never below 25. With the side column shown its
// width and spacing (and a margin of 10 on each side) come out of the width budget, so the board
// column and the panel together fit the screen.
int board_square_size(float width, float height, bool show_coordinates, bool show_eval_bar, bool show_panel);

struct MainLayout {
  int square_size = 25;
  int board_width = 200;         // 8 S
  int board_column_width = 200;  // 8 S + 20 with the evaluation bar + 20 with coordinates
  bool side_column = false;
  int total_width = 200;  // board column plus, when shown, spacing and side column
};

MainLayout main_layout(const App& app, float width, float height);
