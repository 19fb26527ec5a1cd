#pragma once
// The window's colour theme, named "Theme", from the board theme's palette.
#include "app/app.h"
#include "app/shell/theme_palette.h"

struct AppTheme {
  Rgba background;
  Rgba text;
  Rgba primary;
  Rgba success;
  Rgba warning;
  Rgba danger;
};

AppTheme theme(const App& app);
