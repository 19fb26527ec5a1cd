#pragma once
// Fixed colours drawn straight on the window background must stay readable on every theme: a
// colour with less than 3:1 contrast there is lightened (dark backgrounds) or darkened (light ones)
// until it reads.
#include "app/shell/theme.h"

inline constexpr float min_contrast = 3.0f;

// Contrast ratio of two colours, 1..21, from their relative luminance (sRGB, alpha ignored).
float contrast_ratio(const Rgba& a, const Rgba& b);
// The colour itself when it has min_contrast on the background, else the nearest mix towards
// white or black (whichever the background needs) that has it.
Rgba readable_on(const Rgba& colour, const Rgba& background);

// The fixed text colours the pages and bars draw on the window background, made readable for it.
struct OnBackgroundColours {
  Rgba section_title;  // settings page section headers, (0.1, 0.4, 0.8)
  Rgba saved_status;   // the settings page's save result, (0.12, 0.58, 0.23)
  Rgba lead;           // material lead of the player bars, grey 0.4
  Rgba separator;      // the toolbar's " | ", grey 0.4
  // Black captured pieces get a light halo where the background is too dark for them.
  bool halo_black_pieces = false;
};
OnBackgroundColours on_background_colours(const AppTheme& theme);
