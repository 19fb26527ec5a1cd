/*
 * Maps the chosen board theme's palette onto the window theme's six colour slots.
 */
#include "app/shell/theme.h"

AppTheme theme(const App& app) {
  const ThemePalette p = theme_palette(app.settings_tab.board_theme);
  return AppTheme{p.background, p.text, p.light_squares, p.dark_squares, p.black, p.black};
}
