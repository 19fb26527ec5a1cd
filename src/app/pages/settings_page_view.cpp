/*
 * Builds the settings page's view from the settings tab. It copies each input's current text, adds
 * translated labels and the language list, and takes the title and status colours from the app
 * theme that belongs to the board theme, so they stay readable as the board theme changes.
 */
#include "app/pages/settings_page_view.h"

#include "app/shell/contrast.h"
#include "app/shell/styles.h"

#include "services/i18n/lang.h"

SettingsPageView settings_page_view(const SettingsTab& tab) {
  const Language lang = tab.lang;
  SettingsPageView v;
  const AppTheme page_theme = app_theme_for(tab.board_theme);
  const OnBackgroundColours fixed = on_background_colours(page_theme);
  v.title_colour = fixed.section_title;
  // A failed save shows the error colour, worked out for the page's background; any other status
  // uses the theme's saved-status colour.
  v.status_colour = tab.settings_status_failed ? error_text_on(page_theme, page_theme.background) : fixed.saved_status;
  v.engine_path_label = tr(lang, "engine_path");
  v.engine_path = tab.engine_path_input;
  v.pgn_path_label = tr(lang, "pgn_path");
  // With no PGN path chosen the box shows empty text.
  v.pgn_path = tab.pgn_path_input.value_or("");
  v.token = tab.token_input;
  v.select_text = tr(lang, "select");
  v.piece_theme_label = tr(lang, "piece_theme");
  v.board_theme_label = tr(lang, "board_theme");
  v.language_label = tr(lang, "language");
  v.piece_theme = tab.piece_theme;
  v.board_theme = tab.board_theme;
  v.languages = language_items(lang);
  v.language = LanguageItem{lang, tab.lang_item};
  v.pages_label = tr(lang, "pdf_number_of_pages");
  v.pages = tab.export_pages_input;
  v.first_puzzles_before = tr(lang, "get_first_puzzles1");
  v.first_puzzles = tab.first_puzzles_input;
  v.first_puzzles_after = tr(lang, "get_first_puzzles2");
  v.save_text = tr(lang, "save");
  v.status = tab.settings_status;
  return v;
}
