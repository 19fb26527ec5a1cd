#pragma once
// What the search page shows: the progress card while a search runs, otherwise the source, the
// three thresholds, the theme, opening, variation and side filters, and the promotion buttons.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"

struct SliderView {
  std::string label;
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t position = 0;  // the stored value clamped to the slider
  std::string value_text;     // the stored value, unclamped
};

struct PromotionButtonView {
  PromotionPiece piece = PromotionPiece::Queen;
  ImageHandle image;
  bool selected = false;  // drawn with the dark-square style
};

struct SearchProgressView {
  float percent = 0;
  std::string scanned_text;
  std::string matched_text;
};

struct SearchPageView {
  bool searching = false;
  SearchProgressView progress;

  DatabaseSource source = DatabaseSource::PuzzlesDb;
  SliderView min_rating, max_rating, min_popularity;
  std::string theme_label, opening_label, variation_label, side_label;
  std::vector<ThemeItem> themes;
  ThemeItem theme;
  std::vector<OpeningItem> openings;
  OpeningItem opening;
  bool show_variations = false;
  std::vector<VariationItem> variations;
  VariationItem variation;
  // The entry shown as selected. "Any_Variation" is stored with family Any after an opening is
  // picked, while the list's first entry carries the family, so it is matched by name.
  std::optional<std::size_t> variation_index;
  std::string any_text, white_text, black_text;
  std::optional<OpeningSide> side;
  std::string promotion_label;
  std::vector<PromotionButtonView> promotion_buttons;  // queen, knight, rook, bishop
  std::string search_text;
};

SearchPageView search_page_view(const SearchTab& tab);
