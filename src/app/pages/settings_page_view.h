#pragma once
// What the settings page shows: the texts of its inputs and labels, the three pick lists and the
// result line of the save button. The token itself is handed on only to a masked input.
#include <string>
#include <vector>

#include "app/app.h"
#include "app/shell/theme_palette.h"

struct SettingsPageView {
  std::string engine_path_label, engine_path;
  std::string pgn_path_label, pgn_path;
  std::string token;
  std::string select_text;
  std::string piece_theme_label, board_theme_label, language_label;
  PieceTheme piece_theme = PieceTheme::Brenwick;
  BoardTheme board_theme = BoardTheme::Blue;
  std::vector<LanguageItem> languages;
  LanguageItem language;
  std::string pages_label, pages;        // the pages box shows its own text as placeholder too
  std::string first_puzzles_before, first_puzzles, first_puzzles_after;
  std::string save_text;
  std::string status;
  // The headers' blue and the result line's green (the error colour for a failure), made readable
  // on the theme's background.
  Rgba title_colour;
  Rgba status_colour;
};

// Placeholder of the token box: the prefix of the service's personal tokens.
inline constexpr const char* token_placeholder = "lip_...";

SettingsPageView settings_page_view(const SettingsTab& tab);
