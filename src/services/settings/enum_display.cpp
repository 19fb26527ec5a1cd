/*
 * Turns pick-list items into texts with tr() in the item's language, and builds one item per enum
 * variant in declaration order.
 */
#include "services/settings/enum_display.h"

#include "services/i18n/lang.h"

std::string display_text(const ThemeItem& item) {
  // All has no theme key, since puzzle_theme_key gives "", so it uses its own translation key; Any
  // is handled the same way below.
  if (item.theme == PuzzleTheme::All) return tr(item.language, "themes_all");
  return tr(item.language, puzzle_theme_key(item.theme));
}

std::string display_text(const OpeningItem& item) {
  if (item.family == OpeningFamily::Any) return tr(item.language, "any_opening");
  return tr(item.language, opening_tag_name(item.family));
}

std::string display_text(const VariationItem& item) { return tr(item.language, item.variation.name); }

// display_language picks the translation, and language picks the entry shown.
std::string display_text(const LanguageItem& item) {
  return tr(item.display_language, language_key(item.language));
}

std::vector<ThemeItem> theme_items(Language language) {
  std::vector<ThemeItem> out;
  for (PuzzleTheme t : all_values<PuzzleTheme>()) out.push_back({language, t});
  return out;
}

std::vector<OpeningItem> opening_items(Language language) {
  std::vector<OpeningItem> out;
  for (OpeningFamily f : all_values<OpeningFamily>()) out.push_back({language, f});
  return out;
}

std::vector<LanguageItem> language_items(Language display_language) {
  std::vector<LanguageItem> out;
  for (Language l : all_values<Language>()) out.push_back({display_language, l});
  return out;
}
