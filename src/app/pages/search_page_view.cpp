/*
 * Builds the search page's view from the search tab alone. While a search runs it fills only the
 * progress card and returns early, so the filters are neither built nor translated. Otherwise it
 * fills translated labels and sliders, the theme and opening lists, the selected opening's
 * variations with the index of the stored one, and the four promotion buttons with their images.
 */
#include "app/pages/search_page_view.h"

#include <algorithm>
#include <fmt/format.h>

#include "app/puzzles/variation_lists.h"
#include "services/i18n/lang.h"

namespace {

SliderView slider(std::string label, std::int32_t min, std::int32_t max, std::int32_t value, const char* unit) {
  // The position is clamped to the slider's range but the text uses the raw value, so a stored
  // 3200 sits at 3000 and reads "3200 ELO".
  return SliderView{std::move(label), min, max, std::clamp(value, min, max), fmt::format("{}{}", value, unit)};
}

// Image slots of promotion_images: 0 pawn, 1 knight, 2 bishop, 3 rook, 4 queen.
std::size_t image_slot(PromotionPiece piece) {
  switch (piece) {
    case PromotionPiece::Knight: return 1;
    case PromotionPiece::Bishop: return 2;
    case PromotionPiece::Rook: return 3;
    case PromotionPiece::Queen: return 4;
  }
  // Reached only for a value outside the listed cases; it gets the queen's slot.
  return 4;
}

}  // namespace

SearchPageView search_page_view(const SearchTab& tab) {
  SearchPageView v;
  const Language lang = tab.lang;
  v.searching = tab.searching;
  if (tab.searching) {
    // Widened to 64 bits before multiplying, so scanned × 100 cannot overflow; a total of zero
    // gives 0. Example: 250 of 1000 gives 25.
    const std::uint64_t share = tab.total == 0 ? 0 : static_cast<std::uint64_t>(tab.scanned) * 100 / tab.total;
    v.progress.percent = static_cast<float>(share);
    v.progress.scanned_text = fmt::format("\tScanned: {} / {}", tab.scanned, tab.total);
    v.progress.matched_text = fmt::format("\tMatched: {} Puzzles", tab.matched);
    return v;
  }
  v.source = tab.source;
  v.min_rating = slider(tr(lang, "min_rating"), 0, 3000, tab.min_rating, " ELO");
  v.max_rating = slider(tr(lang, "max_rating"), 0, 3000, tab.max_rating, " ELO");
  v.min_popularity = slider(tr(lang, "min_popularity"), -100, 100, tab.min_popularity, "%");

  v.theme_label = tr(lang, "tactics_theme");
  v.themes = theme_items(lang);
  v.theme = tab.theme;
  v.opening_label = tr(lang, "in_opening");
  v.openings = opening_items(lang);
  v.opening = tab.opening;
  v.show_variations = tab.opening.family != OpeningFamily::Any;
  if (v.show_variations) {
    v.variation_label = tr(lang, "variation");
    for (Variation& var : variations_of(tab.opening.family)) v.variations.push_back(VariationItem{std::move(var), lang});
  }
  v.variation = tab.variation;
  // The loop stops at the first match; with no match the index stays empty and no entry is shown
  // as selected.
  for (std::size_t i = 0; i < v.variations.size() && !v.variation_index; ++i) {
    const Variation& entry = v.variations[i].variation;
    if (entry == tab.variation.variation || (entry.name == any_variation_name && tab.variation.variation.name == any_variation_name))
      v.variation_index = i;
  }
  v.side_label = tr(lang, "side");
  v.any_text = tr(lang, "any");
  v.white_text = tr(lang, "white");
  v.black_text = tr(lang, "black");
  v.side = tab.side;

  v.promotion_label = tr(lang, "promotion_piece");
  // This order is the order of the buttons. Each piece looks up its own image slot; a list too
  // short for that slot gives an empty image handle instead of reading past the end.
  for (PromotionPiece piece : {PromotionPiece::Queen, PromotionPiece::Knight, PromotionPiece::Rook, PromotionPiece::Bishop}) {
    const std::size_t slot = image_slot(piece);
    v.promotion_buttons.push_back(PromotionButtonView{
        piece, slot < tab.promotion_images.size() ? tab.promotion_images[slot] : ImageHandle{}, piece == tab.promotion_piece});
  }
  v.search_text = "🔍 " + tr(lang, "btn_search");
  return v;
}
