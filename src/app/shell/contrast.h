#pragma once
// Fixed colours drawn straight on the window background must stay readable on every theme: a
// colour with too little contrast there is lightened (dark backgrounds) or darkened (light ones)
// until it reads.
#include "app/shell/theme.h"

// The least contrast of what the pages and bars draw on the background; side column text wants
// text_contrast, the usual minimum for text.
inline constexpr float min_contrast = 3.0f;
inline constexpr float text_contrast = 4.5f;
// What the pages and bars ask for: a small margin keeps float rounding (and the 8-bit style sheet)
// from landing just under min_contrast.
inline constexpr float page_contrast = min_contrast + 0.05f;

// Contrast ratio of two colours, 1..21, from their relative luminance (sRGB, alpha ignored).
float contrast_ratio(const Rgba& a, const Rgba& b);
// Which way readable_on may move a colour that does not read.
enum class ContrastShift {
  WhiteOrBlack,   // towards white or black, whichever the background needs
  LightenOnDark,  // towards white, and only on a dark background: light ones keep every colour
};
// The colour itself when it has `ratio` contrast on the background (or `shift` leaves it alone
// there), else the nearest mix in the direction `shift` allows that has it, or the whole way when
// even white or black does not reach it. A lower ratio keeps text meant to be dim dimmer than the rest.
Rgba readable_on(const Rgba& colour, const Rgba& background, float ratio, ContrastShift shift);
// Side column text drawn on the window background: lightened on the dark themes only.
inline Rgba side_text_on(const Rgba& colour, const Rgba& background, float ratio = text_contrast) {
  return readable_on(colour, background, ratio, ContrastShift::LightenOnDark);
}

// A failure's text on `background` (the window's or a card's): the theme's error colour, moved
// towards black or white until it reads there.
Rgba error_text_on(const AppTheme& theme, const Rgba& background);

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
