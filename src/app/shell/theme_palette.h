#pragma once
// The eight-colour palette of each board colour theme. Components are 8-bit values / 255.
#include "services/settings/enums.h"

struct Rgba {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Slots in their table order: background, text, white, light squares, dark squares,
// first highlight, second highlight, black.
struct ThemePalette {
  Rgba background;
  Rgba text;
  Rgba white;
  Rgba light_squares;
  Rgba dark_squares;
  Rgba highlight;
  Rgba highlight_second;
  Rgba black;
  friend bool operator==(const ThemePalette&, const ThemePalette&) = default;
};

// A copy of the theme's row; an out-of-range value gives the Blue palette.
ThemePalette theme_palette(BoardTheme theme);

// The colour from 8-bit components, alpha 1.
constexpr Rgba rgb8(int r, int g, int b) {
  return Rgba{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

// The colour from float components in 0..1.
constexpr Rgba rgb(float r, float g, float b, float a = 1.0f) { return Rgba{r, g, b, a}; }
constexpr Rgba grey(float v, float a = 1.0f) { return Rgba{v, v, v, a}; }
constexpr Rgba opaque_white = grey(1.0f);
constexpr Rgba opaque_black = grey(0.0f);
