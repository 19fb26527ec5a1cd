#pragma once
// Pick-list items of the side panel and the texts they show. Each item carries the language its
// name is translated into.
#include <string>
#include <vector>

#include "services/settings/enums.h"

struct ThemeItem {
  Language language = Language::English;
  PuzzleTheme theme = PuzzleTheme::All;
  friend bool operator==(const ThemeItem&, const ThemeItem&) = default;
};

struct OpeningItem {
  Language language = Language::English;
  OpeningFamily family = OpeningFamily::Any;
  friend bool operator==(const OpeningItem&, const OpeningItem&) = default;
};

struct VariationItem {
  Variation variation;
  Language language = Language::English;
  friend bool operator==(const VariationItem&, const VariationItem&) = default;
};

struct LanguageItem {
  Language display_language = Language::English;
  Language language = Language::English;
  friend bool operator==(const LanguageItem&, const LanguageItem&) = default;
};

std::string display_text(const ThemeItem& item);      // tr("themes_all") for All, else tr(theme key)
std::string display_text(const OpeningItem& item);    // tr("any_opening") for Any, else tr(tag name)
std::string display_text(const VariationItem& item);  // tr(variation name)
std::string display_text(const LanguageItem& item);   // tr(display language, language key)

// Every variant as an item, in pick-list order.
std::vector<ThemeItem> theme_items(Language language);
std::vector<OpeningItem> opening_items(Language language);
std::vector<LanguageItem> language_items(Language display_language);
