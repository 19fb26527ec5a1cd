/*
 * Derives the square size from the space the window gives, then the board column's width and the
 * total width from that size.
 */
#include "app/shell/main_layout.h"

#include <algorithm>
#include <cmath>

int board_square_size(float width, float height, bool show_coordinates, bool show_eval_bar, bool show_panel) {
  float hh = height - static_cast<float>(board_column_extra_height);
  // Without the panel, 200 is reserved; with it, 500 + 10 + 20. For example, 1280x800 with panel
  // and coordinates gives hh = 650 and ww = 730, so S = floor(650 / 8) = 81.
  float ww = show_panel ? width - static_cast<float>(side_column_width + side_column_spacing + 20) : width - 200.0f;
  if (show_coordinates) {
    hh -= 20;
    ww -= 20;
  }
  if (show_eval_bar) ww -= 20;
  const float s = std::floor(std::min(hh, ww) / 8.0f);
  return std::max(static_cast<int>(s), 25);
}

MainLayout main_layout(const App& app, float width, float height) {
  const bool coords = app.settings_tab.show_coordinates;
  MainLayout l;
  l.side_column = app.show_panel;
  l.square_size = board_square_size(width, height, coords, app.show_eval_bar, app.show_panel);
  l.board_width = 8 * l.square_size;
  l.board_column_width = l.board_width + (app.show_eval_bar ? 20 : 0) + (coords ? 20 : 0);
  l.total_width = l.board_column_width + (l.side_column ? side_column_spacing + side_column_width : 0);
  return l;
}
